// Names as the user means them. A paste into a name box puts in what the
// box's keys could type: each character its name rule takes, the others
// (a line break, '_', a graph function, a small letter) dropped. A name
// holding a token ("A+B") shows the same on every screen that lists it:
// PROG's list, MEMORY's list of main memory, the storage file a copy
// makes of it and the question before a copy overwrites that file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/token_codes.h"
#include "tests/support/harness.h"
#include "tests/system/key_fixture.h"
#include "ui/keycodes.h"

namespace {

class NamePaste : public CalcFreshBoot<testing::Test> {};

std::string Screen() { return "\n" + CalcScreenText(); }

// The name on a list row: its text from the first character to the blanks
// before its ':' (a row without one: to its end).
std::string NameOnRow(const std::string &row) {
  const size_t first = row.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t end = row.find(':', first);
  if (end == std::string::npos) end = row.size();
  while (end > first && row[end - 1] == ' ') --end;
  return row.substr(first, end - first);
}

// The names listed on rows 2-7.
std::vector<std::string> ListedNames() {
  std::vector<std::string> names;
  for (int r = 2; r <= 7; ++r) {
    const std::string n = NameOnRow(CalcRow(r));
    if (!n.empty() && n.find("Bytes Free") == std::string::npos) names.push_back(n);
  }
  return names;
}

struct Box {
  const char *name;
  const char *open;   // from the main menu to the box
  const char *close;  // from the box, EXE given, to the list that shows the name
  bool tokens;        // the box's rule takes the operators and r, theta (PROG's)
};

const Box kBoxes[] = {
    {"PROG NEW", "A F3", "EXE EXIT", true},
    {"e-ACT NEW", "3 F2", "EXE F3 1 EXE F1 F1 EXIT", false},
    {"e-ACT SAVE AS", "3 F2 =DOC EXE F3 1 EXE F1 F2", "EXE EXIT", false},
    {"MEMORY MK-F", "D F2 F4", "EXE", false},
};

struct Pasted {
  const char *text;
  const char *prog;   // the name a box taking PROG's rule makes
  const char *other;  // the name the others make
};

const Pasted kPasted[] = {
    {"_WRITE_", "WRITE", "WRITE"},
    {"1\n2", "12", "12"},
    {"1\r\n2\r\n", "12", "12"},
    {"A+B", "A+B", "AB"},
    {"AY1B", "A1B", "A1B"},  // the graph function Y dropped, its number kept
    {"Xab", "X", "X"},
    {"[Q]", "[Q]", "[Q]"},
};

TEST_F(NamePaste, ABoxTakesFromAPasteWhatItsKeysCouldType) {
  const std::vector<u8> storage = CalcStorageBytes();
  for (const Box &box : kBoxes) {
    for (const Pasted &p : kPasted) {
      std::string shown_text = p.text;
      for (char &c : shown_text)
        if (c == '\n' || c == '\r') c = '|';
      SCOPED_TRACE(std::string(box.name) + ", pasted " + shown_text);
      ASSERT_TRUE(CalcPutStorageBytes(storage));
      ASSERT_TRUE(CalcOpenFresh(box.open)) << Screen();
      ASSERT_TRUE(CalcPastePc(p.text));
      ASSERT_TRUE(CalcKeys(box.close)) << Screen();
      const std::string expected = box.tokens ? p.prog : p.other;
      std::vector<std::string> names = ListedNames();
      std::string wanted = expected;
      if (std::string(box.name) == "MEMORY MK-F") wanted = "[" + expected + "]";
      bool found = false;
      for (const std::string &n : names) found = found || n == wanted;
      EXPECT_TRUE(found) << "no " << wanted << " listed" << Screen();
      if (!box.tokens && std::string(box.name) != "MEMORY MK-F") {
        const std::string path = "\\\\fls0\\" + expected + ".EAC";
        std::vector<u16> w(path.begin(), path.end());
        w.push_back(0);
        ASSERT_TRUE(CalcKeys("MENU"));
        EXPECT_FALSE(CalcStorageFile(w.data()).empty()) << path;
      }
      // Delete the program made, so that the next case's is the only one.
      if (box.tokens) {
        ASSERT_TRUE(CalcKeys("F5 F1"));
      }
      ASSERT_TRUE(CalcKeys("MENU"));
    }
  }
}

// Programs named by keys with the tokens a name may hold: PROG's list,
// MEMORY's list of the PROGRAM group and the file MEMORY's copy makes in the
// storage memory show one name.
TEST_F(NamePaste, ANameShowsTheSameOnEveryScreenThatListsIt) {
  const std::vector<std::vector<u16>> kNames = {
      {'A', kTokAdd, 'B'}, {'P', kTokSub, 'Q'},    {'X', kTokMul, 'Y'},
      {'M', kTokDiv, 'N'}, {'R', kTokVarR, '1'}, {'T', kTokTheta, '2'},
  };
  const std::vector<u8> storage = CalcStorageBytes();
  for (const auto &codes : kNames) {
    ASSERT_TRUE(CalcPutStorageBytes(storage));
    ASSERT_TRUE(CalcOpenFresh("A F3"));
    for (u16 c : codes) ASSERT_TRUE(CalcPostCodes({c}));
    ASSERT_TRUE(CalcKeys("EXE EXIT"));
    const std::vector<std::string> prog = ListedNames();
    ASSERT_EQ(prog.size(), 1u) << Screen();
    const std::string name = prog[0];
    SCOPED_TRACE(name);
    ASSERT_TRUE(CalcKeys("MENU D F1 F3 =PROGRAM EXE EXE"));
    const std::vector<std::string> memory = ListedNames();
    EXPECT_TRUE(memory.size() == 1 && memory[0] == name) << Screen();
    ASSERT_TRUE(CalcKeys("F1 F2 1 EXE EXIT EXIT EXIT F2"));
    const std::vector<std::string> files = ListedNames();
    EXPECT_TRUE(files.size() == 1 && files[0] == name + ".MCS") << Screen();
    // A second copy asks before it overwrites that file, naming it so.
    ASSERT_TRUE(CalcOpenFresh("D F1 F3 =PROGRAM EXE EXE F1 F2 1 EXE"));
    EXPECT_NE(CalcScreenText().find("[" + name + ".MCS"), std::string::npos) << Screen();
    ASSERT_TRUE(CalcKeys("F6 MENU"));
    ASSERT_TRUE(CalcOpenFresh("A F5 F1"));
    ASSERT_TRUE(CalcKeys("MENU"));
  }
}

}  // namespace
