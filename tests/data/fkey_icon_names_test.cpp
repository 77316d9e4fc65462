// The icon names of fkey_icon_codes.h: the generator run on small icon tables
// names each icon from its caption or its own name, and stops (as the build
// does) on a caption that leaves no name, a name given twice, a name the rule
// would derive anyway, or a second icon deriving a name another one takes;
// run on the real table with a line added, it keeps every name it gave.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "data/fkey_icon_codes.h"
#include "data/fkey_labels.h"
#include "tests/data/gen_run.h"

namespace {

// Runs the generator on an icon table of the given lines (with the real
// small font) in a directory of its own.
GenRun Generate(const std::string &table) {
  char dir[] = "/tmp/fkey_icon_names_XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir;
  std::ofstream(d + "/fkey_labels.txt", std::ios::binary) << table;
  std::ofstream(d + "/font_mini.txt", std::ios::binary) << ReadAll(std::string(CORVANTA_DATA_DIR) + "/font_mini.txt");
  const GenRun r = RunGenerator(CORVANTA_FKEY_GEN, d, d, "fkey_icon_codes.h");
  std::system(("rm -rf " + d).c_str());
  return r;
}

// An icon table the generator must refuse, and a part of its message.
struct Stop {
  const char *table;
  const char *error;
};

void ExpectStop(const Stop &c) {
  const GenRun r = Generate(c.table);
  EXPECT_NE(r.status, 0) << c.table;
  EXPECT_NE(r.errors.find(c.error), std::string::npos) << c.table << "\n" << r.errors;
}

TEST(FkeyIconNames, NamedFromCaptionsAndTheirOwnNames) {
  const GenRun r = Generate(
      "1 GRPH\n"
      "6 > More\n"
      "7 SRT-A\n"
      "9 DEL DELGrid\n"
      "56 DEL\n"
      "27 Box\n"
      "28 Box -\n"
      "33 X^2\n"
      "48 □ Square\n"
      "185 d/dx\n"
      "956 CELL↓\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  for (const char *line : {
           "inline constexpr i16 kIconGRPH = 1;  // \"GRPH\"",
           "inline constexpr i16 kIconMore = 6;  // \">\"",
           "inline constexpr i16 kIconSRTA = 7;  // \"SRT-A\"",
           // One caption on two icons: one takes the derived name, the
           // other is named in its line or has none.
           "inline constexpr i16 kIconDELGrid = 9;  // \"DEL\"",
           "inline constexpr i16 kIconDEL = 56;  // \"DEL\"",
           "inline constexpr i16 kIconXPow2 = 33;  // \"X^2\"",
           "inline constexpr i16 kIconBox = 27;  // \"Box\"",
           "inline constexpr i16 kIconSquare = 48;  // \"□\"",
           "inline constexpr i16 kIconDDx = 185;  // \"d/dx\"",
           "inline constexpr i16 kIconCELLDown = 956;  // \"CELL↓\"",
       })
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  EXPECT_EQ(r.output.find("= 28;"), std::string::npos) << r.output;
}

TEST(FkeyIconNames, StopsOnAMissingOrDuplicateName) {
  const Stop cases[] = {
      {"1 GRPH\n48 □\n", "fkey_labels.txt:2: icon 48 \"□\" needs a name: the character \"□\" has no word"},
      {"196 .,,,\n", "icon 196 \".,,,\" needs a name: no letter or word in it"},
      {"48 □ Box\n49 ・ Box\n", "fkey_labels.txt:2: icon 49 \"・\": the name Box is taken by icon 48"},
      {"27 Box\n48 □ Box\n", "icon 48 \"□\": the name Box is taken by icon 27"},
      {"5 DIST DIST\n", "its name DIST is the one the rule derives; leave it out"},
      {"6 > to-go\n", "its name \"to-go\" is no identifier"},
      {"9 DEL Del extra\n", "expected: number caption [name]"},
      // A caption taken, or one that derives a taken name ("p" and "P"): the
      // build stops at the later line, whichever number it has.
      {"10 YES\n962 YES\n", "fkey_labels.txt:2: icons 10 \"YES\", 962 \"YES\" all derive the name YES"},
      {"962 YES\n10 YES\n", "fkey_labels.txt:2: icons 10 \"YES\", 962 \"YES\" all derive the name YES"},
      {"224 P\n218 p\n", "icons 218 \"p\", 224 \"P\" all derive the name P"},
      {"9 DEL DELGrid\n56 DEL\n57 DEL\n", "icons 56 \"DEL\", 57 \"DEL\" all derive the name DEL"},
      {"56 DEL\n9 DEL DEL\n", "its name DEL is the one the rule derives; leave it out"},
  };
  for (const Stop &c : cases) ExpectStop(c);
}

// Every message names the line at fault: of two icons with one name the
// later line (the one a newcomer adds, whatever its number), and the
// "blank" or "picture" line that names an icon wrongly.
TEST(FkeyIconNames, EachStopNamesTheLineAtFault) {
  const Stop cases[] = {
      {"9 DEL DELGrid\n56 DEL\n0 DELGrid\n",
       "fkey_labels.txt:3: icon 0 \"DELGrid\": the name DELGrid is taken by icon 9 \"DEL\" (line 1)"},
      {"0 DELGrid\n56 DEL\n9 DEL DELGrid\n",
       "fkey_labels.txt:3: icon 9 \"DEL\": the name DELGrid is taken by icon 0 \"DELGrid\" (line 1)"},
      {"picture 5 r\xE2\x88\xA0\xCE\xB8\n1 GRPH\n", "fkey_labels.txt:1: picture: icon 5 has no caption"},
      {"1 GRPH\npicture 1 AB\npicture 1 CD\n", "fkey_labels.txt:3: picture: icon 1 has a picture already (line 2)"},
      {"1 GRPH\npicture 1 AB CD\n", "fkey_labels.txt:2: expected: picture number text"},
      {"1 GRPH\nblank 1 1014\n", "fkey_labels.txt:2: blank: \"1014\" is no icon number (0 to 1013)"},
      {"blank 1 x2 3\n1 GRPH\n3 TEST\n", "fkey_labels.txt:1: blank: \"x2\" is no icon number"},
      {"blank -1\n1 GRPH\n", "fkey_labels.txt:1: blank: \"-1\" is no icon number"},
      {"1 GRPH\n\nblank 2\n", "fkey_labels.txt:3: blank: icon 2 has no caption"},
      {"1 GRPH\nblank 1\nblank 1\n", "fkey_labels.txt:3: blank: icon 1 is listed blank already (line 2)"},
  };
  for (const Stop &c : cases) ExpectStop(c);
  // On the real table: a line added at its end whose caption derives a name
  // an old line gives is named, not the old line.
  const std::string table = ReadAll(std::string(CORVANTA_DATA_DIR) + "/fkey_labels.txt") + "\n";
  const int added_line = static_cast<int>(std::count(table.begin(), table.end(), '\n')) + 1;
  const GenRun r = Generate(table + "0 DELGrid\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.errors.find("fkey_labels.txt:" + std::to_string(added_line) +
                          ": icon 0 \"DELGrid\": the name DELGrid is taken by icon 9 \"DEL\""),
            std::string::npos)
      << r.errors;
}

// A malformed line stops the build with a message naming that line, not a
// line before or after it, and is never read as another icon: a number with
// letters or a base glued to it, a number past the last icon, a picture text
// or a caption wider than the box, a picture glyph the small font lacks.
TEST(FkeyIconNames, EachMalformedLineStopsAtItsOwnLine) {
  const Stop cases[] = {
      {"1 GRPH\n182a XX\n", "fkey_labels.txt:2: \"182a\" is no icon number"},
      {"1 GRPH\n0x10 XX\n", "fkey_labels.txt:2: \"0x10\" is no icon number"},
      {"1 GRPH\n-1 XX\n", "fkey_labels.txt:2: \"-1\" is no icon number"},
      {"1 GRPH\n3 TEST\n1014 X\n", "fkey_labels.txt:3: icon 1014 is out of range: the icons are 0 to 1013"},
      {"1 GRPH\n99999 X\n", "fkey_labels.txt:2: icon 99999 is out of range"},
      {"1 GRPH\n2\n", "fkey_labels.txt:2: expected: number caption [name]"},
      // U+2603, a snowman: no glyph of the small font.
      {"1 GRPH\npicture 1 A\xE2\x98\x83\n", "fkey_labels.txt:2: no small-font glyph for '\xE2\x98\x83'"},
      {"1 GR\xE2\x98\x83PH\n", "fkey_labels.txt:1: no small-font glyph for '\xE2\x98\x83'"},
      {"1 GRPH\n2 ABCDEFGHIJKLM\n", "fkey_labels.txt:2: \"ABCDEFGHIJKLM\" is 41 dots wide"},
      {"1 GRPH\n2 MMMMMMM\n", "fkey_labels.txt:2: \"MMMMMMM\" is"},
      {"1 GRPH\npicture 1 GRAPHICS\n", "fkey_labels.txt:2: \"GRAPHICS\" is"},
  };
  for (const Stop &c : cases) ExpectStop(c);
  // Text that fits with its characters touching is drawn whole.
  EXPECT_EQ(Generate("1 GRPH\n2 ABCDEF\n").status, 0);
}

// The names the pages use stand for the icons whose captions they are made
// from.
TEST(FkeyIconNames, TheBuiltTableNamesTheIconsOfItsCaptions) {
  const struct {
    i16 icon;
    const char *caption;
  } named[] = {{kIconMore, ">"},        {kIconXFact, "x!"},     {kIconTEST, "TEST"},
               {kIconXPow2, "X^2"},  {kIconDELGrid, "DEL"}, {kIconAAndB, "A&B"},
               {kIconNotEqual, "!="},   {kIconNotEqualCond, "!="}};
  for (const auto &n : named) {
    ASSERT_LT(n.icon, kFkeyIconCount);
    EXPECT_STREQ(kFkeyLabels[n.icon], n.caption) << n.icon;
  }
}

// A line added to the real table leaves every name as it was: named in the
// line, the new icon adds its name and nothing else changes; unnamed with a
// caption already taken, it stops the build with a message naming both
// icons.
TEST(FkeyIconNames, ALineAddedToTheRealTableRenamesNothing) {
  const std::string table = ReadAll(std::string(CORVANTA_DATA_DIR) + "/fkey_labels.txt");
  const GenRun before = Generate(table);
  ASSERT_EQ(before.status, 0) << before.errors;
  // An icon number the table leaves without a caption.
  int free_icon = -1;
  for (int n = kFkeyIconCount - 1; n > 0 && free_icon < 0; --n)
    if (kFkeyLabels[n][0] == 0) free_icon = n;
  ASSERT_GT(free_icon, 0);
  const std::string added = std::to_string(free_icon) + " YES";

  const GenRun named = Generate(table + "\n" + added + " YESAgain\n");
  ASSERT_EQ(named.status, 0) << named.errors;
  std::istringstream lines(before.output);
  for (std::string line; std::getline(lines, line);)
    EXPECT_NE(named.output.find(line + "\n"), std::string::npos) << line;
  EXPECT_NE(named.output.find("kIconYESAgain = " + std::to_string(free_icon) + ";"), std::string::npos);
  EXPECT_EQ(named.output.size(), before.output.size() + ("inline constexpr i16 kIconYESAgain = " +
                                                         std::to_string(free_icon) + ";  // \"YES\"\n").size());

  const GenRun unnamed = Generate(table + "\n" + added + "\n");
  EXPECT_NE(unnamed.status, 0);
  EXPECT_NE(unnamed.errors.find("icons 10 \"YES\", " + std::to_string(free_icon) + " \"YES\" all derive the name YES"),
            std::string::npos)
      << unnamed.errors;
}

}  // namespace
