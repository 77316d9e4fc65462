// A calculation left waiting at a "?" prompt or a "- Disp -" pause: whatever
// way it is left (MENU, EXIT, AC, the strip switch), it and every later
// calculation compute as if it had never waited. Two calculations waiting
// side by side, a strip's and a document line's, each go on with their own
// text, input line and Ans.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "kernel/keyqueue.h"
#include "memory/mcs_api.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/screen_reader.h"
#include "ui/fkey.h"
#include "tests/system/key_fixture.h"
#include "ui/keycodes.h"

namespace {

constexpr u16 kDispStop = 0x0C;

std::string Screen() { return "\n" + CalcScreenText() + "\n"; }

// A text standing right-aligned on the screen at any pixel row, as a
// result of the textbook display or of the run screen stands.
bool ShowsRight(const std::string &text) {
  for (int y = 0; y <= 56; ++y)
    if (ScreenTextAt(2, y, 21) == text) return true;
  return false;
}

// A row of the text screen, its blanks cut.
bool RowShows(const std::string &text) {
  for (int r = 1; r <= 7; ++r) {
    std::string row = CalcRow(r);
    row.erase(0, row.find_first_not_of(' '));
    if (row == text) return true;
  }
  return false;
}

// Shown: the text on a row of the screen, or a failure with the screen.
testing::AssertionResult Shown(const std::string &text) {
  if (RowShows(text)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "no " << text << " on" << Screen();
}

// A case's name as a test name: its letters and digits.
std::string CaseName(const char *name) {
  std::string s;
  for (const char *c = name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) s += *c;
  return s;
}

testing::AssertionResult Codes(const std::vector<u16> &codes) {
  for (u16 c : codes)
    if (auto r = CalcPostCodes({c}); !r) return r;
  return testing::AssertionSuccess();
}

// Typed lines.
const std::vector<u16> kAskC = {'?', kTokAssign, 'C'};                                  // ?->C
const std::vector<u16> kAskCPlusOne = {'?', kTokAssign, 'C', ':', 'C', kTokAdd, '1'};   // ?->C:C+1
const std::vector<u16> kAskCPlusAns = {'?', kTokAssign, 'C', ':', 'C', kTokAdd, kTokAns};  // ?->C:C+Ans
const std::vector<u16> kPause = {'7', kDispStop, '8'};                                  // 7 (pause) 8

// Math input (the default) on empty memory and formatted storage.
class WaitingRun : public CalcFreshBoot<::testing::Test> {
 protected:
  void SetUp() override {
    CalcUseMathInput();
    CalcFreshBoot<::testing::Test>::SetUp();
  }
};

// e-activity from the main menu: a new file named `name` (capital letters),
// a Run strip on its first line, run.
testing::AssertionResult NewFileWithRunStrip(const std::string &name) {
  if (auto r = CalcPress("3 F2"); !r) return r;
  for (char c : name)
    if (auto r = CalcPostCodes({static_cast<u16>(c)}); !r) return r;
  if (auto r = CalcPress("EXE F2 EXE EXE"); !r) return r;
  if (CalcTitle() != "@RUNMAT") return testing::AssertionFailure() << "not in the strip" << Screen();
  return testing::AssertionSuccess();
}

// From the strip to the editor, to a new calculation line under the strip.
testing::AssertionResult ToDocumentLine() {
  if (auto r = CalcPress("SHIFT ->"); !r) return r;
  if (CalcTitle() != "@EACT") return testing::AssertionFailure() << "not in the editor" << Screen();
  return CalcPress("DOWN F3");
}

// ---- two calculations waiting side by side ---------------------------------

// The strip waits at ?->C:C+1; the document's own line asks ?->C and takes
// 1; back in the strip 5 goes on to 6, as when the document's line computes
// 1+1 without asking. Ten rounds in a row, each on a new file, give the same.
TEST_F(WaitingRun, AStripsPromptKeepsItsLineWhileADocumentLineAsksAndIsAnswered) {
  const struct {
    const char *name;
    std::vector<u16> line;  // the document's line
    const char *keys;       // after the line's EXE
  } cases[] = {{"asks", kAskC, "1 EXE"}, {"computes", {'1', kTokAdd, '1'}, ""}};
  for (const auto &c : cases) {
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
      ASSERT_TRUE(CalcOpenFresh(""));
      ASSERT_TRUE(NewFileWithRunStrip(std::string(c.name[0] == 'a' ? "A" : "B") + static_cast<char>('A' + round)));
      ASSERT_TRUE(Codes(kAskCPlusOne));
      ASSERT_TRUE(CalcPress("EXE"));
      ASSERT_TRUE(ToDocumentLine());
      ASSERT_TRUE(Codes(c.line));
      ASSERT_TRUE(CalcPress(std::string("EXE ") + c.keys));
      ASSERT_TRUE(ShowsRight(c.name[0] == 'a' ? "1" : "2")) << Screen();
      ASSERT_TRUE(CalcPress("SHIFT ->"));
      ASSERT_EQ(CalcTitle(), "@RUNMAT");
      ASSERT_TRUE(CalcPress("5 EXE"));
      EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
      EXPECT_TRUE(ShowsRight("6")) << Screen();
      ASSERT_TRUE(CalcPress("AC"));
    }
  }
}

// Both wait: the strip at ?->C:C+1, the document's line at ?->D:D+2. The
// strip, answered 5, ends first (6); back at the line, 1 gives 3: the line
// kept its text and blocks while the strip's run ended and freed its own.
// And the other way round: the line answered first, then the strip.
TEST_F(WaitingRun, TwoWaitingCalculationsEndInEitherOrder) {
  const std::vector<u16> ask_d = {'?', kTokAssign, 'D', ':', 'D', kTokAdd, '2'};
  const struct {
    const char *name;
    const char *first;   // from the line's prompt
    const char *second;
  } cases[] = {
      {"strip first", "SHIFT -> 5 EXE", "SHIFT -> 1 EXE"},
      {"line first", "1 EXE SHIFT ->", "5 EXE SHIFT ->"},
  };
  int n = 0;
  for (const auto &c : cases) {
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
      ASSERT_TRUE(CalcOpenFresh(""));
      ASSERT_TRUE(NewFileWithRunStrip(std::string("E") + static_cast<char>('A' + n++)));
      ASSERT_TRUE(Codes(kAskCPlusOne));
      ASSERT_TRUE(CalcPress("EXE"));
      ASSERT_TRUE(ToDocumentLine());
      ASSERT_TRUE(Codes(ask_d));
      ASSERT_TRUE(CalcPress("EXE"));
      ASSERT_TRUE(CalcKeys(c.first));
      ASSERT_TRUE(CalcKeys(c.second));
      // In the editor, the line's result; then the strip's.
      ASSERT_TRUE(CalcTitle() == "@EACT" || CalcPress("SHIFT ->"));
      EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
      EXPECT_TRUE(ShowsRight("3")) << Screen();
      ASSERT_TRUE(CalcPress("SHIFT ->"));
      ASSERT_EQ(CalcTitle(), "@RUNMAT");
      EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
      EXPECT_TRUE(ShowsRight("6")) << Screen();
    }
  }
}

// A calculation waiting at ?->C:C+Ans goes on with the Ans of its own side,
// whatever the other side computed meanwhile: 5 plus the last answer 10.
TEST_F(WaitingRun, AWaitingCalculationGoesOnWithItsOwnSidesAns) {
  const struct {
    const char *name;
    const char *visit;  // from the strip's prompt, back at the prompt
  } cases[] = {
      {"no visit", ""},
      {"a document line computes 4", "SHIFT -> DOWN F3 4 EXE SHIFT ->"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CalcOpenFresh(""));
    ASSERT_TRUE(NewFileWithRunStrip(c.visit[0] == 0 ? "VA" : "VB"));
    ASSERT_TRUE(CalcPress("1 0 EXE"));
    ASSERT_TRUE(Codes(kAskCPlusAns));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(CalcKeys(c.visit));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    ASSERT_TRUE(CalcPress("5 EXE"));
    EXPECT_TRUE(ShowsRight("15")) << Screen();
  }
}

// The document's side: its line ?->C:C+Ans after a result 10, the answer
// mistyped ("+": Syntax ERROR), the strip visited from the error box and
// computing 7; back, the box closed and 5 typed: 15 as without the visit.
TEST_F(WaitingRun, ADocumentLineLeftFromItsErrorBoxGoesOnWithTheDocumentsAns) {
  const struct {
    const char *name;
    const char *visit;
  } cases[] = {{"no visit", ""}, {"the strip computes 7", "SHIFT -> 7 EXE SHIFT ->"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CalcOpenFresh(""));
    ASSERT_TRUE(NewFileWithRunStrip(c.visit[0] == 0 ? "WA" : "WB"));
    ASSERT_TRUE(ToDocumentLine());
    ASSERT_TRUE(CalcPress("1 0 EXE"));
    ASSERT_TRUE(Codes(kAskCPlusAns));
    ASSERT_TRUE(CalcPress("EXE + EXE"));
    ASSERT_TRUE(CalcScreenHas("Syntax ERROR")) << Screen();
    ASSERT_TRUE(CalcKeys(c.visit));
    ASSERT_EQ(CalcTitle(), "@EACT");
    ASSERT_TRUE(CalcPress("EXIT DEL 5 EXE"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    EXPECT_TRUE(ShowsRight("15")) << Screen();
  }
}

// SHIFT -> at a document line's "?" or "- Disp -" switches to the strip and
// back; the line then goes on where it waited.
TEST_F(WaitingRun, TheStripKeySwitchesAtADocumentLinesPromptAndPause) {
  const struct {
    const char *name;
    std::vector<u16> line;
    const char *answer;  // after the switch back
    const char *shown;
  } cases[] = {{"?", kAskC, "3 EXE", "3"}, {"- Disp -", kPause, "EXE", "8"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CalcOpenFresh(""));
    ASSERT_TRUE(NewFileWithRunStrip(c.name[0] == '?' ? "SA" : "SB"));
    ASSERT_TRUE(ToDocumentLine());
    ASSERT_TRUE(Codes(c.line));
    ASSERT_TRUE(CalcPress("EXE SHIFT ->"));
    EXPECT_EQ(CalcTitle(), "@RUNMAT") << Screen();
    ASSERT_TRUE(CalcPress("SHIFT ->"));
    ASSERT_EQ(CalcTitle(), "@EACT");
    ASSERT_TRUE(CalcPress(c.answer));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    EXPECT_TRUE(ShowsRight(c.shown)) << Screen();
  }
}

// A strip left waiting at "?" by SHIFT ->, then a second Run strip started
// from the editor and set to linear input: 4, then Ans+1 gives 5, as in a
// file where nothing waited; the same after the file is saved and opened
// again.
TEST_F(WaitingRun, AStripLeftWaitingLeavesALaterStripsAnsAlone) {
  const struct {
    const char *name;
    std::vector<u16> first;  // run in the first strip
  } cases[] = {{"nothing waits", {'7'}}, {"? waits", kAskC}, {"- Disp - waits", kPause}};
  const auto four_then_ans_plus_one = []() -> testing::AssertionResult {
    if (auto r = CalcPress("AC 4 EXE"); !r) return r;
    if (auto r = Codes({kTokAns, kTokAdd, '1'}); !r) return r;
    if (auto r = CalcPress("EXE"); !r) return r;
    return Shown("5");
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("R") + static_cast<char>('A' + n++);
    ASSERT_TRUE(CalcOpenFresh(""));
    ASSERT_TRUE(NewFileWithRunStrip(name));
    ASSERT_TRUE(CalcPress("7 EXE"));
    ASSERT_TRUE(Codes(c.first));
    ASSERT_TRUE(CalcPress("EXE SHIFT ->"));
    ASSERT_EQ(CalcTitle(), "@EACT");
    ASSERT_TRUE(CalcPress("DOWN F2 EXE EXE"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    ASSERT_TRUE(CalcSetupChoose("Input Mode", "F2"));
    EXPECT_TRUE(four_then_ans_plus_one());
    // Saved, closed and opened again.
    ASSERT_TRUE(CalcPress("SHIFT ->"));
    ASSERT_EQ(CalcTitle(), "@EACT");
    ASSERT_TRUE(CalcPress("EXIT"));
    if (CalcScreenHas("Save this file?")) {
      ASSERT_TRUE(CalcPress("F1"));
    }
    ASSERT_TRUE(CalcScreenHas(name)) << Screen();
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_EQ(CalcTitle(), "@EACT");
    ASSERT_TRUE(CalcPress("DOWN F2 EXE EXE"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    // A new strip starts on the document's settings: its own SET UP sets
    // linear input again.
    ASSERT_TRUE(CalcSetupChoose("Input Mode", "F2"));
    EXPECT_TRUE(four_then_ans_plus_one());
  }
}

// The FILE menu's SAVE and SAVE AS pressed while a document line waits at
// "- Disp -" or "?": the line takes neither (no graph screen, no name typed
// into the answer) and goes on to its result; the file is asked about on
// EXIT as an unsaved one, saved with Yes, and listed afterwards.
TEST_F(WaitingRun, SaveWhileADocumentLineWaitsLeavesNoFileLost) {
  const struct {
    const char *name;
    std::vector<u16> line;
    const char *file_keys;  // while the line waits
    const char *answer;
    const char *shown;
  } cases[] = {
      {"Disp, nothing", kPause, "", "EXE", "8"},
      {"Disp, SAVE", kPause, "F1 F1", "EXE", "8"},
      {"Disp, SAVE AS", kPause, "F1 F2", "EXE", "8"},
      {"?, SAVE", kAskC, "F1 F1", "4 EXE", "4"},
      {"?, SAVE AS", kAskC, "F1 F2", "4 EXE", "4"},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("Q") + static_cast<char>('A' + n++);
    ASSERT_TRUE(CalcOpenFresh("3 F2"));
    ASSERT_TRUE(CalcPostCodes({static_cast<u16>(name[0]), static_cast<u16>(name[1])}));
    ASSERT_TRUE(CalcPress("EXE F3"));
    ASSERT_TRUE(Codes(c.line));
    ASSERT_TRUE(CalcPress("EXE"));
    ASSERT_TRUE(CalcKeys(c.file_keys));
    EXPECT_EQ(CalcTitle(), "@EACT");
    EXPECT_FALSE(CalcScreenHas("File Name")) << Screen();
    ASSERT_TRUE(CalcPress(c.answer));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    EXPECT_TRUE(ShowsRight(c.shown)) << Screen();
    ASSERT_TRUE(CalcPress("EXIT"));
    ASSERT_TRUE(CalcScreenHas("Save this file?")) << Screen();
    ASSERT_TRUE(CalcPress("F1"));
    EXPECT_TRUE(CalcScreenHas(name)) << Screen();
    EXPECT_FALSE(CalcScreenHas("No Files")) << Screen();
  }
}

// ---- the function keys at a running line's "?" ----------------------------

// Where a calculation of the document asks: keys from the main menu up to
// the "?" that takes the answer (a new file for the e-activity places).
struct Asking {
  const char *name;
  const char *open;
  bool linear;                // e-activity in linear input
  bool strip;                 // a new file with a Run strip first
  bool document;              // the line under the strip
  std::vector<u16> line;      // the calculation, answered and doubled
  const char *before;         // keys after its EXE, up to the "?" the answer goes to
};

// ?->C:C*2, also from a program, after a first answer and after a wrong one.
const std::vector<u16> kAskDouble = {'?', kTokAssign, 'C', ':', 'C', kTokMul, '2'};
const std::vector<u16> kAskTwice = {'?', kTokAssign, 'D', ':', '?', kTokAssign, 'C', ':', 'C', kTokMul, '2'};
const std::vector<u16> kCallB = {kTokProg, '"', 'B', '"'};

const Asking kAskings[] = {
    {"RUN-MAT Math", "1", false, false, false, kAskDouble, ""},
    {"e-ACT line Math", "", false, false, true, kAskDouble, ""},
    {"e-ACT line linear", "", true, false, true, kAskDouble, ""},
    {"Run strip", "", false, true, false, kAskDouble, ""},
    {"Run strip after SHIFT-> and back", "", false, true, false, kAskDouble, "SHIFT -> SHIFT ->"},
    {"program from RUN-MAT Math", "1", false, false, false, kCallB, ""},
    {"second ?", "1", false, false, false, kAskTwice, "1 EXE"},
    {"second ? of an e-ACT line", "", false, false, true, kAskTwice, "1 EXE"},
    {"? after an error", "1", false, false, false, kAskDouble, "+ EXE EXIT DEL"},
    {"? of an e-ACT line after an error", "", false, false, true, kAskDouble, "+ EXE EXIT DEL"},
};

// An answer typed with the function keys: the page the first keys open
// (and the captions it shows, as in the line), the rest of the answer, and
// what C*2 shows after it.
struct Answer {
  const char *name;
  const char *open;
  const char *labels;
  const char *keys;
  const char *shown;
};

const char kMathPage[] = "MAT|logab|Abs|d/dx|d2/dx2|>";
const char kMathMore[] = "\x81\xE7" "dx|\x83\xB0(||||>";

const Answer kAnswers[] = {
    {"MATH Abs", "F4", kMathPage, "F3 (-) 5 EXE", "10"},
    {"MATH logab", "F4", kMathPage, "F2 2 , 8 ) EXE", "6"},
    {"MATH d/dx", "F4", kMathPage, "F4 XtT ^2 , 3 ) EXE", "12"},
    {"MATH d2/dx2", "F4", kMathPage, "F5 XtT ^ 3 , 1 ) EXE", "12"},
    {"MATH integral", "F4 F6", kMathMore, "F1 2 , 0 , 3 ) EXE", "12"},
    {"MATH sigma", "F4 F6", kMathMore, "F2 XtT , XtT , 1 , 3 ) EXE", "12"},
    // The matrix page shows its templates; the answer line takes none.
    {"MATH MAT", "F4 F1", "2*2|3*3|m*n|||", "F1 F2 F3 EXIT EXIT 4 EXE", "8"},
    // The document's own commands are not offered: FILE SAVE, its next
    // page, the line commands.
    {"the document's keys", "F1 F1", "|||math||", "F2 F3 F5 F6 F1 F2 3 EXE", "6"},
};

class RunningLineKeys : public CalcFreshBoot<testing::TestWithParam<Answer>> {
 protected:
  void SetUp() override {
    CalcUseMathInput();
    CalcFreshBoot<testing::TestWithParam<Answer>>::SetUp();
  }
};

// The captions of the six keys shown, joined by '|'.
std::string Labels() {
  std::string s;
  for (u32 k = 0; k < 6; ++k) s += std::string(k ? "|" : "") + HostFkeyLabelText(k);
  return s;
}

testing::AssertionResult AskFor(const Asking &a, int n) {
  // The input mode a new e-activity file starts with is the calculator's.
  if (auto r = CalcOpenFresh("1"); !r) return r;
  if (auto r = CalcSetupChoose("Input Mode", a.linear ? "F2" : "F1"); !r) return r;
  if (auto r = CalcOpenFresh(a.open); !r) return r;
  if (a.open[0] == 0) {
    const std::string name = std::string("K") + static_cast<char>('A' + n);
    if (a.strip) {
      if (auto r = NewFileWithRunStrip(name); !r) return r;
    } else {
      if (auto r = CalcPress("3 F2"); !r) return r;
      if (auto r = CalcTypeName(name); !r) return r;
      if (auto r = CalcPress("EXE F3"); !r) return r;
    }
  }
  if (auto r = Codes(a.line); !r) return r;
  if (auto r = CalcPress("EXE"); !r) return r;
  if (auto r = CalcKeys(a.before); !r) return r;
  if (!CalcScreenHas("?") || CalcScreenHas("ERROR")) return testing::AssertionFailure() << "no ?" << Screen();
  return testing::AssertionSuccess();
}

// Every place a line of a document asks x every function-key page an
// answer is typed with: the pages that type open and type as in the line,
// the document's commands are not offered and do nothing, and the row
// shows neither FILE nor the line commands.
TEST_P(RunningLineKeys, TypeTheAnswerAtEveryPrompt) {
  const Answer &answer = GetParam();
  const std::string program = std::string(10, '\0') + "?\x0E" "C:C\xA9" "2" + '\0';
  ASSERT_EQ(McsCreateByKind(kMcsKindProgram, "B", static_cast<u32>(program.size()), program.data()), 0u);
  int n = 0;
  for (const Asking &a : kAskings) {
    SCOPED_TRACE(a.name);
    ASSERT_TRUE(AskFor(a, n++));
    EXPECT_EQ(Labels(), "|||math||") << Screen();
    ASSERT_TRUE(CalcKeys(answer.open));
    EXPECT_EQ(Labels(), answer.labels) << Screen();
    ASSERT_TRUE(CalcKeys(answer.keys));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    EXPECT_FALSE(CalcScreenHas("File Name")) << Screen();
    EXPECT_TRUE(ShowsRight(answer.shown)) << Screen();
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, RunningLineKeys, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<Answer> &info) { return CaseName(info.param.name); });

// SHIFT -> at a "?" of an e-activity file with no strip: the document's key
// that has nothing to switch to types nothing, as on the document's lines.
TEST_F(WaitingRun, TheStripKeyTypesNothingAtAPromptOfAFileWithoutStrips) {
  ASSERT_TRUE(CalcOpenFresh("3 F2"));
  ASSERT_TRUE(CalcTypeName("NS"));
  ASSERT_TRUE(CalcPress("EXE F3"));
  ASSERT_TRUE(Codes(kAskDouble));
  ASSERT_TRUE(CalcPress("EXE 5 SHIFT -> 1 EXE"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  EXPECT_TRUE(ShowsRight("102")) << Screen();
}

// ---- EXE at a graph a calculation shows at its display-stop ---------------

// What a calculation shows at its display-stop: a graph, a plotted point, the
// selected graphs, a statistical graph, the function table.
struct ShownAtPause {
  const char *name;
  std::vector<u16> codes;
};

const ShownAtPause kShownAtPause[] = {
    {"Graph Y=", {kTokGraphYEqual, 'X'}},
    {"Plot", {kTokPlot, '1', ',', '1'}},
    {"DrawGraph", {'"', 'X', '"', kTokAssign, kTokGraphY, '1', ':', kTokGSelOn, '1', ':', kTokDrawGraph}},
    {"DrawStat",
     {kChrListOpen, '1', ',', '2', '}', kTokAssign, kTokList, '1', ':', kChrListOpen, '3', ',', '4', '}', kTokAssign,
      kTokList, '2', ':', kTokSGph1, kTokDrawOn, ',', kTokScatter, ',', kTokList, '1', ',', kTokList, '2', ',', '1', ',',
      kTokSquare, ':', kTokDrawStat}},
    {"DispF-Tbl",
     {'"', 'X', '"', kTokAssign, kTokGraphY, '1', ':', kTokTSelOn, '1', ':', '1', kTokAssign, kTokFStart, ':', '3',
      kTokAssign, kTokFEnd, ':', '1', kTokAssign, kTokFPitch, ':', kTokDispFTbl}},
};

// Where it runs: keys from the main menu that run `codes`.
enum class RunPlace { kProgram, kDocumentLine, kRunStrip };

testing::AssertionResult RunAt(RunPlace place, const std::vector<u16> &codes, int n) {
  if (place == RunPlace::kProgram) {
    std::string item(10, '\0');
    for (u16 c : codes) {
      if (c > 0xFF) item += static_cast<char>(c >> 8);
      item += static_cast<char>(c & 0xFF);
    }
    item += '\0';
    McsDeleteByKind(kMcsKindProgram, "P");
    if (McsCreateByKind(kMcsKindProgram, "P", static_cast<u32>(item.size()), item.data()) != 0)
      return testing::AssertionFailure() << "no program";
    if (auto r = CalcOpenFresh("A"); !r) return r;
    if (CalcTitle() != "@PROG") return testing::AssertionFailure() << "title " << CalcTitle();
    return CalcPress("EXE");
  }
  const std::string name = std::string("G") + static_cast<char>('A' + n);
  if (auto r = CalcOpenFresh(""); !r) return r;
  if (place == RunPlace::kRunStrip) {
    if (auto r = NewFileWithRunStrip(name); !r) return r;
  } else {
    if (auto r = CalcPress("3 F2"); !r) return r;
    if (auto r = CalcTypeName(name); !r) return r;
    if (auto r = CalcPress("EXE F3"); !r) return r;
  }
  if (auto r = Codes(codes); !r) return r;
  return CalcPress("EXE");
}

// Each screen shown at a display-stop, in a program, on an e-activity line
// and in a Run strip: EXE leaves it, and the calculation goes on to the 8
// after the stop.
TEST_F(WaitingRun, ExeGoesOnFromEveryScreenShownAtADisplayStop) {
  const struct {
    const char *name;
    RunPlace place;
  } places[] = {{"program", RunPlace::kProgram}, {"e-ACT line", RunPlace::kDocumentLine}, {"Run strip", RunPlace::kRunStrip}};
  int n = 0;
  for (const auto &p : places) {
    for (const ShownAtPause &s : kShownAtPause) {
      SCOPED_TRACE(std::string(p.name) + ", " + s.name);
      std::vector<u16> codes = s.codes;
      codes.insert(codes.end(), {kTokDisplayStop, '8'});
      ASSERT_TRUE(RunAt(p.place, codes, n++));
      EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
      const auto eight = [] { return ShowsRight("8") || RowShows("8"); };
      EXPECT_FALSE(eight()) << "no screen at the stop" << Screen();
      ASSERT_TRUE(CalcPress("EXE"));
      EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
      EXPECT_TRUE(eight()) << Screen();
    }
  }
}


// A program that ends on one of those screens: EXE leaves it as it leaves
// the graph of Graph Y= (the plot's pointer used to take every EXE).
TEST_F(WaitingRun, ExeLeavesTheScreenAProgramEndsOn) {
  std::string left;
  for (const ShownAtPause &s : kShownAtPause) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(RunAt(RunPlace::kProgram, s.codes, 0));
    const std::string shown = CalcScreenPicture();
    ASSERT_TRUE(CalcPress("EXE"));
    const std::string after = CalcScreenPicture();
    EXPECT_NE(after, shown);
    if (left.empty()) left = after;
    EXPECT_EQ(after, left);
  }
}

}  // namespace

namespace {

// ---- every way a waiting run is left x every place a later Ans is read ----

// Where a run is left waiting and how it is left: keys from the main menu,
// ending at the main menu.
struct Leave {
  const char *name;
  const char *open;            // CalcOpenFresh words: the application
  bool strip;                  // a new e-activity file with a Run strip first
  bool document;               // the run on a document line under the strip
  std::vector<u16> line;       // typed after "7 EXE"
  const char *leave;           // while it waits
};

const Leave kLeaves[] = {
    {"RUN-MAT ? MENU", "1", false, false, kAskC, "MENU"},
    {"RUN-MAT ? EXIT MENU", "1", false, false, kAskC, "EXIT MENU"},
    {"RUN-MAT ? AC MENU", "1", false, false, kAskC, "AC MENU"},
    {"RUN-MAT Disp MENU", "1", false, false, kPause, "MENU"},
    {"RUN-MAT Disp EXIT MENU", "1", false, false, kPause, "EXIT MENU"},
    {"RUN-MAT Disp AC MENU", "1", false, false, kPause, "AC MENU"},
    {"RUN-MAT nothing waits", "1", false, false, {'8'}, "MENU"},
    {"strip ? MENU", "", true, false, kAskC, "MENU"},
    {"strip ? SHIFT-> MENU", "", true, false, kAskC, "SHIFT -> MENU"},
    {"strip Disp SHIFT-> MENU", "", true, false, kPause, "SHIFT -> MENU"},
    {"strip ? SHIFT-> another file", "", true, false, kAskC, "SHIFT -> EXIT F6 MENU"},
    {"line ? MENU", "", true, true, kAskC, "MENU"},
    {"line Disp MENU", "", true, true, kPause, "MENU"},
    {"line ? SHIFT-> MENU", "", true, true, kAskC, "SHIFT -> MENU"},
    {"line Disp SHIFT-> MENU", "", true, true, kPause, "SHIFT -> MENU"},
    {"line ? AC MENU", "", true, true, kAskC, "AC MENU"},
};

testing::AssertionResult LeaveWaiting(const Leave &l, int n) {
  if (auto r = CalcOpenFresh(l.open); !r) return r;
  if (l.strip) {
    const std::string name = std::string("L") + static_cast<char>('A' + n);
    if (auto r = NewFileWithRunStrip(name); !r) return r;
    if (l.document) {
      if (auto r = ToDocumentLine(); !r) return r;
    }
  }
  if (auto r = CalcPress("7 EXE"); !r) return r;
  if (auto r = Codes(l.line); !r) return r;
  if (auto r = CalcPress("EXE"); !r) return r;
  const bool waits = l.line.size() > 1;
  if (waits && !CalcScreenHas("?") && !CalcScreenHas("- Disp -"))
    return testing::AssertionFailure() << "the run does not wait" << Screen();
  if (auto r = CalcKeys(l.leave); !r) return r;
  if (!CalcMainMenuShown()) return testing::AssertionFailure() << "not at the main menu" << Screen();
  return testing::AssertionSuccess();
}

// Where a later Ans is read: success when it shows what a fresh start
// shows there.
struct Place {
  const char *name;
  testing::AssertionResult (*read)();
};

// The program 5:Ans+100 run from the program list.
testing::AssertionResult ReadInProgram() {
  if (auto r = CalcOpenFresh("A"); !r) return r;
  if (CalcTitle() != "@PROG") return testing::AssertionFailure() << "title " << CalcTitle();
  if (auto r = CalcPress("EXE"); !r) return r;
  return Shown("105");
}

// RUN-MAT in linear input: 5, then Ans+1.
testing::AssertionResult ReadInRunMatLinear() {
  if (auto r = CalcOpenFresh("1"); !r) return r;
  if (auto r = CalcSetupChoose("Input Mode", "F2"); !r) return r;
  if (auto r = CalcPress("AC 5 EXE"); !r) return r;
  if (auto r = Codes({kTokAns, kTokAdd, '1'}); !r) return r;
  if (auto r = CalcPress("EXE"); !r) return r;
  const testing::AssertionResult shown = Shown("6");
  // Back to Math input for the next round.
  if (auto r = CalcSetupChoose("Input Mode", "F1"); !r) return r;
  return shown;
}

const Place kPlaces[] = {
    {"a program", ReadInProgram},
    {"RUN-MAT linear", ReadInRunMatLinear},
};

class LaterAns : public WaitingRun, public testing::WithParamInterface<Place> {};

TEST_P(LaterAns, IsAFreshStartsWhateverWayAWaitingRunWasLeft) {
  const Place &p = GetParam();
  const std::string program = std::string(10, '\0') + "5:\xC0\x89" "100" + '\0';
  ASSERT_EQ(McsCreateByKind(kMcsKindProgram, "PA", static_cast<u32>(program.size()), program.data()), 0u);
  // A fresh start first.
  ASSERT_TRUE(p.read());
  int n = 0;
  for (const Leave &l : kLeaves) {
    SCOPED_TRACE(l.name);
    ASSERT_TRUE(LeaveWaiting(l, n++));
    EXPECT_TRUE(p.read());
  }
}

INSTANTIATE_TEST_SUITE_P(Places, LaterAns, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<Place> &info) { return CaseName(info.param.name); });

}  // namespace
