// E-activity as a user meets it: a new file made from the list, a text line
// and a calculation line typed and run, the file saved and opened again; the
// user's own memory untouched by it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/calc_ram.h"
#include "tests/system/key_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/keyrow.h"
#include "tests/support/screen_reader.h"
#include "storage/file.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/lcd_shadow.h"

namespace {

// Each case begins with no main memory, as when it runs alone.
class Eact : public CalcFreshBoot<::testing::Test> {
 protected:
  static std::string Screen() { return "\n" + CalcScreenPicture(); }
  // A text row of the document area (pixel rows 0-55) that starts at x 0 or
  // x 1 (the title line).
  static bool Shows(const std::string &text) {
    for (int y = 0; y <= 48; ++y)
      for (int x = 0; x <= 1; ++x)
        if (ScreenTextAt(x, y, static_cast<int>(text.size())) == text) return true;
    return false;
  }
  // Opens e-activity from the main menu and makes file AB with NEW.
  static testing::AssertionResult NewFileAB() {
    if (auto r = CalcPress("3"); !r) return r;
    if (CalcTitle() != "@EACT") return testing::AssertionFailure() << "title " << CalcTitle();
    if (auto r = CalcPress("F2"); !r) return r;
    if (auto r = CalcPostCodes({'A', 'B'}); !r) return r;
    return CalcPress("EXE");
  }
};

TEST_F(Eact, NewFileSavedAndOpenedAgainHasTheSameLines) {
  ASSERT_TRUE(NewFileAB());
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  // The empty text line under the title is edited at once.
  ASSERT_TRUE(CalcPostCodes({'H', 'I'}));
  // EXE opens a new text line below; F3 turns it into a calculation line.
  ASSERT_TRUE(CalcPress("EXE F3"));
  ASSERT_TRUE(CalcPress("1 + 2 EXE"));
  EXPECT_TRUE(Shows("HI")) << Screen();
  EXPECT_EQ(ScreenTextAt(122, 24, 1), "3") << Screen();
  // FILE, SAVE; then EXIT leaves without a question (nothing changed since).
  ASSERT_TRUE(CalcPress("F1 F1"));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcScreenHas("AB")) << Screen();
  EXPECT_FALSE(Shows("HI")) << Screen();
  // EXE opens the file the list stands on.
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  // The text line is edited at once: its cursor stands after "HI".
  EXPECT_EQ(ScreenTextAt(0, 8, 1), "H") << Screen();
  EXPECT_TRUE(Shows("1+2")) << Screen();
  EXPECT_EQ(ScreenTextAt(122, 24, 1), "3") << Screen();
}

// Saving many times (FILE, SAVE forty times on a calculation line) keeps
// the menus as they were: FILE and VARS and their sub-menus still open, no
// "Function Menu Stack Overflow!", and EXIT from a sub-menu stays in the
// editor.
TEST_F(Eact, SavingManyTimesKeepsTheMenus) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 1 EXE"));
  for (int save = 1; save <= 40; ++save) {
    ASSERT_TRUE(CalcPress("F1 F1")) << "save " << save;
    ASSERT_FALSE(CalcScreenHas("Overflow")) << "save " << save << Screen();
  }
  // FILE: SAVE, SV-AS, OPT, CAPA.
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcKeyRowShows({770, 946, 788, 46, 0, 0})) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcTitle(), "@EACT");
  // VARS: V-WIN, FACT, STAT ...; its V-WIN page: X, Y, T,θ.
  ASSERT_TRUE(CalcPress("VARS"));
  EXPECT_TRUE(CalcKeyRowShows({698, 565, 540, 541, 542, 6})) << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_FALSE(CalcScreenHas("Overflow")) << Screen();
  EXPECT_TRUE(CalcKeyRowShows({580, 581, 582, 583, 584, 585})) << Screen();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_EQ(CalcTitle(), "@EACT");
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
}

// The menu keys by the line: a result line takes no token and holds no
// text, so neither the catalog nor CLIP opens anything there; a strip holds
// no text, so CLIP opens nothing there (the catalog still opens); a
// calculation line opens both.
TEST_F(Eact, LinesOpenTheMenusTheyUse) {
  constexpr std::array<int, 6> kClipRow = {52, 105, -1, -1, -1, -1};
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPostCodes({'H', 'I'}));
  ASSERT_TRUE(CalcPress("EXE F3 1 + 2 EXE"));
  ASSERT_EQ(ScreenTextAt(122, 24, 1), "3") << Screen();
  const struct {
    const char *line;  // keys to the line
    bool catalog, clip;
  } kLines[] = {{"UP", false, false}, {"DOWN", true, true}, {"F2 EXE", true, false}};
  for (const auto &l : kLines) {
    SCOPED_TRACE(l.line);
    ASSERT_TRUE(CalcPress(l.line));
    const std::string line = CalcScreenPicture();
    ASSERT_TRUE(CalcPress("SHIFT 4"));
    EXPECT_EQ(CalcScreenHas("Catalog") || CalcScreenPicture() != line, l.catalog) << Screen();
    ASSERT_TRUE(CalcPress(l.catalog ? "EXIT" : ""));
    ASSERT_EQ(CalcScreenPicture(), line);
    ASSERT_TRUE(CalcPress("SHIFT 8"));
    if (l.clip) {
      EXPECT_TRUE(CalcKeyRowShows(kClipRow));
      ASSERT_TRUE(CalcPress("EXIT"));
    } else {
      EXPECT_EQ(CalcScreenPicture(), line);
    }
  }
}

// A storage that cannot be read has no file list to show: the box says so
// once, and EXIT from it leaves for the main menu (the box would otherwise
// come back at every EXIT, so that only MENU left).
TEST_F(Eact, AStorageThatCannotBeReadIsLeftByExitFromItsBox) {
  CalcStorageUnreadable();
  ASSERT_TRUE(CalcPress("3"));
  EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_FALSE(CalcScreenHas("Memory ERROR")) << Screen();
  EXPECT_TRUE(CalcMainMenuShown()) << Screen();
  // The main menu takes its keys: RUN-MAT opens.
  ASSERT_TRUE(CalcPress("1"));
  EXPECT_EQ(CalcTitle(), "@RUNMAT");
}

TEST_F(Eact, LeavingWithChangesAsksAndNoKeepsTheFileAsItWas) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 7 EXE"));
  ASSERT_TRUE(CalcPress("F1 F1"));  // saved with 7
  ASSERT_TRUE(CalcPress("UP UP AC 8 EXE"));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcScreenHas("Save this file?")) << Screen();
  // AC cancels: still in the editor.
  ASSERT_TRUE(CalcPress("AC"));
  EXPECT_FALSE(CalcScreenHas("Save this file?")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT F6"));  // No
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(ScreenTextAt(122, 16, 1), "7") << Screen();
}

// A list holding a complex number on a calculation line is a result like
// any other: the editor stays on the document with its lines, and leaving
// asks to save it; saved and opened again, the lines and the list are there.
TEST_F(Eact, AComplexListOnALineKeepsTheDocument) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 1 + 1 EXE"));
  ASSERT_TRUE(CalcPress("SHIFT * 1 + SHIFT 0 , 1 SHIFT / EXE"));
  EXPECT_EQ(CalcTitle(), "@EACT");
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  EXPECT_TRUE(Shows("1+1")) << Screen();
  EXPECT_EQ(ScreenTextAt(122, 16, 1), "2") << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcScreenHas("Save this file?")) << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  EXPECT_TRUE(Shows("1+1")) << Screen();
  EXPECT_EQ(ScreenTextAt(122, 16, 1), "2") << Screen();
  EXPECT_TRUE(CalcScreenHas("1+\U0001D456,1")) << Screen();
}

TEST_F(Eact, SaveAsOntoAnExistingNameAsks) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 5 EXE F1 F1"));  // AB saved
  // SV-AS under CD, then SV-AS onto AB: asked, and F6 keeps CD.
  ASSERT_TRUE(CalcPress("F1 F2"));
  ASSERT_TRUE(CalcPostCodes({'C', 'D'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(Shows("======CD      =======")) << Screen();
  ASSERT_TRUE(CalcPress("F1 F2"));
  ASSERT_TRUE(CalcPostCodes({'A', 'B'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(CalcScreenHas("[AB      ]")) << Screen();
  EXPECT_TRUE(CalcScreenHas("Overwrite OK?")) << Screen();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_TRUE(Shows("======CD      =======")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  // The list stands on CD, AB above it.
  EXPECT_TRUE(CalcScreenHas("CD")) << Screen();
  ASSERT_TRUE(CalcPress("UP"));
  EXPECT_TRUE(CalcScreenHas("AB")) << Screen();
}

// The list opened again after SV-AS stands on the new file with the files
// above it still in sight: the short list shows from its first entry.
TEST_F(Eact, ListAfterSaveAsKeepsTheFilesAboveInSight) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 5 EXE F1 F1"));  // AB saved
  ASSERT_TRUE(CalcPress("F1 F2"));
  ASSERT_TRUE(CalcPostCodes({'C', 'D'}));
  ASSERT_TRUE(CalcPress("EXE EXIT"));
  EXPECT_TRUE(CalcScreenHas("AB")) << Screen();
  EXPECT_TRUE(CalcScreenHas("CD")) << Screen();
  // The cursor is on CD: UP reaches AB, and both stay shown.
  ASSERT_TRUE(CalcPress("UP"));
  EXPECT_TRUE(CalcScreenHas("AB")) << Screen();
  EXPECT_TRUE(CalcScreenHas("CD")) << Screen();
}

// Yes to the question replaces the file, and the question's look at the
// old file leaves it closed: it opens again (an open file could not be
// replaced or opened a second time).
TEST_F(Eact, SaveAsOntoAnExistingNameWithYesReplacesIt) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 5 EXE F1 F1"));  // AB saved with 5
  ASSERT_TRUE(CalcPress("F1 F2"));
  ASSERT_TRUE(CalcPostCodes({'C', 'D'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress("UP UP AC 8 EXE"));
  ASSERT_TRUE(CalcPress("F1 F2"));
  ASSERT_TRUE(CalcPostCodes({'A', 'B'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcScreenHas("Overwrite OK?")) << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  const std::string path = "\\\\fls0\\AB.EAC";
  std::vector<u16> wide(path.begin(), path.end());
  wide.push_back(0);
  const i32 h = FileOpen(wide.data());
  EXPECT_GE(h, 0) << "AB.EAC left open";
  if (h >= 0) FileClose(h);
  // Nothing changed since the save: EXIT goes to the list without asking.
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_FALSE(CalcScreenHas("Save this file?")) << Screen();
  // The list: AB on row 2, CD on row 3; the cursor goes to AB.
  ASSERT_EQ(CalcRow(2).substr(0, 3), " AB") << CalcScreenText();
  if (ScreenRowReversed(2)[1] != 'R') {
    ASSERT_TRUE(CalcPress("UP"));
  }
  ASSERT_EQ(ScreenRowReversed(2)[1], 'R') << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  EXPECT_EQ(ScreenTextAt(122, 16, 1), "8") << Screen();
}

// The name box of SV-AS opens no menu of the editor behind it: OPTN, VARS,
// the catalog and SHIFT VARS (ALPHA first leaves the alpha lock) leave the
// box and its row as they were, and the name typed after them is taken.
TEST_F(Eact, SaveAsNameBoxOpensNoMenu) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F1 F2"));
  ASSERT_TRUE(CalcScreenHas("e-Activity Name")) << Screen();
  ASSERT_TRUE(CalcPress("ALPHA"));
  const std::string box = CalcScreenPicture();
  for (const char *keys : {"OPTN", "VARS", "SHIFT 4", "SHIFT VARS"}) {
    ASSERT_TRUE(CalcPress(keys));
    EXPECT_EQ(CalcScreenPicture(), box) << keys;
    EXPECT_TRUE(CalcKeyRowShows({398, 400, 0, 0, 0, 0})) << keys;
  }
  ASSERT_TRUE(CalcPostCodes({'C', 'D'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(Shows("======CD      =======")) << Screen();
}

// SHIFT -> (the strip switch) in the SV-AS name box, after a strip ran:
// the box takes neither key, however often they come, and the alpha lock
// stays on capitals: the -> key alone then types L.
TEST_F(Eact, ShiftArrowInTheSaveAsNameBoxTypesNothing) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@STAT");
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(CalcPress("F1 F2"));
  ASSERT_TRUE(CalcScreenHas("e-Activity Name")) << Screen();
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(CalcPress("SHIFT ->"));
    EXPECT_EQ(CalcRow(2), "[        ]") << "SHIFT -> " << i << Screen();
  }
  ASSERT_TRUE(CalcPress("->"));
  EXPECT_EQ(CalcRow(2), "[L       ]") << Screen();
  ASSERT_TRUE(CalcPress("SHIFT -> EXE"));
  EXPECT_TRUE(Shows("======L       =======")) << Screen();
}

TEST_F(Eact, UserVariablesStayAsideWhileEactivityRuns) {
  ASSERT_TRUE(CalcPress("1"));  // RUN-MAT, linear
  ASSERT_TRUE(CalcPress("5 -> A EXE"));
  ASSERT_TRUE(CalcPress("MENU"));
  ASSERT_TRUE(NewFileAB());
  // The e-activity's own memory: A is 0 there.
  ASSERT_TRUE(CalcPress("F3 A EXE"));
  EXPECT_EQ(ScreenTextAt(122, 16, 1), "0") << Screen();
  ASSERT_TRUE(CalcPress("MENU 1"));
  EXPECT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("AC A EXE"));
  EXPECT_TRUE(CalcScreenHas("5")) << Screen();
}

// A RUN-MAT strip: its document lives in the strip, comes back when the
// user switches to it again, and travels in the file.
TEST_F(Eact, RunMatStripKeepsItsLinesAcrossSwitchesSaveAndReopen) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2"));  // STRP: the application list
  EXPECT_TRUE(CalcScreenHas("Run")) << Screen();
  ASSERT_TRUE(CalcPress("EXE"));  // the first row, Run
  ASSERT_TRUE(CalcPress("EXE"));  // runs the strip
  EXPECT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("1 + 2 EXE"));
  EXPECT_TRUE(Shows("1+2")) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT ->"));  // back to the editor
  EXPECT_EQ(CalcTitle(), "@EACT");
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  EXPECT_FALSE(Shows("1+2")) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT ->"));  // to the strip again: as it was left
  EXPECT_EQ(CalcTitle(), "@RUNMAT");
  EXPECT_TRUE(Shows("1+2")) << Screen();
  ASSERT_TRUE(CalcPress("4 EXE"));
  EXPECT_TRUE(Shows("4")) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  // FILE, SAVE on a strip line; leave and open the file again.
  ASSERT_TRUE(CalcPress("F1 F1 EXIT"));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  ASSERT_TRUE(CalcPress("EXE"));  // the strip, started afresh on its data
  EXPECT_EQ(CalcTitle(), "@RUNMAT");
  EXPECT_TRUE(Shows("1+2")) << Screen();
  EXPECT_TRUE(Shows("4")) << Screen();
}

// A Base-N mode chosen in a Run strip's SET UP is the strip's: back in the
// document, its lines compute as before the visit (10÷4 is 2.5, the
// result above too), and the strip computes in its mode when entered again.
TEST_F(Eact, ABaseNModeChosenInARunStripStaysWithTheStrip) {
  const struct {
    const char *mode_key;  // on SET UP's Mode row
    const char *in_strip;  // 10÷4 in the strip
  } cases[] = {{"F2", "2"}, {"F3", "00000004"}};
  const auto two_and_a_half = [] {
    int rows = 0;
    for (int y = 0; y <= 48; ++y) rows += ScreenTextAt(110, y, 3) == "2.5";
    return rows;
  };
  ASSERT_TRUE(CalcPress("3"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode_key);
    ASSERT_TRUE(CalcPress("F2"));
    ASSERT_TRUE(CalcPostCodes({'A', 'B'}));
    ASSERT_TRUE(CalcPress("EXE F3 1 0 / 4 EXE"));
    ASSERT_EQ(two_and_a_half(), 1) << Screen();
    ASSERT_TRUE(CalcPress("F2 EXE EXE"));  // a Run strip, run
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    ASSERT_TRUE(CalcSetupChoose("Mode", c.mode_key));
    ASSERT_TRUE(CalcPress("SHIFT ->"));
    ASSERT_EQ(CalcTitle(), "@EACT");
    EXPECT_EQ(two_and_a_half(), 1) << Screen();
    ASSERT_TRUE(CalcPress("DOWN 1 0 / 4 EXE"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
    EXPECT_EQ(two_and_a_half(), 2) << Screen();
    // The strip again: in its mode.
    ASSERT_TRUE(CalcPress("SHIFT ->"));
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
    ASSERT_TRUE(CalcPress("1 0 / 4 EXE"));
    const std::string shown = std::string(21 - std::string(c.in_strip).size(), ' ') + c.in_strip;
    bool right = false;
    for (int row = 1; row <= 7; ++row) right = right || CalcRow(row) == shown;
    EXPECT_TRUE(right) << Screen();
    // Back, and out without saving.
    ASSERT_TRUE(CalcPress("SHIFT ->"));
    EXPECT_EQ(two_and_a_half(), 2) << Screen();
    ASSERT_TRUE(CalcPress("EXIT F6"));
    ASSERT_FALSE(CalcScreenHas("Save this file?")) << Screen();
  }
}

// The text strip: "Notes" in the application list, a text document of its
// own that comes back when the user switches to it again.
TEST_F(Eact, TextStripKeepsItsText) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 UP UP UP UP UP UP UP"));  // wraps round to row 11
  EXPECT_TRUE(CalcScreenHas("Notes")) << Screen();
  ASSERT_TRUE(CalcPress("EXE EXE"));
  EXPECT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(CalcPostCodes({'N', 'O', 'T', 'E'}));
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_FALSE(Shows("NOTE")) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_EQ(ScreenTextAt(0, 0, 3), "NOT") << Screen();
}

// EXE inside a text line splits it; DEL at the start of the second part
// joins them again with the cursor at the joint.
TEST_F(Eact, TextLinesSplitAndJoin) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPostCodes({'A', 'B', 'C', 'D'}));
  ASSERT_TRUE(CalcPress("LEFT LEFT EXE"));
  EXPECT_EQ(ScreenTextAt(0, 8, 2), "AB") << Screen();
  EXPECT_EQ(ScreenTextAt(6, 16, 1), "D") << Screen();  // the cursor stands before C
  ASSERT_TRUE(CalcPress("DEL"));
  ASSERT_TRUE(CalcPostCodes({'X'}));
  // AB, X typed at the joint, the cursor after it, then CD.
  EXPECT_EQ(ScreenTextAt(0, 8, 2), "AB") << Screen();
  EXPECT_EQ(ScreenTextAt(18, 8, 2), "CD") << Screen();
  EXPECT_EQ(ScreenTextAt(0, 16, 1), "") << Screen();
}

// An e-activity too large for a file: SAVE shows why and the editor stays;
// Yes on the leave question fails the same way and the editor stays with
// the edits, where leaving would lose them.
TEST_F(Eact, AFailedSaveKeepsTheEditorOpen) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3"));
  // Seq(X,X,1,999,1)->List 1: a list kept three times (List 1, List Ans and
  // the result in the document), more than a file takes.
  ASSERT_TRUE(CalcPostCodes({0x7F2C, 'X', ',', 'X', ',', '1', ',', '9', '9', '9', ',', '1', ')', 0x0E, 0x7F51, '1'}));
  ASSERT_TRUE(CalcPress("EXE"));  // the list viewer shows the long list
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT F1 F1"));
  EXPECT_TRUE(CalcScreenHas("Data Too Large")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcScreenHas("Save this file?")) << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_TRUE(CalcScreenHas("Data Too Large")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  EXPECT_FALSE(CalcScreenHas("e-Act List")) << Screen();
}

// A SAVE that cannot write the new file whole (the storage has no room for
// it beside the old one) shows Storage ERROR, keeps the saved file as it
// was and leaves nothing behind.
TEST_F(Eact, ASaveThatCannotBeWrittenKeepsTheSavedFile) {
  const auto wide = [](const std::string &text) {
    std::vector<u16> w(text.begin(), text.end());
    w.push_back(0);
    return w;
  };
  const std::vector<u16> path = wide("\\\\fls0\\AB.EAC"), device = wide("\\\\fls0");
  const auto file = [&] {
    std::vector<u8> b;
    const i32 h = FileOpen(path.data());
    if (h < 0) return b;
    b.resize(static_cast<size_t>(FileGetSize(h)));
    FileRead(h, b.data(), static_cast<i32>(b.size()), 0);
    FileClose(h);
    return b;
  };
  const auto room = [&] {
    u32 bytes = 0;
    FileGetFreeSpace(device.data(), &bytes);
    return bytes;
  };
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 5 EXE F1 F1"));  // AB saved with 5
  const std::vector<u8> saved = file();
  ASSERT_FALSE(saved.empty());
  // The line of 5 becomes Seq(X,X,1,150,1)->List 1: some 5 KB more (List
  // 1, List Ans and the result); the list viewer opens and EXIT closes it.
  ASSERT_TRUE(CalcPress("UP UP AC"));
  ASSERT_TRUE(CalcPostCodes({0x7F2C, 'X', ',', 'X', ',', '1', ',', '1', '5', '0', ',', '1', ')', 0x0E, 0x7F51, '1'}));
  ASSERT_TRUE(CalcPress("EXE EXIT"));
  ASSERT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
  // Filler files leave about 2 KB.
  std::vector<std::vector<u16>> fillers;
  for (int n = 0; n < 100 && room() > 2500; ++n) {
    fillers.push_back(wide("\\\\fls0\\FILL" + std::to_string(n) + ".BIN"));
    i32 size = static_cast<i32>(room() - 2000);
    while (size > 64 && FileCreate(fillers.back().data(), size) < 0) size /= 2;
  }
  const u32 left = room();
  ASSERT_LE(left, 2500u);
  ASSERT_TRUE(CalcPress("F1 F1"));
  EXPECT_TRUE(CalcScreenHas("Storage ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(file(), saved);
  EXPECT_EQ(room(), left);
}

// The file list left with MENU and opened again: the list of the first
// visit is not lost (the sanitizer build reports it as a leak when it is).
TEST_F(Eact, FileListLeftWithMenuOpensAgain) {
  for (int visit = 0; visit < 2; ++visit) {
    ASSERT_TRUE(CalcPress("3"));
    EXPECT_EQ(CalcTitle(), "@EACT");
    EXPECT_TRUE(CalcScreenHas("e-Act List")) << Screen();
    ASSERT_TRUE(CalcPress("MENU"));
    EXPECT_TRUE(CalcMainMenuShown()) << Screen();
  }
}

// CLIP, COPY on a text line, and PASTE on the next line gives the text
// again.
TEST_F(Eact, LineCopiedAndPasted) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPostCodes({'H', 'I'}));
  ASSERT_TRUE(CalcPress("SHIFT 8 F1"));
  ASSERT_TRUE(CalcPress("EXE SHIFT 9"));
  EXPECT_EQ(ScreenTextAt(0, 8, 1), "H") << Screen();
  EXPECT_EQ(ScreenTextAt(0, 16, 1), "H") << Screen();
}

// A calculation line holding only a list name shows that list, as the line
// that stored it showed it.
TEST_F(Eact, BareListNameShowsTheList) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3"));
  ASSERT_TRUE(CalcPostCodes({'{', '7', ',', '8', '}', kTokAssign, 0x7F51, '2'}));
  ASSERT_TRUE(CalcPress("EXE"));
  // The line below the result is a calculation line.
  ASSERT_TRUE(CalcPostCodes({0x7F51, '2'}));
  ASSERT_TRUE(CalcPress("EXE"));
  int line = -1;
  for (int y = 0; y <= 40 && line < 0; ++y)
    if (ScreenTextAt(0, y, 21) == "List 2") line = y;
  ASSERT_GE(line, 16) << Screen();
  const std::string shown = ScreenPictureRegion(64, line + 8, 64, 8);
  EXPECT_NE(shown.find('#'), std::string::npos) << Screen();
  EXPECT_EQ(shown, ScreenPictureRegion(64, line - 8, 64, 8)) << Screen();
}

// The m x n pop-up takes sizes 1 to 6: 7 meets Argument ERROR and the
// pop-up asks again.
TEST_F(Eact, MatrixSizeIsAskedAndChecked) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 F4 F1 F3"));  // CALC, math, MAT, m*n
  EXPECT_TRUE(CalcScreenHas("m  :")) << Screen();
  ASSERT_TRUE(CalcPress("7 EXE"));
  EXPECT_TRUE(CalcScreenHas("Argument ERROR")) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcScreenHas("m  :7")) << Screen();
  ASSERT_TRUE(CalcPress("1 DOWN 2 EXE"));
  EXPECT_FALSE(CalcScreenHas("m  :")) << Screen();
  // A 1 x 2 matrix typed into the template runs.
  ASSERT_TRUE(CalcPress("5 RIGHT 6 EXE"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  EXPECT_GE(ScreenTextAt(0, 8, 1).size(), 1u) << Screen();
}

// A strip is named after its application when it is made; typing on its
// bar edits the name in place (the cursor on the bar, at most 16 columns),
// EXE keeps it, EXIT leaves the name it had, and the name travels in the
// file.
TEST_F(Eact, StripNameEditedOnItsBar) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 EXE"));  // a Run strip on row 8, under the title
  EXPECT_EQ(ScreenTextAt(1, 10, 16), "Run") << Screen();
  const auto graph_cursor_x = [] {
    i32 x = -1, y = -1;
    ShellGetGraphCursorPos(&x, &y);
    EXPECT_EQ(y, 10);
    return ShellGetGraphCursorWord() != 0 ? x : -1;
  };
  // A typed character starts a new name; LEFT moves inside it.
  ASSERT_TRUE(CalcPostCodes({'M', 'Y'}));
  ASSERT_TRUE(CalcPress("LEFT"));
  ASSERT_TRUE(CalcPostCodes({'A'}));
  EXPECT_EQ(ScreenTextAt(1, 10, 16), "MAY") << Screen();
  EXPECT_EQ(graph_cursor_x(), 13);  // before the Y
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(ScreenTextAt(1, 10, 16), "Run") << Screen();
  EXPECT_EQ(ShellGetGraphCursorWord(), 0u);
  // RIGHT edits the name it has from its start; DEL removes before the
  // cursor; seventeen more characters: the bar takes sixteen columns.
  ASSERT_TRUE(CalcPress("RIGHT RIGHT DEL"));
  EXPECT_EQ(ScreenTextAt(1, 10, 16), "un") << Screen();
  ASSERT_TRUE(CalcPress("AC"));
  ASSERT_TRUE(CalcPostCodes({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q'}));
  EXPECT_EQ(ScreenTextAt(1, 10, 16), "ABCDEFGHIJKLMNOP") << Screen();
  EXPECT_EQ(graph_cursor_x(), 97);  // after the P: the Q was refused
  ASSERT_TRUE(CalcPress("AC"));
  ASSERT_TRUE(CalcPostCodes({'S', 'T', 'A', 'T'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(ScreenTextAt(1, 10, 16), "STAT") << Screen();
  // Saved, left and opened again: the strip keeps its name.
  ASSERT_TRUE(CalcPress("F1 F1 EXIT EXE"));
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  EXPECT_EQ(ScreenTextAt(1, 10, 16), "STAT") << Screen();
}

// LIST on a calculation line runs the statistics list editor on the
// e-activity's lists; EXIT comes back to the line, which reads them.
TEST_F(Eact, ListEditorFilledFromTheDocument) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 F6 F4"));  // CALC, next page, LIST
  EXPECT_FALSE(Shows("======AB      =======")) << Screen();
  ASSERT_TRUE(CalcPress("7 EXE 8 EXE EXIT"));
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  ASSERT_TRUE(CalcPostCodes({0x7F51, '1', '[', '2', ']'}));
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  EXPECT_EQ(ScreenTextAt(122, 16, 1), "8") << Screen();
}

// Opening with the storage memory nearly full asks first, full screen, with
// YES and NO as the function keys of the bottom row; NO stays on the list,
// YES opens the file.
TEST_F(Eact, NearlyFullStorageAsksBeforeOpening) {
  // The calculator waits for a key: the next key posted orders these writes
  // before its reads.
  static const u16 kDevice[] = {'f', 'l', 's', '0', 0};
  u16 filler[] = {'\\', '\\', 'f', 'l', 's', '0', '\\', 'F', 'I', 'L', 'L', '0', '.', 'B', 'I', 'N', 0};
  u32 free_bytes = 0;
  ASSERT_GE(FileGetFreeSpace(kDevice, &free_bytes), 0);
  while (free_bytes >= 65536u) {
    const u32 size = std::min<u32>(free_bytes - 40000, 32768);
    ASSERT_GE(FileCreate(filler, static_cast<i32>(size)), 0) << size;
    ++filler[11];
    ASSERT_GE(FileGetFreeSpace(kDevice, &free_bytes), 0);
  }
  ASSERT_TRUE(NewFileAB());
  EXPECT_TRUE(CalcScreenHas("nearly full")) << Screen();
  for (const auto &[key, icon] : {std::pair{0, 10}, std::pair{5, 41}}) {
    const u8 *bitmap = nullptr;
    ASSERT_EQ(FkeyIconBitmap(icon, &bitmap), 1u);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 21; ++c)
        ASSERT_EQ(CalcDot(key * 21 + 2 + c, 56 + r), ((bitmap[3 * r + c / 8] >> (7 - c % 8)) & 1) != 0)
            << "F" << key + 1 << " at " << c << "," << r << Screen();
  }
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_FALSE(CalcScreenHas("nearly full")) << Screen();
  EXPECT_FALSE(Shows("======AB      =======")) << Screen();
  ASSERT_TRUE(CalcPress("F2"));
  ASSERT_TRUE(CalcPostCodes({'A', 'B'}));
  ASSERT_TRUE(CalcPress("EXE F1"));
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
}

// The window's backup and restore in the main menu over a running
// e-activity act on the user's own memory (held aside), never on the
// e-activity's: the backup keeps the user's A, a restore brings it back,
// and the e-activity goes on with its own A.
TEST_F(Eact, BackupAndRestoreOverARunningEactivityKeepTheUsersMemory) {
  const std::string root = testing::TempDir() + "corvanta-eact-hostfiles-" + std::to_string(::getpid());
  std::filesystem::remove_all(root);
  FileSetHostRoot(root.c_str());
  const auto backup_key = [](u16 key) -> testing::AssertionResult {
    if (!CalcPost(-1, -1, key)) return testing::AssertionFailure() << "post";
    if (auto r = CalcWaitIdle(); !r) return r;
    if (!CalcScreenHas("Complete!")) return testing::AssertionFailure() << Screen();
    return CalcPress("EXIT");
  };
  ASSERT_TRUE(CalcPress("1 5 -> A EXE MENU"));
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 7 -> A EXE"));
  ASSERT_TRUE(CalcPress("MENU"));
  ASSERT_TRUE(CalcMainMenuShown());
  ASSERT_TRUE(backup_key(kKeyBackupMain));  // the user's memory: A is 5
  ASSERT_TRUE(CalcPress("1"));  // RUN-MAT: e-activity gives the memory back
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("AC A EXE"));
  EXPECT_TRUE(CalcScreenHas("5")) << Screen();
  ASSERT_TRUE(CalcPress("AC 9 -> A EXE MENU"));
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 A EXE"));
  EXPECT_EQ(ScreenTextAt(122, 16, 1), "0") << Screen();
  ASSERT_TRUE(CalcPress("MENU"));
  ASSERT_TRUE(backup_key(kKeyRestoreMain));  // into the memory held aside
  ASSERT_TRUE(CalcPress("3"));  // back to the e-activity, as it was
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  EXPECT_EQ(ScreenTextAt(122, 16, 1), "0") << Screen();
  ASSERT_TRUE(CalcPress("MENU 1"));
  CalcApplyInputMode();
  ASSERT_TRUE(CalcPress("AC A EXE"));
  EXPECT_TRUE(CalcScreenHas("5")) << Screen();
  EXPECT_FALSE(CalcScreenHas("9")) << Screen();
  std::filesystem::remove_all(root);
}

// The line after a result is an empty calculation line on which an
// operator typed first takes Ans (the result above), line after line; a
// line of text wants TEXT (F3) first.
TEST_F(Eact, AnOperatorTypedFirstUnderAResultTakesAns) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 2 EXE"));
  EXPECT_EQ(ScreenTextAt(122, 16, 1), "2") << Screen();
  struct Step {
    const char *keys;
    const char *line;
    const char *result;
  } steps[] = {
      {"+ 3 EXE", "Ans+3", "5"},
      {"* 3 EXE", "Ans×3", "15"},
      {"/ 5 EXE", "Ans÷5", "3"},
  };
  for (const Step &st : steps) {
    ASSERT_TRUE(CalcPress(st.keys));
    const int x = 128 - 6 * static_cast<int>(std::string(st.result).size());
    int y = -1;
    for (int row = 0; row <= 48 && y < 0; ++row)
      if (ScreenTextAt(0, row, 6) == st.line) y = row;
    ASSERT_GE(y, 0) << st.keys << Screen();
    EXPECT_EQ(ScreenTextAt(x, y + 8, static_cast<int>(std::string(st.result).size())), st.result)
        << st.keys << Screen();
  }
  // F3 on the empty calculation line makes it a text line: "+" is text.
  ASSERT_TRUE(CalcPress("F3 + EXE"));
  int y = -1;
  for (int row = 0; row <= 48 && y < 0; ++row)
    if (ScreenTextAt(0, row, 2) == "+") y = row;
  EXPECT_GE(y, 0) << Screen();
  EXPECT_FALSE(CalcScreenHas("Ans+")) << Screen();
}

// The name box of NEW, as the user name box of SYSTEM and the spreadsheet's
// name box: the cursor stands where the next character goes, inside the
// brackets, on the closing bracket once the name is full.
TEST_F(Eact, NameBoxCursorStandsWhereTheNextCharacterGoes) {
  const auto cursor_at = [](int column) -> testing::AssertionResult {
    int c = 0, r = 0;
    const bool on = CalcCursor(&c, &r);
    if (on && c == column && r == 2) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "cursor " << (on ? "at " : "off at ") << c << "," << r << " for "
                                       << column << ",2\n" << CalcScreenText();
  };
  struct Box {
    const char *open;
  } boxes[] = {{"3 F2"}, {"MENU E F4 F1"}, {"MENU F F1 F1"}};
  for (const Box &b : boxes) {
    ASSERT_TRUE(CalcPress(b.open));
    EXPECT_EQ(CalcRow(2), "[        ]") << b.open << Screen();
    EXPECT_TRUE(cursor_at(2)) << b.open;
    ASSERT_TRUE(CalcPostCodes({'A', 'B'}));
    EXPECT_EQ(CalcRow(2), "[AB      ]") << b.open << Screen();
    EXPECT_TRUE(cursor_at(4)) << b.open;
    ASSERT_TRUE(CalcPress("LEFT"));
    EXPECT_TRUE(cursor_at(3)) << b.open;
    ASSERT_TRUE(CalcPress("RIGHT"));
    ASSERT_TRUE(CalcPostCodes({'C', 'D', 'E', 'F', 'G', 'H'}));
    EXPECT_EQ(CalcRow(2), "[ABCDEFGH]") << b.open << Screen();
    EXPECT_TRUE(cursor_at(10)) << b.open;
    ASSERT_TRUE(CalcPress("EXIT"));
  }
}

// MENU leaves the editor without a question. While e-activity runs behind
// the main menu its memory stays as it is: e-ACT chosen again goes on with
// the unsaved lines. Another application chosen gives the user's own memory
// back in place of the e-activity's: the lines not saved go with it, the
// file keeps what SAVE wrote, and e-ACT starts again at its file list.
TEST_F(Eact, MenuLeavesWithoutAskingAndAnotherApplicationEndsTheUnsavedEdits) {
  ASSERT_TRUE(CalcPress("1 5 -> A EXE MENU"));
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F3 7 EXE F1 F1"));  // saved with 7
  ASSERT_TRUE(CalcPress("UP UP AC 8 EXE"));  // 8 not saved
  EXPECT_EQ(ScreenTextAt(122, 16, 1), "8") << Screen();
  ASSERT_TRUE(CalcPress("MENU"));
  EXPECT_TRUE(CalcMainMenuShown()) << Screen();
  ASSERT_TRUE(CalcPress("3"));
  EXPECT_EQ(CalcTitle(), "@EACT");
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  EXPECT_EQ(ScreenTextAt(122, 16, 1), "8") << Screen();
  // Another application: the user's memory, A is 5.
  ASSERT_TRUE(CalcPress("MENU 1"));
  EXPECT_EQ(CalcTitle(), "@RUNMAT");
  CalcApplyInputMode();
  ASSERT_TRUE(CalcPress("AC A EXE"));
  EXPECT_TRUE(CalcScreenHas("5")) << Screen();
  // Back to e-ACT: the list, and AB as saved.
  ASSERT_TRUE(CalcPress("MENU 3"));
  EXPECT_TRUE(CalcScreenHas("e-Act List")) << Screen();
  EXPECT_TRUE(CalcScreenHas("AB")) << Screen();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  EXPECT_EQ(ScreenTextAt(122, 16, 1), "7") << Screen();
  EXPECT_FALSE(CalcScreenHas("Save this file?")) << Screen();
  // The same from inside a strip: MENU there, another application, and the
  // user's memory is back.
  ASSERT_TRUE(CalcPress("UP UP F2 EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("9 -> A EXE MENU 1"));
  EXPECT_EQ(CalcTitle(), "@RUNMAT");
  CalcApplyInputMode();
  ASSERT_TRUE(CalcPress("AC A EXE"));
  EXPECT_TRUE(CalcScreenHas("5")) << Screen();
  EXPECT_FALSE(CalcScreenHas("9")) << Screen();
}

// After the file is closed the strip switch has no strip to enter: SHIFT ->
// on the file list stays there, and the strip's lines are as saved.
TEST_F(Eact, ClosedFileLeavesNoStripToSwitchTo) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 EXE EXE"));  // a Run strip, run
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("1 + 2 EXE SHIFT ->"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(CalcScreenHas("Save this file?")) << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  ASSERT_TRUE(CalcScreenHas("e-Act List")) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  EXPECT_TRUE(CalcScreenHas("e-Act List")) << Screen();
  EXPECT_FALSE(Shows("1+2")) << Screen();
  // AB opened again: its strip, run afresh, holds 1+2 and takes 5; the
  // switch goes back and forth between the two again.
  ASSERT_TRUE(CalcPress("EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  EXPECT_TRUE(Shows("1+2")) << Screen();
  ASSERT_TRUE(CalcPress("5 EXE SHIFT ->"));
  EXPECT_EQ(CalcTitle(), "@EACT");
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_EQ(CalcTitle(), "@RUNMAT");
  EXPECT_TRUE(Shows("1+2")) << Screen();
  EXPECT_TRUE(Shows("5")) << Screen();
}

// A strip deleted after its application ran: SHIFT -> has no strip to
// enter and the editor stays.
TEST_F(Eact, DeletedStripLeavesNoStripToSwitchTo) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 EXE EXE"));
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  ASSERT_TRUE(CalcPress("1 + 2 EXE SHIFT ->"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_EQ(ScreenTextAt(1, 10, 16), "Run") << Screen();
  ASSERT_TRUE(CalcPress("F6 F2"));  // DEL-L on the strip
  ASSERT_TRUE(CalcScreenHas("Delete Line?")) << Screen();
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_NE(ScreenTextAt(1, 10, 16), "Run") << Screen();
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_EQ(CalcTitle(), "@EACT");
  EXPECT_TRUE(Shows("======AB      =======")) << Screen();
  EXPECT_FALSE(Shows("1+2")) << Screen();
}

}  // namespace

namespace {

// SET UP in an e-activity lists what its calculation lines compute and draw
// by (not RUN-MAT's Input Mode and Mode: the lines are always in natural
// display, never Base-N), from a line and from the graph a line drew; in
// the text strip, which holds text alone, it opens nothing.
TEST_F(Eact, SetUpListsWhatTheLinesFollow) {
  const std::vector<std::string> kList = {"Frac Result", "Angle",      "Complex Mode", "Draw Type", "Simul Graph",
                                          "Derivative",  "Graph Func", "Coord",        "Sketch Line", "Background",
                                          "Grid",        "Axes",       "Label",        "Display"};
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("EXE F3"));  // a calculation line
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_EQ(CalcSetupRowNames(), kList);
  ASSERT_TRUE(CalcPress("EXIT"));
  // Angle Rad from the line's SET UP: cos 0.5 in radians.
  ASSERT_TRUE(CalcSetupChoose("Angle", "F2"));
  ASSERT_TRUE(CalcPress("cos . 5 EXE"));
  const std::string cos = "0.8775825619";  // right-aligned under its line
  bool shown = false;
  for (int y = 0; y <= 48; ++y) shown = shown || ScreenTextAt(128 - 6 * static_cast<int>(cos.size()), y, 12) == cos;
  EXPECT_TRUE(shown) << Screen();
  // A line that draws: its graph's SET UP is the same list.
  std::string graphY = "SHIFT 4 ab/c";  // the catalog's G
  for (int i = 0; i < CalcCatalogDownsTo("Graph Y="); ++i) graphY += " DOWN";
  ASSERT_TRUE(CalcPress(graphY + " EXE XtT ^2 EXE"));
  EXPECT_TRUE(CalcDot(74, 22)) << Screen();  // (1, 1) of Y = X²
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_EQ(CalcSetupRowNames(), kList);
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  // The text strip ("Notes", row 11 of the strip list).
  ASSERT_TRUE(CalcPress("F2 UP UP UP UP UP UP UP"));
  EXPECT_TRUE(CalcScreenHas("Notes")) << Screen();
  ASSERT_TRUE(CalcPress("EXE EXE"));
  ASSERT_TRUE(CalcPostCodes({'N', 'O'}));
  const std::string notes = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_EQ(CalcScreenPicture(), notes);
  ASSERT_TRUE(CalcPostCodes({'T', 'E'}));
  EXPECT_EQ(CalcRow(1), "NOTE") << Screen();
}

}  // namespace

namespace {

// The strip switch seen from the editor's side.
class EactStripSwitch : public Eact {};

// The editor's F-key row on a strip line (FILE, STRP, INS, CHAR, Aa, the
// next page).
constexpr std::array<int, 6> kStripLineRow = {947, 683, 948, 673, 775, 6};
// The row of a text line (FILE, STRP, TEXT, CHAR, Aa, the next page).
constexpr std::array<int, 6> kTextLineRow = {947, 683, 772, 673, 775, 6};

struct DrawnStrip {
  const char *name;
  const char *insert;  // from the strip list, after F2
  const char *use;     // in the strip's application: makes it draw
  const char *title;   // its application's folder
};

void PrintTo(const DrawnStrip &s, std::ostream *os) { *os << s.name << " strip"; }

class EactGraphStrip : public Eact, public testing::WithParamInterface<DrawnStrip> {
 protected:
  // A new file AB with the case's strip, entered and used until its
  // application has drawn; the picture it drew.
  testing::AssertionResult DrawInTheStrip(std::string *graph) {
    const DrawnStrip &s = GetParam();
    if (!NewFileAB()) return testing::AssertionFailure() << "no new file AB";
    if (!CalcPress(std::string("F2 ") + s.insert) || !CalcPress("EXE")) return testing::AssertionFailure() << "keys";
    if (CalcTitle() != s.title) return testing::AssertionFailure() << "in " << CalcTitle() << ", not " << s.title;
    if (!CalcPress(s.use)) return testing::AssertionFailure() << "keys";
    *graph = CalcScreenPicture();
    if (graph->find('#') == std::string::npos) return testing::AssertionFailure() << "nothing drawn";
    return testing::AssertionSuccess();
  }
};

// A strip whose application left a graph on the screen: back in the editor,
// every key redraws the document with its F-key row (DOWN to the next line,
// UP to the strip again, EXIT's question, and the same after FILE SAVE),
// never the strip's graph.
TEST_P(EactGraphStrip, EditorKeysRedrawTheDocumentNotTheStripsGraph) {
  const DrawnStrip &s = GetParam();
  std::string graph;
  ASSERT_TRUE(DrawInTheStrip(&graph));
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  const std::string strip_line = CalcScreenPicture();
  ASSERT_TRUE(Shows("======AB      =======")) << Screen();
  ASSERT_TRUE(CalcKeyRowShows(kStripLineRow));
  for (const char *save : {"", "F1 F1"}) {
    SCOPED_TRACE(save[0] != 0 ? "after FILE SAVE" : "before saving");
    if (save[0] != 0) {
      ASSERT_TRUE(CalcPress(save));
      EXPECT_EQ(CalcScreenPicture(), strip_line) << Screen();
    }
    ASSERT_TRUE(CalcPress("DOWN"));
    EXPECT_TRUE(Shows("======AB      =======")) << Screen();
    EXPECT_EQ(ScreenTextAt(1, 10, 16), s.name) << Screen();
    EXPECT_TRUE(CalcKeyRowShows(kTextLineRow));
    EXPECT_NE(CalcScreenPicture(), graph);
    ASSERT_TRUE(CalcPress("UP"));
    EXPECT_EQ(CalcScreenPicture(), strip_line) << Screen();
  }
  // The strip again: its graph as it was left, and its own bottom rows
  // put back when a row opened over them closes. Then the editor once
  // more, and EXIT (saved) leaves for the file list.
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  ASSERT_EQ(CalcTitle(), s.title);
  EXPECT_EQ(CalcScreenPicture(), graph) << Screen();
  ASSERT_TRUE(CalcPress("OPTN"));
  EXPECT_NE(CalcScreenPicture(), graph) << Screen();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcScreenPicture(), graph) << Screen();
  ASSERT_TRUE(CalcPress("SHIFT -> DOWN"));
  EXPECT_TRUE(CalcKeyRowShows(kTextLineRow));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(CalcScreenHas("e-Act List")) << Screen();
}

// Not saved: EXIT asks over the document, and AC (cancel) gives the
// document back as it was.
TEST_P(EactGraphStrip, LeaveQuestionShowsOverTheDocument) {
  std::string graph;
  ASSERT_TRUE(DrawInTheStrip(&graph));
  ASSERT_TRUE(CalcPress("SHIFT -> DOWN"));
  ASSERT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(Shows("======AB      =======")) << Screen();
  u8 text_line[1024];
  CalcReadVram(text_line);
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(CalcScreenHas("Save this file?")) << Screen();
  // The question's window leaves the top of the title line and the F-key
  // row as they were.
  EXPECT_EQ(ScreenPictureRegion(0, 0, 128, 3), ScreenPictureRegion(0, 0, 128, 3, text_line)) << Screen();
  EXPECT_EQ(ScreenPictureRegion(0, 56, 128, 8), ScreenPictureRegion(0, 56, 128, 8, text_line)) << Screen();
  EXPECT_TRUE(CalcKeyRowShows(kTextLineRow));
  ASSERT_TRUE(CalcPress("AC"));
  EXPECT_EQ(CalcScreenPicture(), ScreenPictureRegion(0, 0, 128, 64, text_line)) << Screen();
}

INSTANTIATE_TEST_SUITE_P(Strips, EactGraphStrip,
                         testing::Values(DrawnStrip{"Graph", "DOWN EXE", "", "@GRAPH"},
                                         // Y1 = X drawn from the function list.
                                         DrawnStrip{"Graph Editor", "DOWN DOWN EXE", "XtT EXE F6", "@GRAPH"},
                                         // List 1 and List 2 plotted with GRPH, GPH1.
                                         DrawnStrip{"List Editor", "DOWN DOWN DOWN DOWN DOWN DOWN DOWN EXE",
                                                    "1 EXE 2 EXE 3 EXE RIGHT 4 EXE 5 EXE 6 EXE F1 F1", "@STAT"}),
                         [](const testing::TestParamInfo<DrawnStrip> &info) {
                           std::string name = info.param.name;
                           std::erase(name, ' ');
                           return name;
                         });

// SHIFT -> before any strip has run has no strip to enter: the key goes on
// to the editor, where it does nothing, and the next key acts at once. On a
// strip line EXE runs the strip, whose name stays as it was.
TEST_F(EactStripSwitch, ShiftArrowBeforeAnyStripRanLosesNoKey) {
  ASSERT_TRUE(NewFileAB());
  ASSERT_TRUE(CalcPress("F2 EXE"));  // a Run strip, the current line
  ASSERT_EQ(CalcTitle(), "@EACT");
  const std::string strip_line = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_EQ(CalcTitle(), "@EACT");
  EXPECT_EQ(CalcScreenPicture(), strip_line) << Screen();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(CalcTitle(), "@RUNMAT") << Screen();
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_EQ(ScreenTextAt(1, 10, 16), "Run") << Screen();
}

// The same on the lines the editor edits: SHIFT -> types nothing there, and
// the keys after it go in as typed (an arrow typed first would leave the
// text line "->HI" and the calculation line a Syntax ERROR).
TEST_F(EactStripSwitch, ShiftArrowBeforeAnyStripRanTypesNothing) {
  ASSERT_TRUE(NewFileAB());  // a text line, edited
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  ASSERT_TRUE(CalcPostCodes({'H', 'I'}));
  EXPECT_EQ(ScreenTextAt(0, 8, 1), "H") << Screen();
  ASSERT_TRUE(CalcPress("EXE F3 SHIFT -> 1 + 2 EXE"));  // a calculation line below
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  EXPECT_EQ(ScreenTextAt(0, 16, 3), "1+2") << Screen();
  EXPECT_EQ(ScreenTextAt(122, 24, 1), "3") << Screen();
  // The arrow key alone still types the assignment arrow.
  ASSERT_TRUE(CalcPress("4 -> B EXE"));
  EXPECT_FALSE(CalcScreenHas("ERROR")) << Screen();
  EXPECT_EQ(ScreenTextAt(122, 40, 1), "4") << Screen();
}

}  // namespace
