// A stand-in for the graph function list in the graph screen's system tests:
// it takes GRAPH's place in the main menu, stores the functions a test
// names, opens the graph screen with a mode, and after the screen returns
// notes its exit code, the V-Window and the variables X and Y. Any key then
// opens the screen again. Also a reader of the small font the read-outs
// are written in.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "graph/memory/gmem_func.h"
#include "graph/memory/gmem_record.h"
#include "graph/memory/gmem_vwin.h"
#include "graph/screen/graph_screen.h"
#include "kernel/apps.h"
#include "tests/number/numparse_testutil.h"
#include "tests/support/harness.h"
#include "ui/charset.h"
#include "ui/font.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"
#include "ui/sysvar.h"

namespace gapp {

// A graph function: its type word, attribute byte, kind byte and formula,
// written with '^' '-' '+' '*' '/' '~' (negative) and {sin} {cos} {sqrt}.
struct Func {
  u16 type;
  u8 flags;
  u8 kind;
  std::string text;
};

struct Noted {
  int result = 999;
  int runs = 0;
  std::array<std::string, kVwinFieldCount> vwin;
  std::string x, y;
  std::string readout;  // the first read-out value of the last graph (an integral)
};

inline std::mutex g_lock;
inline std::vector<Func> g_funcs;
inline int g_mode = kGraphDrawFuncs;
inline Noted g_noted;
// SET UP items set after the defaults below (item, value).
inline std::vector<std::pair<int, int>> g_setup;
// Run on the calculator thread after the functions are stored, before the
// screen opens (items a test wants in place); null for none.
inline void (*g_before)() = nullptr;
// The mode that shows the last graph as RUN-MAT's G<->T does
// (GraphRedisplay) in place of GraphScreenEntry.
inline constexpr int kRedisplay = 0;

inline std::vector<u8> Tokens(const std::string &s) {
  std::vector<u8> out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '{') {
      const size_t end = s.find('}', i);
      const std::string name = s.substr(i + 1, end - i - 1);
      i = end;
      out.push_back(name == "sin" ? 0x81 : name == "cos" ? 0x82 : name == "sqrt" ? 0x86 : 0xFF);
      continue;
    }
    switch (c) {
      case '+': out.push_back(0x89); break;
      case '-': out.push_back(0x99); break;
      case '*': out.push_back(0xA9); break;
      case '/': out.push_back(0xB9); break;
      case '^': out.push_back(0xA8); break;
      case '~': out.push_back(0x87); break;
      case 'T': out.push_back(0x54); break;
      default: out.push_back(static_cast<u8>(c)); break;
    }
  }
  out.push_back(0);
  return out;
}

inline std::string ShowVar(u8 code) {
  Value v;
  SysReadVariable(code, &v);
  return numtest::Show(v.re);
}

// The V-Window, the first read-out value, X and Y as a screen left them,
// read from memory.
inline Noted Now() {
  Noted n;
  VwinRecord rec;
  if (GmemReadVwin(&rec) == 0)
    for (int i = 0; i < kVwinFieldCount; ++i) n.vwin[i] = numtest::Show(rec.f[i]);
  BcdReal com;
  n.readout = GmemReadComValue(&com, 0) == 0 ? numtest::Show(com) : "";
  n.x = ShowVar('X');
  n.y = ShowVar('Y');
  return n;
}

inline void Note(int result) {
  Noted n = Now();
  n.result = result;
  std::lock_guard<std::mutex> hold(g_lock);
  n.runs = g_noted.runs + 1;
  g_noted = n;
}

inline u32 App(u32, u16) {
  // Kept outside the frame: the kernel leaves an application by a jump, so
  // its locals are never destroyed.
  static std::vector<Func> funcs;
  static std::vector<std::pair<int, int>> setup;
  int mode = kGraphDrawFuncs;
  void (*before)() = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    funcs = g_funcs;
    mode = g_mode;
    setup = g_setup;
    before = g_before;
  }
  SetupSetItem(kSetupAngle, 1);
  SetupSetItem(kSetupDrawType, 0);
  SetupSetItem(kSetupCoord, 0);
  SetupSetItem(kSetupDerivative, 1);
  SetupSetItem(kSetupGrid, 1);
  SetupSetItem(kSetupLabel, 1);
  SetupSetItem(kSetupDualScreen, 3);
  for (const auto &[item, value] : setup) SetupSetItem(item, static_cast<u8>(value));
  for (size_t i = 0; i < funcs.size(); ++i) {
    const u8 head[4] = {static_cast<u8>(funcs[i].type & 0xFF), static_cast<u8>(funcs[i].type >> 8), funcs[i].flags,
                        funcs[i].kind};
    const std::vector<u8> t = Tokens(funcs[i].text);
    GmemWriteFuncItem(static_cast<int>(i) + 1, head, reinterpret_cast<const char *>(t.data()));
  }
  if (before != nullptr) before();
  for (;;) {
    int out = 0;
    u32 key = 0;
    const int r = mode == kRedisplay ? static_cast<int>(GraphRedisplay(&key)) : GraphScreenEntry(mode, &out);
    Note(r);
    LcdClearVram();
    KeyGetKey(&key);
  }
}

// Installs the stand-in with these functions; call before the calculator
// starts.
inline void Install(std::vector<Func> funcs, int mode = kGraphDrawFuncs, std::vector<std::pair<int, int>> setup = {},
                    void (*before)() = nullptr) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_before = before;
    g_setup = std::move(setup);
    g_funcs = std::move(funcs);
    g_mode = mode;
    g_noted = Noted{};
  }
  SysReplaceMainMenuEntry(3, App);
}

inline Noted Last() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_noted;
}

// The text in the small font whose cells start at dot (x, y), read glyph by
// glyph against the font; stops at the first cell no glyph matches. The
// negative sign reads as '-', the exponent mark as 'E'. Trailing blanks are
// dropped. With wide, the two-byte characters (the sum sign, the subscript
// n ...) are read as well, each written in UTF-8.
inline std::string MiniText(int x, int y, int end = 128, bool wide = false) {
  std::string out;
  while (x < end) {
    int best = -1, bestWidth = -1;
    for (int g = 0; g < kFontMiniGlyphCount; ++g) {
      const FontMiniGlyph &f = kFontMiniGlyphs[g];
      if ((f.code < 0x20 && f.code != kTokExpMark) || (f.code > 0xFF && !wide) || f.width <= bestWidth) continue;
      bool same = true;
      for (int r = 0; r < 6 && same; ++r)
        for (int c = 0; c <= f.width && same; ++c) {
          const bool want = c < f.width && (f.rows[r] & (0x80 >> c));
          const bool got = x + c < 128 && CalcDot(x + c, y + r);
          same = want == got;
        }
      if (same) {
        best = g;
        bestWidth = f.width;
      }
    }
    if (best < 0) break;
    const u16 code = kFontMiniGlyphs[best].code;
    if (code > 0xFF) {
      const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      char utf8[8] = {};
      CharsetToUtf8(pair, 2, utf8, sizeof utf8);
      out += utf8;
    } else {
      out += code == 0x87 ? '-' : code == kTokExpMark ? 'E' : static_cast<char>(code);
    }
    x += bestWidth + 1;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// key pressed n times, as one key list.
inline std::string Rep(const std::string &key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + key;
  return s;
}

// The 16-column read-out field at small-font cell (col, row): dot
// (4 col - 4, 8 row - 6).
inline std::string MiniCell(int col, int row) { return MiniText(4 * col - 4, 8 * row - 6, 4 * col - 4 + 63); }
// The same field with its two-byte characters read as well.
inline std::string MiniCellWide(int col, int row) {
  return MiniText(4 * col - 4, 8 * row - 6, 4 * col - 4 + 63, true);
}

// A fixture that starts the calculator with the stand-in in place and opens it.
class GraphScreenTest : public testing::Test {
 protected:
  void Open(std::vector<Func> funcs, int mode = kGraphDrawFuncs, std::vector<std::pair<int, int>> setup = {},
            void (*before)() = nullptr) {
    Install(std::move(funcs), mode, std::move(setup), before);
    CalcStart();
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress("RIGHT RIGHT RIGHT EXE"));
  }
  void TearDown() override { CalcStop(); }
};

inline constexpr u16 kY = 264;
inline constexpr u16 kParam = 1033;
inline constexpr u8 kSel = 0x80;

// Types a formula written as for Func (and Xmin as "\x7F\0") into the line
// being edited, key by key: X and T with X,θ,T, sin, cos and the root by their
// keys, Xmin from VARS, the brackets of a range as typed on the keyboard.
inline testing::AssertionResult TypeFormula(const std::string &text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string keys;
    if (c == '{') {
      const size_t end = text.find('}', i);
      const std::string name = text.substr(i + 1, end - i - 1);
      i = end;
      keys = name == "sqrt" ? "SHIFT ^2" : name;
    } else if (c == '\x7F' && i + 1 < text.size() && text[i + 1] == '\0') {
      ++i;
      keys = "VARS F1 F1 F1";  // V-WIN, X, min
    } else if (c == '[' || c == ']') {
      if (auto r = CalcPostCodes({static_cast<u16>(c)}); !r) return r;
      continue;
    } else if (c == 'X' || c == 'T') {
      keys = "XtT";
    } else if (c == '~') {
      keys = "(-)";
    } else {
      keys = std::string(1, c);
    }
    if (auto r = CalcPress(keys); !r) return r;
  }
  return testing::AssertionSuccess();
}

// Where a SET UP item stands in the lists of GRAPH and TABLE (-1: not there).
struct SetupPlace {
  int item, graph, table;
};
inline constexpr SetupPlace kSetupPlaces[] = {
    {kSetupAngle, 0, 0},       {kSetupDrawType, 2, -1}, {kSetupDualScreen, 4, -1}, {kSetupTableDual, -1, 2},
    {kSetupDerivative, 5, 3},  {kSetupCoord, 7, 5},     {kSetupGrid, 10, 7},       {kSetupAxes, 11, 8},
    {kSetupLabel, 12, 9},
};

// GRAPH (or TABLE) from the main menu, brought by keys to what the stand-in
// sets up: angles in radians and the initial V-Window of that unit (INIT),
// the other SET UP choices made on the SET UP screen, the functions typed
// into the list (a parametric one under TYPE Parm, one that is not selected
// for the application switched off with SEL; a selection for the other
// application is the test's to key, in beforeDraw), the keys of beforeDraw,
// and the screen opened as the mode asks: DRAW in GRAPH, TABL in TABLE,
// then G-CON for kGraphTableConnect.
class GraphKeysTest : public testing::Test {
 protected:
  void Open(std::vector<Func> funcs, int mode = kGraphDrawFuncs, std::vector<std::pair<int, int>> setup = {},
            const std::string &beforeDraw = "") {
    CalcStart();
    ASSERT_TRUE(CalcBootToMenu());
    table_ = mode == kGraphShowTable || mode == kGraphTableConnect;
    ASSERT_TRUE(CalcPress(table_ ? "DOWN RIGHT EXE" : "RIGHT RIGHT RIGHT EXE"));
    ASSERT_EQ(CalcTitle(), table_ ? "@TABLE" : "@GRAPH");
    setup.insert(setup.begin(), {kSetupAngle, kAngleRad});
    int funcType = -1;
    for (const auto &[item, value] : setup) {
      if (item == kSetupFuncType) {
        funcType = value;
        continue;
      }
      ASSERT_NO_FATAL_FAILURE(ChooseSetup(item, value));
    }
    ASSERT_TRUE(CalcPress("SHIFT F3 F1 EXIT"));
    for (size_t i = 0; i < funcs.size(); ++i) {
      const Func &f = funcs[i];
      const size_t sep = f.text.find('\xF6');
      if (f.type == kParam) {
        ASSERT_TRUE(CalcPress("F3 F3"));
      }
      ASSERT_TRUE(TypeFormula(f.text.substr(0, sep)));
      ASSERT_TRUE(CalcPress("EXE"));
      if (sep != std::string::npos) {
        ASSERT_TRUE(TypeFormula(f.text.substr(sep + 1)));
        ASSERT_TRUE(CalcPress("EXE"));
      }
      if (f.type == kParam) {
        ASSERT_TRUE(CalcPress("F3 F1"));
      }
      if ((f.flags & (table_ ? 0x20 : 0x80)) == 0) {
        ASSERT_TRUE(CalcPress(sep != std::string::npos ? "UP UP F1 DOWN DOWN" : "UP F1 DOWN"));
      }
    }
    if (funcType >= 0) {
      ASSERT_TRUE(CalcPress("F3 F" + std::to_string(funcType + 1)));
    }
    if (!beforeDraw.empty()) {
      ASSERT_TRUE(CalcPress(beforeDraw));
    }
    ASSERT_TRUE(CalcPress("F6"));
    if (mode == kGraphTableConnect) {
      ASSERT_TRUE(CalcPress("F5"));
    }
  }
  // One SET UP choice on the application's SET UP screen: the item's line,
  // the function key of its value.
  void ChooseSetup(int item, int value) {
    for (const SetupPlace &p : kSetupPlaces) {
      if (p.item != item) continue;
      const int line = table_ ? p.table : p.graph;
      ASSERT_GE(line, 0) << "item " << item;
      ASSERT_TRUE(CalcPress("SHIFT MENU " + (line ? Rep("DOWN", line) + " " : std::string()) + "F" +
                            std::to_string(value + 1) + " EXIT"));
      ASSERT_EQ(SetupGetItem(static_cast<u8>(item)), value) << "item " << item;
      return;
    }
    FAIL() << "no SET UP line for item " << item;
  }
  // Back on the list after the screen was left: its title on row 1, by the
  // Dual Screen setting.
  static bool OnList() {
    const std::string r = CalcRow(1);
    for (const char *title : {"Graph Func:", "Graph+Graph:", "Graph to Table:", "Table+Graph:", "Table Func:"})
      if (r.rfind(title, 0) == 0) return true;
    return false;
  }
  void TearDown() override { CalcStop(); }
  bool table_ = false;
};


}  // namespace gapp
