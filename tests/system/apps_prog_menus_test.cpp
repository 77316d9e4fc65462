// The program editor's own pages as a user meets them: a program is made
// from the main menu and every page of the editor is walked by its keys;
// each key's label, the token it types into the program or the page it
// opens are checked against the editor's table of pages.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/token_codes.h"
#include "kernel/keyqueue.h"
#include "tests/support/harness.h"
#include "tests/system/apps_prog_fixture.h"
#include "ui/fkey.h"

namespace {

// One key of a page: its label as the shell logs it (code page 932), what
// it does ('t' types the token, 'k' gives the key code, 'm' opens the page,
// 's' turns to the sibling page, 0 nothing) and the value.
struct Key {
  const char *label;
  char kind;
  u32 value;
};
constexpr Key T(const char *l, u32 token) { return {l, 't', token}; }
constexpr Key K(const char *l, u32 code) { return {l, 'k', code}; }
constexpr Key M(const char *l, u32 page) { return {l, 'm', page}; }
constexpr Key S(const char *l, u32 page) { return {l, 's', page}; }
constexpr Key B{"", 0, 0};

struct Page {
  u32 id;
  Key keys[6];
};

// The editor's pages 20-88.
const Page kPages[] = {
    {20, {K("TOP", 3), K("BTM", 4), K("SRC", 1), M("MENU", 22), K("Aa", 30), K("CHAR", 34)}},
    {21, {T("'", 0x27), T("\"", 0x22), T("~", 0x7E), T("*", 0x2A), T("/", 0x2F), T("#", 0x23)}},
    {22, {M("STAT", 24), M("MAT", 25), M("LIST", 26), M("GRPH", 27), M("DYNA", 28), S(">", 23)}},
    {23, {M("TABL", 29), M("RECR", 30), B, B, B, S(">", 22)}},
    {24, {M("DRAW", 31), M("GRPH", 32), T("List", 0x7F51), M("MARK", 38), B, M("CALC", 40)}},
    {25, {T("Swap", 0x7F45), T("*Rw", 0x7F42), T("*Rw+", 0x7F43), T("Rw+", 0x7F44), B, B}},
    {26, {T("Srt-A", 0xF7B0), T("Srt-D", 0xF7B1), B, B, B, B}},
    {27, {M("SEL", 43), B, M("TYPE", 44), M("STYLE", 46), M("GMEM", 47), B}},
    {28, {T("On", 0xF7CA), T("Off", 0xF7DA), T("Var", 0xF780), M("TYPE", 48), B, B}},
    {29, {T("On", 0xF7C9), T("Off", 0xF7D9), M("TYPE", 48), M("STYLE", 46), B, B}},
    {30, {M("SEL+S", 49), B, M("TYPE", 50), M("n.an...", 51), M("RANG", 82), B}},
    {31, {T("On", 0xF7CC), T("Off", 0xF7DC), B, B, B, B}},
    {32, {T("GRH1", 0xF74A), T("GRH2", 0xF74B), T("GRH3", 0xF74C), T("Scat", 0xF750), T("xy", 0xF751), S(">", 33)}},
    {33, {T("Hist", 0xF752), T("Box", 0xF753), B, T("N-Dis", 0xF755), T("Brkn", 0xF756), S(">", 34)}},
    {34, {T("X", 0xF757), T("Med", 0xF758), T("X^2", 0xF759), T("X^3", 0xF75A), T("X^4", 0xF75B), S(">", 35)}},
    {35, {T("Log", 0xF75C), T("Exp", 0xF75D), T("Pwr", 0xF75E), T("Sin", 0xF733), T("NPP", 0xF732), S(">", 36)}},
    {36, {T("Lgst", 0xF735), B, B, B, B, S(">", 32)}},
    {37, {T("Dec", 0xF901), T("hex", 0xF902), T("bin", 0xF903), T("oct", 0xF904), B, B}},
    {38, {T("\x81\xA0", 0xF74D), T("\x81\x7E", 0xF74E), T("\x81\x45", 0xF74F), B, B, B}},
    {39, {T("d/c", 0xF7CE), T("ab/c", 0xF7CD), B, B, B, B}},
    {40, {T("1VAR", 0xF740), T("2VAR", 0xF741), B, B, B, S(">", 41)}},
    {41, {T("X", 0xF742), T("Med", 0xF743), T("X^2", 0xF744), T("X^3", 0xF745), T("X^4", 0xF746), S(">", 42)}},
    {42, {T("Log", 0xF747), T("Exp", 0xF748), T("Pwr", 0xF749), T("Sin", 0xF734), T("Lgst", 0xF736), S(">", 40)}},
    {43, {T("On", 0xF7C8), T("Off", 0xF7D8), B, B, B, B}},
    {44, {T("Y=", 0xF763), T("r=", 0xF764), T("Parm", 0xF765), T("x=c", 0xF767), B, S(">", 45)}},
    {45, {T("Y>", 0xF76A), T("Y<", 0xF76B), T("Y>=", 0xF76C), T("Y<=", 0xF76D), B, S(">", 44)}},
    {46, {T("Line", 0xF73C), T("Line", 0xF73D), T("Line", 0xF73E), T("Line", 0xF73F), B, B}},
    {47, {T("Sto", 0xF795), T("Rcl", 0xF796), B, B, B, B}},
    {48, {T("Y=", 0xF763), T("r=", 0xF764), T("Parm", 0xF765), B, B, B}},
    {49, {T("On", 0xF7CB), T("Off", 0xF7DB), T("Line", 0xF73C), T("Line", 0xF73D), T("Line", 0xF73E), T("Line", 0xF73F)}},
    {50, {T("an", 0xF790), T("an+1", 0xF791), T("an+2", 0xF792), B, B, B}},
    {51, {T("n", 0x7FA3), T("an", 0x7FA0), T("an+1", 0x7FA1), T("bn", 0x7FA7), T("bn+1", 0x7FA8), S(">", 83)}},
    {52, {K("TOP", 3), K("BTM", 4), K("SRC", 1), M("MENU", 53), K("Aa", 30), M("SYBL", 21)}},
    {53, {M("d~o", 54), M("LOG", 55), M("DISP", 37), B, B, B}},
    {54, {T("d", 0x94), T("h", 0x84), T("b", 0xB4), T("o", 0xA4), B, B}},
    {55, {T("Neg", 0xB7), T("Not", 0xA7), T("and", 0xBA), T("or", 0xAA), T("xor", 0x9A), T("xnor", 0x8A)}},
    {56, {T("V-Win", 0xEB), T("Sto", 0xF797), T("Rcl", 0xF798), B, B, B}},
    {57, {M("ANGL", 61), M("COOR", 62), M("GRID", 63), M("AXES", 64), M("LABL", 65), S(">", 58)}},
    {58, {M("DISP", 66), M("S/L", 67), M("DRAW", 68), M("DERV", 69), M("BACK", 70), S(">", 59)}},
    {59, {M("FUNC", 71), M("SIML", 72), M("S-WIN", 73), M("LIST", 74), M("LOCS", 75), S(">", 60)}},
    {60, {M("T-VAR", 76), M("\x83\xB0" "DSP", 78), M("RESID", 79), M("CPLX", 84), M("FRAC", 39), S(">", 85)}},
    {61, {T("Deg", 0xDA), T("Rad", 0xDB), T("Gra", 0xDC), B, B, B}},
    {62, {T("On", 0xF7C3), T("Off", 0xF7D3), B, B, B, B}},
    {63, {T("On", 0xF77D), T("Off", 0xF77A), B, B, B, B}},
    {64, {T("On", 0xF7C2), T("Off", 0xF7D2), B, B, B, B}},
    {65, {T("On", 0xF7C4), T("Off", 0xF7D4), B, B, B, B}},
    {66, {T("Fix", 0xE3), T("Sci", 0xE4), T("Norm", 0xD9), M("ENG", 77), B, B}},
    {67, {T("Line", 0xF79C), T("Line", 0xF79D), T("Line", 0xF79E), T("Line", 0xF79F), B, B}},
    {68, {T("Con", 0xF770), T("Plot", 0xF771), B, B, B, B}},
    {69, {T("On", 0xF7C5), T("Off", 0xF7D5), B, B, B, B}},
    {70, {T("None", 0xF778), T("Pict", 0xF779), B, B, B, B}},
    {71, {T("On", 0xF7C0), T("Off", 0xF7D0), B, B, B, B}},
    {72, {T("On", 0xF7C1), T("Off", 0xF7D1), B, B, B, B}},
    {73, {T("Auto", 0xF760), T("Man", 0xF761), B, B, B, B}},
    {74, {T("File", 0xF91C), B, B, B, B, B}},
    {75, {T("On", 0xF7C6), T("Off", 0xF7D6), B, B, B, B}},
    {76, {T("Rang", 0xF788), T("List", 0xF91D), B, B, B, B}},
    {77, {T("On", 0xF90B), T("Off", 0xF90C), T("Eng", 0xDD), B, B, B}},
    {78, {T("On", 0xF7C7), T("Off", 0xF7D7), B, B, B, B}},
    {79, {T("None", 0xF776), T("List", 0xF777), B, B, B, B}},
    {80, {T("Dec", 0xD4), T("Hex", 0xD5), T("Bin", 0xD6), T("Oct", 0xD7), B, B}},
    {81, {B, B, B, B, K("Aa", 30), K("CHAR", 34)}},
    {82, {T("a0", 0x7FA4), T("a1", 0x7FA5), B, B, B, B}},
    {83, {T("cn", 0xF912), T("cn+1", 0xF913), B, B, B, S(">", 51)}},
    {84, {T("Real", 0xF908), T("a+bi", 0xF909), T("r<\x83\xA6", 0xF90A), B, B, B}},
    {85, {M("Y-SPD", 86), B, B, B, B, S(">", 57)}},
    {86, {T("Norm", 0xF7BE), T("High", 0xF7BF), B, B, B, B}},
    {87, {K("SRC", 25), B, B, B, B, B}},
    {88, {B, B, B, B, K("Aa", 30), M("SYBL", 21)}},
};

const Page *PageOf(u32 id) {
  for (const Page &p : kPages)
    if (p.id == id) return &p;
  return nullptr;
}

class ProgMenus : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
  static std::string Label(int k) { return HostFkeyLabelText(static_cast<u32>(k)); }

  // Checks the shown page against the table: the current page and the six
  // labels. False when another page shows.
  static bool CheckShown(u32 id, const std::string &path) {
    const u32 shown = FkeyCurrentMenu();
    EXPECT_EQ(shown, id) << path;
    if (shown != id) return false;
    const Page *p = PageOf(id);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Label(k), p->keys[k].label) << path << " F" << k + 1;
    return true;
  }

  // Walks page `id` (shown now) and every page it leads to that was not seen
  // yet: each typing key must put exactly its token into the empty program
  // (DEL takes it out again) and leave the page; each page key must open its
  // page, which EXIT closes again. A sibling turn (always F6) is taken last:
  // the walk goes on round the ring of siblings, and EXIT from any of them
  // leads back to the page that opened the ring. Key-code entries are
  // checked by their own test. False when the walk lost its way.
  bool Walk(u32 id, const std::string &path) {
    seen_.insert(id);
    if (!CheckShown(id, path)) return false;
    const Page *p = PageOf(id);
    for (int k = 0; k < 6; ++k) {
      const Key &key = p->keys[k];
      const std::string fk = "F" + std::to_string(k + 1);
      const std::string where = path + " " + fk + " (" + key.label + ")";
      switch (key.kind) {
        case 't':
          if (!CalcPress(fk)) return false;
          EXPECT_EQ(ProgramText(name_), TokenBytes(key.value)) << where;
          if (!CalcPress("DEL")) return false;
          EXPECT_EQ(ProgramText(name_), "") << where << " DEL";
          if (FkeyCurrentMenu() != id) {
            ADD_FAILURE() << where << " left the page for " << FkeyCurrentMenu();
            return false;
          }
          break;
        case 'm':
          if (!CalcPress(fk)) return false;
          if (seen_.count(key.value)) {
            if (!CheckShown(key.value, where)) return false;
          } else if (!Walk(key.value, where)) {
            return false;
          }
          if (!CalcPress("EXIT")) return false;
          if (FkeyCurrentMenu() != id) {
            ADD_FAILURE() << where << ": EXIT came back to " << FkeyCurrentMenu();
            return false;
          }
          break;
        case 's':
          EXPECT_EQ(k, 5) << where;
          if (!CalcPress(fk)) return false;
          if (seen_.count(key.value)) return CheckShown(key.value, where);
          return Walk(key.value, where);
        default:
          break;
      }
    }
    return true;
  }

  const char *name_ = "P";
  std::set<u32> seen_;
};

std::set<u32> Range(std::initializer_list<std::pair<u32, u32>> runs) {
  std::set<u32> s;
  for (const auto &[lo, hi] : runs)
    for (u32 i = lo; i <= hi; ++i) s.insert(i);
  return s;
}

TEST_F(ProgMenus, EveryPageOfAProgramTypesWhatItsLabelsShow) {
  ASSERT_TRUE(NewProgramByKeys("P", false));
  ASSERT_TRUE(Walk(20, "root"));
  EXPECT_EQ(FkeyCurrentMenu(), 20u);
  // SET UP: the setting commands.
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Walk(57, "SET UP"));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(FkeyCurrentMenu(), 20u);
  EXPECT_EQ(seen_, Range({{20, 20}, {22, 36}, {38, 51}, {57, 79}, {82, 86}}));
  EXPECT_EQ(ProgramText("P"), "");
}

TEST_F(ProgMenus, EveryPageOfABaseNProgramTypesWhatItsLabelsShow) {
  name_ = "H";
  ASSERT_TRUE(NewProgramByKeys("H", true));
  ASSERT_TRUE(Walk(52, "root"));
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Walk(80, "SET UP"));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(FkeyCurrentMenu(), 52u);
  EXPECT_EQ(seen_, Range({{21, 21}, {37, 37}, {52, 55}, {80, 80}}));
  EXPECT_EQ(ProgramText("H"), "");
}

// The keys that give key codes: TOP and BTM move the cursor, SRC opens the
// search screen (its own page) and, after a match, the page of SRC again;
// Aa turns the alpha lock to lower case; CHAR opens the character pop-up.
TEST_F(ProgMenus, KeyCodeEntriesAndTheSearchPagesDoWhatTheirLabelsShow) {
  ASSERT_TRUE(NewProgramByKeys("P", false));
  ASSERT_TRUE(CalcPress("1 2 1 2"));
  int col = 0, row = 0;
  ASSERT_TRUE(CalcPress("F1"));  // TOP
  CalcCursor(&col, &row);
  EXPECT_EQ(col, 1);
  ASSERT_TRUE(CalcPress("F2"));  // BTM
  CalcCursor(&col, &row);
  EXPECT_EQ(col, 5);
  ASSERT_TRUE(CalcPress("F1 F3"));  // TOP, SRC
  EXPECT_TRUE(CalcScreenHas("Search For Text")) << CalcScreenText();
  EXPECT_TRUE(CheckShown(81, "SRC"));
  ASSERT_TRUE(CalcPress("2 EXE"));
  EXPECT_TRUE(CheckShown(87, "match"));
  CalcCursor(&col, &row);
  EXPECT_EQ(col, 2);
  ASSERT_TRUE(CalcPress("F1"));  // SRC: the next match
  CalcCursor(&col, &row);
  EXPECT_EQ(col, 4);
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CheckShown(20, "after the match"));
  // Aa under the alpha lock: the letter key of A types a.
  ASSERT_TRUE(CalcPress("F2 SHIFT ALPHA F5"));
  i32 c = 0, r = 0;
  ASSERT_TRUE(CalcLetterPosition('A', &c, &r));
  ASSERT_TRUE(CalcPost(c, r));
  ASSERT_TRUE(CalcWaitIdle());
  EXPECT_EQ(ProgramText("P"), "1212a");
  ASSERT_TRUE(CalcPress("ALPHA"));
  // CHAR: the pop-up covers the rows; EXE puts its first character in.
  const std::string rows = CalcScreenText();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_NE(CalcScreenText(), rows);
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcRow(1), "======P       ======") << CalcScreenText();
  EXPECT_GT(ProgramText("P").size(), 5u);
  EXPECT_TRUE(CheckShown(20, "after CHAR"));

  // Page 56 is installed with the others although no key of the editor
  // opens it.
  FkeyItem page[6];
  ASSERT_EQ(FkeyGetPage(56, page), 1u);
  const Page *want = PageOf(56);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(std::string(FkeyLabelText(static_cast<u32>(page[k].icon))), want->keys[k].label) << "56 F" << k + 1;
    if (want->keys[k].kind == 't') {
      EXPECT_EQ(page[k].kind, kFkeyInput);
      EXPECT_EQ(page[k].value, want->keys[k].value);
    }
  }
}

// Aa after a one-key ALPHA turns it to lower case for the next key, in the
// editor and on its search screen: ALPHA Aa then the key of B types b (not
// the log that key gives plainly); a second Aa turns back to upper case;
// Aa without ALPHA changes nothing. The search for "b" passes the B before
// it.
TEST_F(ProgMenus, AaAfterAlphaTypesTheLowerCaseLetter) {
  ASSERT_TRUE(NewProgramByKeys("P", false));
  ASSERT_TRUE(CalcPress("ALPHA F5"));
  EXPECT_EQ(CalcKeyModifier(), kModLower);
  ASSERT_TRUE(CalcPress("log"));
  EXPECT_EQ(ProgramText("P"), "b");
  EXPECT_EQ(CalcKeyModifier(), kModNone);
  ASSERT_TRUE(CalcPress("ALPHA F5 F5 log"));
  EXPECT_EQ(ProgramText("P"), "bB");
  ASSERT_TRUE(CalcPress("F5 log"));
  EXPECT_EQ(ProgramText("P"), "bB" + TokenBytes(kTokLog));
  ASSERT_TRUE(CalcPress("ALPHA F5 log"));
  EXPECT_EQ(ProgramText("P"), "bB" + TokenBytes(kTokLog) + "b");

  ASSERT_TRUE(CalcPress("F1 F3"));  // TOP, SRC
  ASSERT_TRUE(CalcScreenHas("Search For Text")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("ALPHA F5"));
  EXPECT_EQ(CalcKeyModifier(), kModLower);
  ASSERT_TRUE(CalcPress("log"));
  EXPECT_EQ(CalcRow(4), "b") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(CheckShown(87, "match"));
  int col = 0, row = 0;
  CalcCursor(&col, &row);
  EXPECT_EQ(col, 7) << CalcScreenText();  // the b after "bBlog "
  ASSERT_TRUE(CalcPress("EXIT F3 DEL ALPHA F5 F5 log"));
  EXPECT_EQ(CalcRow(4), "B") << CalcScreenText();
}

TEST_F(ProgMenus, BaseNSearchPageOffersTheSymbols) {
  ASSERT_TRUE(NewProgramByKeys("H", true));
  ASSERT_TRUE(CalcPress("F3"));
  EXPECT_TRUE(CalcScreenHas("Search For Text")) << CalcScreenText();
  EXPECT_TRUE(CheckShown(88, "SRC"));
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(CheckShown(21, "SRC SYBL"));
  ASSERT_TRUE(CalcPress("F4 EXIT"));  // * into the search text, back to the search page
  EXPECT_TRUE(CheckShown(88, "SRC SYBL EXIT"));
  EXPECT_EQ(CalcRow(4), "*") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CheckShown(52, "back in the editor"));
}

// The keys whose labels are icons rather than words show their pictures:
// the marks of MARK, the sum display of the setting commands and the polar
// form of CPLX.
TEST_F(ProgMenus, IconLabelsShowTheirPictures) {
  // The dots of F-key k's label, '#' set.
  auto dots = [](int k) {
    std::vector<std::string> rows;
    for (int y = 0; y < 8; ++y) {
      std::string line;
      for (int x = 0; x < 21; ++x) line += CalcDot(k * 21 + 2 + x, 56 + y) ? '#' : '.';
      rows.push_back(line);
    }
    return rows;
  };
  const std::vector<std::string> blank(8, std::string(21, '.'));
  const std::vector<std::string> square = {
      "####################.", "########...#########.", "########.#.#########.", "########.#.#########.",
      "########.#.#########.", "########...#########.", "####################.", "####################.",
  };
  const std::vector<std::string> cross = {
      "####################.", "####################.", "########.#.#########.", "#########.##########.",
      "########.#.#########.", "####################.", "####################.", "####################.",
  };
  const std::vector<std::string> dot = {
      "####################.", "####################.", "####################.", "#########.##########.",
      "####################.", "####################.", "####################.", "####################.",
  };
  const std::vector<std::string> sumDisplay = {
      "####################.", "##...#..###..#..####.", "##.###.#.#.###.#.###.", "###.##.#.##.##..####.",
      "##.###.#.###.#.#####.", "##...#..##..##.#####.", "####################.", "####################.",
  };
  const std::vector<std::string> polar = {
      "####################.", "##########.##.######.", "####.#.##.##.#.#####.", "####..##.###...#####.",
      "####.###...#.#.#####.", "####.########.######.", "####################.", "####################.",
  };
  struct Case {
    const char *keys;  // from the editor's root
    u32 page;
    int key;
    const std::vector<std::string> *picture;
    u32 token;  // what the key types, 0 for a page key
  } cases[] = {
      {"F4 F1 F4", 38, 0, &square, 0xF74D},
      {"F4 F1 F4", 38, 1, &cross, 0xF74E},
      {"F4 F1 F4", 38, 2, &dot, 0xF74F},
      {"F4 F1 F4", 38, 3, &blank, 0},
      {"SHIFT MENU F6 F6 F6", 60, 1, &sumDisplay, 0},
      {"SHIFT MENU F6 F6 F6 F4", 84, 2, &polar, 0xF90A},
  };
  ASSERT_TRUE(NewProgramByKeys("P", false));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(CalcPress(c.keys));
    ASSERT_EQ(FkeyCurrentMenu(), c.page);
    EXPECT_EQ(dots(c.key), *c.picture) << CalcScreenPicture();
    if (c.token) {
      ASSERT_TRUE(CalcPress("F" + std::to_string(c.key + 1)));
      EXPECT_EQ(ProgramText("P"), TokenBytes(c.token));
      ASSERT_TRUE(CalcPress("DEL"));
    }
    while (FkeyCurrentMenu() != 20) ASSERT_TRUE(CalcPress("EXIT"));
  }
}

}  // namespace
