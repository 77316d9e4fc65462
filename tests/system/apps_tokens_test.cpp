// Every token in every editor: the two tokens whose second byte is zero
// (Xmin 7F 00 and If F7 00) and, as controls, a one-byte token (sin) and an
// ordinary two-byte token (Xmax 7F 01), typed by keys from the main menu into
// each editor that takes tokens, mid-line and then a character after them.
// For each: the stored bytes are what was typed, the screen shows it, and a
// line that runs gives the value the same line gives in linear RUN-MAT.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "apps/calc/equa_model.h"
#include "apps/calcdoc/calcdoc_store.h"
#include "apps/sheet/sheet_store.h"
#include "memory/token_len.h"
#include "kernel/calc_ram.h"
#include "graph/app/graph_funcs.h"
#include "graph/memory/gmem_func.h"
#include "memory/item_system.h"
#include "memory/mcs_api.h"
#include "number/numtext.h"
#include "number/value.h"
#include "tests/memory/clip_test_util.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/list_values.h"
#include "tests/support/screen_reader.h"
#include "tests/system/apps_prog_fixture.h"

namespace {

struct Token {
  const char *name;
  const char *keys;     // the keys that type it (RUN-MAT, e-ACT, PROG)
  const char *close;    // the keys that close the menus it was chosen from
  const char *catalog;  // its catalog entry and the key of its initial there
  const char *initial;
  std::string bytes;    // as the editors store it
  const char *shown;    // its name on the screen
  // Value of "1" tok "+23" and of tok "+1" in linear RUN-MAT: the result
  // row, or the error box's title.
  const char *mid_value;
  const char *end_value;
};

const Token kTokens[] = {
    {"Xmin", "VARS F1 F1 F1", "EXIT EXIT EXIT", "Xmin", "+", std::string("\x7F\x00", 2), "Xmin", "16.7", "\u22125.3"},
    {"If", "SHIFT VARS F1 F1", "EXIT EXIT", "If ", "(", std::string("\xF7\x00", 2), "If ", "Syntax ERROR", "Syntax ERROR"},
    {"sin", "sin", "", "sin ", "*", std::string("\x81"), "sin ", "0.3907311285", "0.01745240644"},
    {"Xmax", "VARS F1 F1 F2", "EXIT EXIT EXIT", "Xmax", "+", std::string("\x7F\x01", 2), "Xmax", "29.3", "7.3"},
};

// Whether the screen shows `text` at the left edge of a row of the
// document area (pixel rows 0-48), read once the line is no longer edited.
// After an error the box is closed first.
bool DocRowShows(const std::string &text) {
  if (CalcScreenHas("ERROR") && !(CalcPress("EXIT"))) return false;
  for (int y = 0; y <= 48; ++y)
    if (ScreenTextAt(0, y, 21) == text) return true;
  for (int r = 1; r <= 7; ++r)
    if (ScreenRowTrimmed(r) == text) return true;
  return false;
}
// Whether `value` stands right-aligned on a row, or the error box shows it.
bool DocShowsValue(const std::string &value) {
  if (value.find("ERROR") != std::string::npos) return CalcScreenHas(value);
  for (int y = 0; y <= 48; ++y)
    if (ScreenTextAt(2, y, 21) == value) return true;
  return false;
}
bool LinearShowsValue(const std::string &value) {
  if (value.find("ERROR") != std::string::npos) return CalcScreenHas(value);
  for (int r = 1; r <= 7; ++r) {
    std::string row = CalcRow(r);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (row.size() >= value.size() && row.compare(row.size() - value.size(), value.size(), value) == 0) return true;
  }
  return false;
}

// A token chosen in the catalog: SHIFT 4, the key of its initial, DOWN to
// it, EXE.
void TypeFromCatalog(const Token &t) {
  std::string keys = std::string("SHIFT 4 ") + t.initial;
  const int downs = CalcCatalogDownsTo(t.catalog);
  ASSERT_GE(downs, 0) << t.catalog;
  for (int i = 0; i < downs; ++i) keys += " DOWN";
  ASSERT_TRUE(CalcPress(keys + " EXE"));
}

// In the Math editors (and the sheet, GRAPH) SHIFT VARS opens no menu: If
// comes from the catalog.
void TypeMath(const Token &t) {
  if (t.bytes == std::string("\xF7\x00", 2)) {
    TypeFromCatalog(t);
    return;
  }
  ASSERT_TRUE(CalcPress(t.keys));
  ASSERT_TRUE(CalcPress(t.close));
}

std::string Picture() { return "\n" + CalcScreenText(); }

// The line "1" tok "+23" typed mid-line: "1 2 3", LEFT LEFT, the token, "+".
std::string MidBytes(const Token &t) { return "1" + t.bytes + "\x89" "23"; }
std::string MidShown(const Token &t) { return std::string("1") + t.shown + "+23"; }
// The line tok "+1" typed on an empty line, at its end.
std::string EndBytes(const Token &t) { return t.bytes + "\x89" "1"; }
std::string EndShown(const Token &t) { return std::string(t.shown) + "+1"; }

using Editor = void (*)(const Token &);

// ---- the editors -------------------------------------------------------------

void RunLinear(const Token &t) {
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("1 2 3 LEFT LEFT"));
  ASSERT_TRUE(CalcPress(t.keys));
  ASSERT_TRUE(CalcPress(t.close));
  ASSERT_TRUE(CalcPress("+"));
  EXPECT_EQ(CalcRow(1), MidShown(t)) << Picture();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(LinearShowsValue(t.mid_value)) << Picture();
  // At the end of a line, then a character.
  ASSERT_TRUE(CalcPress("EXIT AC"));
  ASSERT_TRUE(CalcPress(t.keys));
  ASSERT_TRUE(CalcPress(t.close));
  ASSERT_TRUE(CalcPress("+ 1"));
  EXPECT_EQ(CalcRow(1), EndShown(t)) << Picture();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(LinearShowsValue(t.end_value)) << Picture();
}

// History: the line that ran comes back whole with UP and runs to the
// same value; the zero-ended history item cannot hold Xmin or If, so the
// whole line is kept beside it.
void RunHistory(const Token &t) {
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress(t.keys));
  ASSERT_TRUE(CalcPress(t.close));
  ASSERT_TRUE(CalcPress("+ 2 EXE"));
  ASSERT_TRUE(CalcPress("AC UP"));
  EXPECT_EQ(CalcRow(1), std::string(t.shown) + "+2") << Picture();
  ASSERT_TRUE(CalcPress("EXE EXIT AC 1 EXE AC UP UP"));
  EXPECT_EQ(CalcRow(1), std::string(t.shown) + "+2") << Picture();
  ASSERT_TRUE(CalcPress("EXE"));
  const std::string twice = t.bytes[0] == '\x81' ? "0.0348994967" : t.bytes[0] == '\xF7' ? "Syntax ERROR"
                            : t.bytes[1] == 0     ? "\u22124.3"
                                                  : "8.3";
  EXPECT_TRUE(LinearShowsValue(twice)) << Picture();
}

// RUN-MAT's Math line `entry` holds `bytes`; EXE runs it to `value`, and
// the line shows `shown`.
void ExpectMathLineRuns(u32 entry, const std::string &bytes, const std::string &shown, const char *value) {
  EXPECT_EQ(Hex(DocEntryText("@RUNMAT", "RUN2D1", entry)), Hex(bytes)) << Picture();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(DocShowsValue(value)) << Picture();
  EXPECT_TRUE(DocRowShows(shown)) << Picture();
}

void RunMath(const Token &t) {
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress("7 EXE 1 2 3 LEFT LEFT"));
  TypeMath(t);
  ASSERT_TRUE(CalcPress("+"));
  ExpectMathLineRuns(2, MidBytes(t), MidShown(t), t.mid_value);
  // The line before stays.
  EXPECT_EQ(DocEntryText("@RUNMAT", "RUN2D1", 0), "7");
  // RUN-MAT left and opened again: the document is as it was.
  ASSERT_TRUE(CalcPress("MENU EXE"));
  EXPECT_EQ(DocEntryText("@RUNMAT", "RUN2D1", 0), "7");
  EXPECT_EQ(Hex(DocEntryText("@RUNMAT", "RUN2D1", 2)), Hex(MidBytes(t)));
  // A fresh document (DEL-A, yes): the token first on the empty line.
  ASSERT_TRUE(CalcPress("F2 F2 F1"));
  TypeMath(t);
  ASSERT_TRUE(CalcPress("+ 1"));
  ExpectMathLineRuns(0, EndBytes(t), EndShown(t), t.end_value);
}

void Eact(const Token &t) {
  ASSERT_TRUE(CalcPress("3"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(CalcPress("F2"));
  ASSERT_TRUE(CalcPostCodes({static_cast<u16>('A' | kKeyTypedAlphaOnce)}));
  ASSERT_TRUE(CalcPress("EXE F3 1 2 3 LEFT LEFT"));
  TypeMath(t);
  ASSERT_TRUE(CalcPress("+"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(DocShowsValue(t.mid_value)) << Picture();
  EXPECT_TRUE(DocRowShows(MidShown(t))) << Picture();
  // Close: the save question, yes; reopen the file.
  for (int i = 0; i < 4 && !CalcScreenHas("Save"); ++i) ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(CalcScreenHas("Save")) << Picture();
  ASSERT_TRUE(CalcPress("F1"));
  ASSERT_TRUE(CalcScreenHas("A")) << Picture();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(DocRowShows(MidShown(t))) << Picture();
  EXPECT_EQ(Hex(DocEntryText("@EACT", "EACT1", 1)), Hex(MidBytes(t))) << Picture();
}

// The program editor: mid-line in insert mode, then in overwrite mode, a
// character after the token, EXE; the program runs and comes back the same
// after leaving the editor.
void ProgEditor(const Token &t) {
  ASSERT_TRUE(NewProgramByKeys("T", false));
  ASSERT_TRUE(CalcPress("1 2 3 LEFT LEFT"));
  ASSERT_TRUE(CalcPress(t.keys));
  ASSERT_TRUE(CalcPress(t.close));
  ASSERT_TRUE(CalcPress("+"));
  EXPECT_EQ(Hex(ProgramText("T")), Hex(MidBytes(t))) << Picture();
  EXPECT_EQ(CalcRow(2), MidShown(t)) << Picture();
  // EXE after it: a new line, the rest below.
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(Hex(ProgramText("T")), Hex("1" + t.bytes + "\x89\r23")) << Picture();
  // Overwrite mode (SHIFT DEL switches it): the token replaces the 2.
  ASSERT_TRUE(CalcPress("SHIFT DEL"));
  ASSERT_TRUE(CalcPress(t.keys));
  ASSERT_TRUE(CalcPress(t.close));
  ASSERT_TRUE(CalcPress("9"));
  EXPECT_EQ(Hex(ProgramText("T")), Hex("1" + t.bytes + "\x89\r" + t.bytes + "9")) << Picture();
  // The program as saved runs and reopens unchanged.
  const std::string saved = ProgramText("T");
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(Hex(ProgramText("T")), Hex(saved)) << Picture();
  ASSERT_TRUE(CalcPress("EXIT EXIT F2"));
  EXPECT_EQ(CalcRow(2), std::string("1") + t.shown + "+") << Picture();
  EXPECT_EQ(Hex(ProgramText("T")), Hex(saved)) << Picture();
}

// The clipboard: the line copied whole in linear RUN-MAT (SHIFT 8, the
// arrows, F1), pasted back on a cleared line (SHIFT 9) and run.
void Clipboard(const Token &t) {
  ASSERT_TRUE(CalcPress("EXE 1"));
  ASSERT_TRUE(CalcPress(t.keys));
  ASSERT_TRUE(CalcPress(t.close));
  ASSERT_TRUE(CalcPress("+ 2 3 SHIFT 8 LEFT LEFT LEFT LEFT LEFT LEFT F1"));
  u32 size = 0;
  u8 *data = nullptr;
  ASSERT_EQ(McsOpenInFolderPtr("@REV2", "CLIP", &size, &data), 0u);
  EXPECT_EQ(Hex(std::string(reinterpret_cast<char *>(data), size)),
            Hex(MidBytes(t) + std::string((MidBytes(t).size() + 4) / 4 * 4 - MidBytes(t).size(), '\0')));
  // The PC clipboard gets the whole line, tokens by their names.
  EXPECT_EQ(ClipTestPcClipboard(), MidShown(t));
  ASSERT_TRUE(CalcPress("AC SHIFT 9"));
  EXPECT_EQ(CalcRow(1), MidShown(t)) << Picture();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(LinearShowsValue(t.mid_value)) << Picture();
}

// The clipboard in Math input: the line copied whole (SHIFT 8 F1), the line
// cleared (AC), pasted back (SHIFT 9) and run.
void ClipboardMath(const Token &t) {
  ASSERT_TRUE(CalcPress("EXE 1 2 3 LEFT LEFT"));
  TypeMath(t);
  ASSERT_TRUE(CalcPress("+ SHIFT 8 F1"));
  EXPECT_EQ(ClipTestPcClipboard(), MidShown(t));
  ASSERT_TRUE(CalcPress("AC SHIFT 9"));
  ExpectMathLineRuns(0, MidBytes(t), MidShown(t), t.mid_value);
}

// The program editor's clipboard: "2" tok "3" selected whole (SHIFT 8, the
// arrows, F1) reaches the PC clipboard whole.
void ProgClipboard(const Token &t) {
  ASSERT_TRUE(NewProgramByKeys("T", false));
  ASSERT_TRUE(CalcPress("2"));
  ASSERT_TRUE(CalcPress(t.keys));
  ASSERT_TRUE(CalcPress(t.close));
  ASSERT_TRUE(CalcPress("3 SHIFT 8 LEFT LEFT LEFT LEFT F1"));
  const std::string copied = std::string("2") + t.bytes + "3";
  const std::vector<u8> clip = ClipTestItem("CLIP");
  EXPECT_EQ(Hex(std::string(clip.begin(), clip.end())), Hex(copied + std::string((copied.size() + 4) / 4 * 4 - copied.size(), '\0')));
  EXPECT_EQ(ClipTestPcClipboard(), std::string("2") + t.shown + "3");
}

// STAT's list cell: the line typed into List 1's first cell (its small
// font is not read back); the cell takes the line's value, an error leaves
// the list empty.
void StatCell(const Token &t) {
  ASSERT_TRUE(CalcPress("RIGHT EXE"));
  ASSERT_EQ(CalcTitle(), "@STAT");
  ASSERT_TRUE(CalcPress("1 2 3 LEFT LEFT"));
  ASSERT_TRUE(CalcPress(t.keys));
  ASSERT_TRUE(CalcPress(t.close));
  ASSERT_TRUE(CalcPress("+ EXE"));
  const std::string v = t.mid_value;
  if (v.find("ERROR") != std::string::npos) {
    EXPECT_TRUE(CalcScreenHas(v)) << Picture();
    EXPECT_TRUE(CalcListValues(1).empty());
  } else {
    EXPECT_EQ(CalcListValues(1), std::vector<std::string>{v}) << Picture();
  }
}

// GRAPH's function line: Y1 holds the line as typed and shows it.
void GraphLine(const Token &t) {
  ASSERT_TRUE(CalcPress("RIGHT RIGHT RIGHT EXE"));
  ASSERT_EQ(CalcTitle(), "@GRAPH");
  ASSERT_TRUE(CalcPress("1 2 3 LEFT LEFT"));
  TypeMath(t);
  ASSERT_TRUE(CalcPress("+ EXE"));
  const char *text = GmemFuncDataPtr(1);
  ASSERT_NE(text, nullptr);
  const std::string stored(text, GraphFuncTextLength(1));
  EXPECT_EQ(Hex(stored), Hex(MidBytes(t))) << Picture();
  EXPECT_NE(CalcRow(2).find(MidShown(t)), std::string::npos) << Picture();
}

// The EQUA Solver's equation: A = the line. The Solver takes one-byte
// tokens only: a two-byte one is refused with Syntax ERROR and the line
// kept for correction; a line it takes is stored whole and solved for A to
// the line's value.
void EquaSolver(const Token &t) {
  ASSERT_TRUE(CalcPress("DOWN DOWN EXE"));
  ASSERT_EQ(CalcTitle(), "@EQUA");
  ASSERT_TRUE(CalcPress("F3"));
  ASSERT_TRUE(CalcPostCodes({'A', '='}));
  ASSERT_TRUE(CalcPress("1 2 3 LEFT LEFT"));
  TypeFromCatalog(t);
  ASSERT_TRUE(CalcPress("+ EXE"));
  u8 text[256] = {};
  if (t.bytes.size() == 2) {
    EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << Picture();
    EXPECT_FALSE(EquaSolverLoadEquation(text));
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcRow(1), "Eq:A=" + MidShown(t)) << Picture();
    return;
  }
  ASSERT_TRUE(EquaSolverLoadEquation(text));
  EXPECT_EQ(Hex(std::string(reinterpret_cast<char *>(text), TokTextLen(text))), Hex("A=" + MidBytes(t)));
  EXPECT_EQ(CalcRow(1), "Eq:A=" + MidShown(t)) << Picture();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_EQ(CalcRow(2), std::string("  A=") + t.mid_value) << Picture();
}

// The sheet's line: as a number line in A1 it takes the line's value (or
// shows the line's error with the line kept); as a formula in A2 the cell,
// which keeps a formula as a zero-ended text, refuses Xmin and If with
// Syntax ERROR and the line kept, and takes the others.
void SheetLine(const Token &t) {
  ASSERT_TRUE(CalcPress("F"));
  ASSERT_EQ(CalcTitle(), "@SSHEET");
  const bool zero_second = t.bytes.size() == 2 && t.bytes[1] == 0;
  auto type_line = [&](bool formula) {
    if (formula) {
      ASSERT_TRUE(CalcPostCodes({'='}));
    }
    ASSERT_TRUE(CalcPress("1 2 3 LEFT LEFT"));
    TypeMath(t);  // SHIFT VARS opens no menu here either
    ASSERT_TRUE(CalcPress("+ EXE"));
  };
  auto value = [](i32 row) {
    Value v;
    if (!SheetReadValue(nullptr, 1, row, &v) || ValErrorCode(&v)) return std::string("<none>");
    char out[kNumTextSize];
    NumToText(&v, out);
    const std::string s(out);
    return s.substr(s.find_first_not_of(' '));
  };
  type_line(false);
  if (std::string(t.mid_value).find("ERROR") != std::string::npos) {
    EXPECT_TRUE(CalcScreenHas(t.mid_value)) << Picture();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcRow(7), MidShown(t)) << Picture();
    EXPECT_EQ(value(1), "<none>");
    return;
  }
  EXPECT_EQ(value(1), t.mid_value) << Picture();
  type_line(true);
  if (zero_second) {
    EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << Picture();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcRow(7), "=" + MidShown(t)) << Picture();
    EXPECT_EQ(value(2), "<none>");
    return;
  }
  EXPECT_EQ(value(2), t.mid_value) << Picture();
}

// A group file round trip: the program typed in the editor, copied from
// MEMORY's main memory to the storage root as T.MCS, copied back over the
// program, opened again.
void GroupFile(const Token &t) {
  ASSERT_TRUE(NewProgramByKeys("T", false));
  ASSERT_TRUE(CalcPress("1 2 3 LEFT LEFT"));
  ASSERT_TRUE(CalcPress(t.keys));
  ASSERT_TRUE(CalcPress(t.close));
  ASSERT_TRUE(CalcPress("+ EXIT MENU D"));
  ASSERT_EQ(CalcTitle(), "@MEMORY");
  ASSERT_TRUE(CalcPress("F1 F3"));
  for (char c : std::string("PROGRAM")) ASSERT_TRUE(CalcPostCodes({static_cast<u16>(c)}));
  ASSERT_TRUE(CalcPress("EXE EXE F1 F2"));
  ASSERT_TRUE(CalcPostCodes({'1'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcScreenHas("Complete!")) << Picture();
  ASSERT_TRUE(CalcPress("EXIT EXIT EXIT F2"));
  // The storage root: down to T.MCS, marked, copied into main memory over
  // the program.
  for (int i = 0; i < 12; ++i) {
    bool on = false;
    for (int r = 1; r <= 7; ++r)
      if (CalcRow(r).find("T.MCS") != std::string::npos && ScreenRowReversed(r).find('R') != std::string::npos) on = true;
    if (on) break;
    ASSERT_TRUE(CalcPress("DOWN"));
  }
  ASSERT_TRUE(CalcPress("F1 F2"));
  ASSERT_TRUE(CalcPostCodes({'1'}));
  if (CalcScreenHas("Already Exists")) {
    ASSERT_TRUE(CalcPress("F1"));
  }
  ASSERT_TRUE(CalcScreenHas("Complete!")) << Picture();
  EXPECT_EQ(Hex(ProgramText("T")), Hex(MidBytes(t))) << Picture();
  ASSERT_TRUE(CalcPress("EXIT MENU A"));
  ASSERT_EQ(CalcTitle(), "@PROG");
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(CalcRow(2), MidShown(t)) << Picture();
}

// Editing keys over a line that holds the token, in the run screen's line
// editor: `edit` types and edits the line (% stands for the token's keys),
// `fresh` types the line the editing should leave. Both run to the same
// outcome and show the same line. The first four are the keys of the user
// who found the token split in two: LEFT stopping inside it, DEL or
// overwrite taking half of it.
struct LineEdit {
  const char *name;
  const char *edit;
  const char *fresh;
  bool recall = false;  // recalls the line that ran (RUN-MAT's line only)
};
const LineEdit kLineEdits[] = {
    {"left past the start, right over it, type", "% + 2 LEFT LEFT LEFT LEFT RIGHT 3", "% 3 + 2"},
    {"DEL at the start", "% 1 + 2 LEFT LEFT LEFT LEFT DEL", "1 + 2"},
    {"DEL after it mid-line", "1 + % + 2 LEFT LEFT LEFT DEL", "1 % + 2"},
    {"left onto it mid-line, right, type", "1 % + 2 LEFT LEFT LEFT RIGHT 3", "1 % 3 + 2"},
    {"DEL at the end, type", "2 + % DEL 3", "2 + 3"},
    {"left to it at the end, type before it", "2 + % LEFT 3", "2 + 3 %"},
    {"UP to the start, type", "1 % + 2 UP 3", "3 1 % + 2"},
    {"DOWN to the end from before it, type", "% + 2 LEFT LEFT LEFT DOWN 3", "% + 2 3"},
    // The line that ran, recalled: LEFT puts the cursor at its end, RIGHT
    // at its start (a line that fails is kept for correction, not recalled).
    {"recalled at the end, DEL, type", "1 + % ( 2 ) EXE AC LEFT DEL DEL DEL DEL 3", "1 + 3", true},
    {"recalled at the start, DEL", "% ( 2 ) + 2 EXE AC RIGHT DEL", "( 2 ) + 2", true},
    // Overwrite mode (SHIFT DEL) is left again once the row has run.
    {"overwrite at the start", "% + 2 LEFT LEFT LEFT LEFT SHIFT DEL 5", "5 + 2"},
    {"overwrite mid-line", "1 % + 2 LEFT LEFT LEFT SHIFT DEL 5", "1 5 + 2"},
};

// `keys` with every % replaced by the keys that type the token.
std::string WithToken(const std::string &keys, const Token &t) {
  std::string typed = t.keys;
  if (*t.close) typed += std::string(" ") + t.close;
  std::string out;
  for (char c : keys) {
    if (c == '%') {
      out += typed;
    } else {
      out += c;
    }
  }
  return out;
}

// What a run left on the screen: the error box's title, or the last row
// that is not blank (the result, right-aligned).
std::string Outcome() {
  for (int r = 1; r <= 7; ++r) {
    const std::string row = CalcRow(r);
    const size_t at = row.find(" ERROR");
    if (at == std::string::npos || at == 0) continue;
    const size_t word = row.rfind(' ', at - 1);
    return row.substr(word == std::string::npos ? 0 : word + 1, at + 6 - (word == std::string::npos ? 0 : word + 1));
  }
  for (int r = 7; r >= 1; --r)
    if (!ScreenRowTrimmed(r).empty()) return ScreenRowTrimmed(r);
  return "";
}

using LineStart = testing::AssertionResult (*)();

// Types `keys` on a cleared run screen (after `start`, which opens the line
// editor), and gives the screen before EXE and the outcome after it.
std::pair<std::string, std::string> TypeAndRun(LineStart start, const std::string &keys) {
  std::pair<std::string, std::string> r;
  // An error box, the line, and a program still asking are all given up.
  if (!CalcPress("EXIT AC AC EXIT AC")) return r;
  if (testing::AssertionResult started = start(); !started) {
    ADD_FAILURE() << started.message();
    return r;
  }
  if (!CalcPress(keys)) return r;
  r.first = CalcScreenText();
  if (CalcPress("EXE")) r.second = Outcome();
  return r;
}

void ExpectEditsAsTypedFresh(const Token &t, LineStart start, bool recall) {
  for (const LineEdit &e : kLineEdits) {
    if (e.recall && (!recall || std::string(t.mid_value).find("ERROR") != std::string::npos)) continue;
    SCOPED_TRACE(e.name);
    const bool overwrite = std::string(e.edit).find("SHIFT DEL") != std::string::npos;
    const auto edited = TypeAndRun(start, WithToken(e.edit, t));
    if (overwrite) {
      ASSERT_TRUE(CalcPress("EXIT AC SHIFT DEL"));
    }
    const auto fresh = TypeAndRun(start, WithToken(e.fresh, t));
    EXPECT_EQ(edited.first, fresh.first);
    EXPECT_EQ(edited.second, fresh.second) << edited.first;
    EXPECT_FALSE(fresh.second.empty()) << fresh.first;
  }
}

// RUN-MAT's linear line.
testing::AssertionResult EmptyLine() { return testing::AssertionSuccess(); }
void RunLineEdits(const Token &t) {
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ExpectEditsAsTypedFresh(t, EmptyLine, true);
}

// A program's "?" input line: "?->A" run on RUN-MAT's line.
testing::AssertionResult InputPrompt() {
  testing::AssertionResult r = CalcPostCodes({'?'});
  if (r) r = CalcPress("->");
  if (r) r = CalcPostCodes({'A'});
  if (r) r = CalcPress("EXE");
  if (r && CalcRow(2) != "?") return testing::AssertionFailure() << Picture();
  return r;
}
void InputLineEdits(const Token &t) {
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ExpectEditsAsTypedFresh(t, InputPrompt, false);
}

struct EditorRow {
  const char *name;
  Editor run;
  bool math;
};
const EditorRow kEditors[] = {
    {"RunLinear", RunLinear, false}, {"RunHistory", RunHistory, false}, {"RunMath", RunMath, true},
    {"Eact", Eact, false},           {"ProgEditor", ProgEditor, false}, {"Clipboard", Clipboard, false},
    {"ClipboardMath", ClipboardMath, true},   {"ProgClipboard", ProgClipboard, false},
    {"StatCell", StatCell, false},   {"GraphLine", GraphLine, false},   {"EquaSolver", EquaSolver, false},
    {"SheetLine", SheetLine, false},   {"GroupFile", GroupFile, false},
    {"RunLineEdits", RunLineEdits, false}, {"InputLineEdits", InputLineEdits, false},
};

class TokensInEditors : public testing::TestWithParam<std::tuple<size_t, size_t>> {
 protected:
  void SetUp() override {
    HostFreeCalcRam();
    if (kEditors[std::get<1>(GetParam())].math) CalcUseMathInput();
    CalcStart();
    ASSERT_TRUE(CalcBootToMenu());
  }
  void TearDown() override { CalcStop(); }
};

TEST_P(TokensInEditors, TypedStoredShownAndRun) {
  const Token &t = kTokens[std::get<0>(GetParam())];
  kEditors[std::get<1>(GetParam())].run(t);
}

INSTANTIATE_TEST_SUITE_P(All, TokensInEditors,
                         testing::Combine(testing::Range<size_t>(0, std::size(kTokens)),
                                          testing::Range<size_t>(0, std::size(kEditors))),
                         [](const testing::TestParamInfo<std::tuple<size_t, size_t>> &info) {
                           return std::string(kEditors[std::get<1>(info.param)].name) + "_" +
                                  kTokens[std::get<0>(info.param)].name;
                         });

}  // namespace

namespace {

// The catalog's radix suffixes typed after a number: the line shows them and
// gives what the same line gives in linear input (outside Base-N mode they
// follow no number: Syntax ERROR). The textbook editor's list and matrix
// markers have the same four bytes.
struct Suffix {
  const char *name;
  const char *letter_key;  // the key of its letter in the catalog
  u8 byte;
};
const Suffix kSuffixes[] = {{"b", "log", 0xB4}, {"d", "sin", 0x94}, {"h", "F<>D", 0x84}, {"o", "9", 0xA4}};

class SuffixInMath : public testing::TestWithParam<std::tuple<size_t, bool>> {
 protected:
  void SetUp() override {
    HostFreeCalcRam();
    if (std::get<1>(GetParam())) CalcUseMathInput();
    CalcStart();
    ASSERT_TRUE(CalcBootToMenu());
  }
  void TearDown() override { CalcStop(); }
};

TEST_P(SuffixInMath, ShownAndRunAsInLinear) {
  const Suffix &s = kSuffixes[std::get<0>(GetParam())];
  const bool math = std::get<1>(GetParam());
  std::string keys = std::string("SHIFT 4 ") + s.letter_key;
  for (int i = 0; i < CalcCatalogDownsTo(s.name); ++i) keys += " DOWN";
  ASSERT_TRUE(CalcPress("EXE 1 0"));
  ASSERT_TRUE(CalcPress(keys + " EXE"));
  ASSERT_TRUE(CalcPress("+ 1"));
  const std::string shown = std::string("10") + s.name + "+1";
  if (math) {
    // The formula holds the suffix as F9 and its byte (its own byte would
    // read as a marker).
    EXPECT_EQ(Hex(DocEntryText("@RUNMAT", "RUN2D1", 0)),
              Hex(std::string("10\xF9") + static_cast<char>(s.byte) + "\x89" "1"));
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << Picture();
    EXPECT_TRUE(DocRowShows(shown)) << Picture();
  } else {
    EXPECT_EQ(CalcRow(1), shown);
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_TRUE(CalcScreenHas("Syntax ERROR")) << Picture();
  }
}

INSTANTIATE_TEST_SUITE_P(All, SuffixInMath,
                         testing::Combine(testing::Range<size_t>(0, std::size(kSuffixes)), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<size_t, bool>> &info) {
                           return std::string(std::get<1>(info.param) ? "Math_" : "Linear_") +
                                  kSuffixes[std::get<0>(info.param)].name;
                         });

}  // namespace

namespace {

// Solve( in linear RUN-MAT with a V-Window variable in its equation: the
// solver works on a copy of the equation's text, which must hold the
// token whole (Xmin's second byte is 0).
TEST(TokensInSolve, EquationWithXminOrXmaxSolves) {
  HostFreeCalcRam();
  CalcStart();
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("EXE"));
  std::string solve = "SHIFT 4 *";
  for (int i = 0; i < CalcCatalogDownsTo("Solve("); ++i) solve += " DOWN";
  const struct {
    const Token &token;
    const char *root;
  } kCases[] = {{kTokens[0], "\u22126.3"}, {kTokens[3], "6.3"}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.token.name);
    ASSERT_TRUE(CalcPress("AC " + solve + " EXE XtT -"));
    ASSERT_TRUE(CalcPress(c.token.keys));
    ASSERT_TRUE(CalcPress(c.token.close));
    ASSERT_TRUE(CalcPress(", 0 ) EXE"));
    EXPECT_EQ(CalcRow(1), std::string("Solve(X-") + c.token.shown + ",0)") << Picture();
    EXPECT_TRUE(LinearShowsValue(c.root)) << Picture();
  }
  CalcStop();
}

}  // namespace
