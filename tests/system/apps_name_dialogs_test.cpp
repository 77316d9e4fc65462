// Name dialogs set the alpha lock while a name is typed; however they end,
// by EXE, EXIT or an error box, the screen under them gets the keys back.
// PROG's (NEW, REN, SRC and the password asked by EDIT): SHIFT MENU opens
// SET UP and SHIFT EXIT turns the row back to the list's first page; the
// other applications' keep doing the same.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/harness.h"
#include "tests/system/key_fixture.h"

namespace {

// The function-key row: the screen's last eight dot lines.
std::string FkeyRow() { return CalcScreenPicture().substr(56 * 129); }

// The dialog's keys; then, when it ended on an error box, that box closed by
// EXIT and the keys `after` it.
testing::AssertionResult UseDialog(const char *keys, const char *box, const char *after) {
  testing::AssertionResult r = CalcKeys(keys);
  if (r && box) {
    if (!CalcScreenHas(box)) return testing::AssertionFailure() << "no " << box << "\n" << CalcScreenText();
    r = CalcPress("EXIT");
  }
  if (r && after) r = CalcKeys(after);
  return r;
}

struct DialogCase {
  const char *name;
  const char *keys;             // from the list: the dialog opened, used and ended
  const char *box = nullptr;    // an error box the keys end on, closed by EXIT
  const char *after = nullptr;  // keys after the box, back to the list
};
void PrintTo(const DialogCase &c, std::ostream *os) { *os << c.name; }

// Programs "AB" (no password) and "PW" (password "K") are on the list, "AB"
// selected.
const DialogCase kCases[] = {
    {"NewExe", "F3 =CD EXE EXIT"},  // a new program, its editor left by EXIT
    {"NewExit", "F3 =CD EXIT"},
    // An existing name: its password asked; a wrong one shows Mismatch.
    {"NewMismatch", "F3 =PW EXE =Z EXE", "Mismatch", "EXIT"},
    {"RenameExe", "F6 F2 =XY EXE"},
    {"RenameExit", "F6 F2 =XY EXIT"},
    {"RenameExists", "F6 F2 =PW EXE", "Already Exists"},
    {"SearchExe", "F6 F1 =P EXE"},
    {"SearchExit", "F6 F1 =P EXIT"},
    {"SearchNotFound", "F6 F1 =Q EXE", "Not Found"},
    {"PasswordExe", "DOWN F2 =K EXE EXIT"},  // the editor, left by EXIT
    {"PasswordExit", "DOWN F2 =K EXIT"},
    {"PasswordMismatch", "DOWN F2 =Z EXE", "Mismatch", "EXIT"},  // then given up
};

class ProgNameDialog : public CalcFreshBoot<testing::TestWithParam<DialogCase>> {
 protected:
  void SetUp() override {
    CalcFreshBoot::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(CalcPress("A"));
    ASSERT_EQ(CalcTitle(), "@PROG");
    // "PW" with the password "K", then "AB" without one.
    ASSERT_TRUE(CalcKeys("F3 =PW F5 =K EXE EXIT F3 =AB EXE EXIT"));
    ASSERT_EQ(CalcRow(1), "Program List");
    ASSERT_TRUE(CalcPress("SHIFT EXIT"));
    listRow_ = FkeyRow();
  }
  std::string listRow_;
};

TEST_P(ProgNameDialog, GivesTheKeysBack) {
  const DialogCase &c = GetParam();
  ASSERT_TRUE(UseDialog(c.keys, c.box, c.after));
  ASSERT_EQ(CalcRow(1), "Program List") << CalcScreenText();
  // The second page, then SHIFT+EXIT: the first page again.
  ASSERT_TRUE(CalcPress("F6 SHIFT EXIT"));
  EXPECT_EQ(FkeyRow(), listRow_) << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_TRUE(CalcScreenHas("Angle       :")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(1), "Program List") << CalcScreenText();
}

// The other applications' name dialogs already give the modifier back: so
// they stay. From the application's start: the dialog, a name, its end;
// then SHIFT MENU opens SET UP.
struct OtherCase {
  const char *name;
  const char *app;   // main-menu key
  const char *keys;  // as in the table above
  const char *box = nullptr;
  const char *after = nullptr;
};
void PrintTo(const OtherCase &c, std::ostream *os) { *os << c.name; }

const OtherCase kOthers[] = {
    {"EactNewExe", "3", "F2 =AB EXE"},  // the new file's editor
    {"SheetSaveAsExe", "F", "F1 F3 =AB EXE"},
    {"SheetSaveAsExit", "F", "F1 F3 =AB EXIT"},
    // Overwrite? EXIT goes back to the name, EXIT again leaves.
    {"SheetSaveAsExists", "F", "F1 F3 =AB EXE F1 F3 =AB EXE", "Already Exists", "EXIT"},
};

using OtherNameDialog = CalcFreshBoot<testing::TestWithParam<OtherCase>>;

TEST_P(OtherNameDialog, GivesTheKeysBack) {
  const OtherCase &c = GetParam();
  ASSERT_TRUE(CalcPress(c.app));
  ASSERT_TRUE(UseDialog(c.keys, c.box, c.after));
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  EXPECT_TRUE(CalcScreenHas("Angle")) << CalcScreenText();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, OtherNameDialog, testing::ValuesIn(kOthers),
                         [](const testing::TestParamInfo<OtherCase> &i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(Dialogs, ProgNameDialog, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DialogCase> &i) { return std::string(i.param.name); });

}  // namespace
