// SET UP as a user meets it: a fresh calculator's settings, the reset in
// SYSTEM, and each application's SET UP list opened with SHIFT MENU.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/harness.h"
#include "ui/setup.h"

namespace {

class SetupSystem : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
  // Opens the application under `key` of the main menu.
  static testing::AssertionResult Open(const std::string &key, const char *title) {
    testing::AssertionResult r = CalcPress("MENU " + key);
    if (!r) return r;
    if (CalcTitle() != title) return testing::AssertionFailure() << "title " << CalcTitle();
    return testing::AssertionSuccess();
  }
  // The SET UP row drawn reversed (the selected one), 0 when none is.
  static int SelectedRow() {
    for (int r = 1; r <= 7; ++r)
      if (CalcDot(125, (r - 1) * 8 + 7)) return r;
    return 0;
  }
  // Moves the SET UP screen's cursor to the row named `name`: to the top
  // first, then down until it is selected.
  static testing::AssertionResult Select(const std::string &name) {
    for (int i = 0; i < 30 && SelectedRow() != 1; ++i) {
      testing::AssertionResult r = CalcPress("UP");
      if (!r) return r;
    }
    for (int i = 0; i < 30; ++i) {
      const int row = SelectedRow();
      if (row != 0 && CalcRow(row).rfind(name + " ", 0) == 0) return testing::AssertionSuccess();
      if (row != 0 && CalcRow(row).rfind(name + ":", 0) == 0) return testing::AssertionSuccess();
      testing::AssertionResult r = CalcPress("DOWN");
      if (!r) return r;
    }
    return testing::AssertionFailure() << "no row " << name << "\n" << CalcScreenText();
  }
  // The value shown on the selected row (after its ':').
  static std::string SelectedValue() {
    const std::string row = CalcRow(SelectedRow());
    const std::string::size_type colon = row.find(':');
    return colon == std::string::npos ? "" : row.substr(colon + 1);
  }
  // Every SET UP item a user sets holds its fresh value; the harness runs
  // with linear input, and the working bytes are the system's own.
  static void ExpectDefaults(const char *when) {
    SCOPED_TRACE(when);
    for (u8 n = 0; n < kSetupItemCount; ++n) {
      if (n == kSetupInputMode || n == kSetupKeyModifier || n == kSetupEvalFlags || n == kSetupDisplayState ||
          (n >= kSetupRandomState && n <= kSetupEngShown2 + 1) || n == kSetupProgLevel || n == kSetupGraphVars) {
        continue;
      }
      EXPECT_EQ(SetupGetItem(n), SetupDefault(n)) << "item " << int{n};
    }
  }
};

// A fresh calculator: Derivative, Grid, Label and Simul Graph off, Payment
// End, Coord and Axes on. A user changes the angle in RUN-MAT and the
// payment in FINANCE; SYSTEM's SET UP reset gives the fresh values back.
TEST_F(SetupSystem, FreshValuesAndTheResetInSystem) {
  ExpectDefaults("fresh start");
  const struct {
    u8 item;
    u8 value;
  } kFresh[] = {{kSetupDerivative, 1}, {kSetupGrid, 1},  {kSetupLabel, 1}, {kSetupSimulGraph, 1},
                {kSetupPayment, 1},    {kSetupCoord, 0}, {kSetupAxes, 0}};
  for (const auto &f : kFresh) EXPECT_EQ(SetupGetItem(f.item), f.value) << int{f.item};

  ASSERT_TRUE(Open("1", "@RUNMAT"));
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Angle"));
  EXPECT_EQ(SelectedValue(), "Deg");
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(SelectedValue(), "Rad");
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(Open("B", "@FINANCE"));
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(CalcRow(1), "Compound Interest:End") << CalcScreenText();
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Payment"));
  EXPECT_EQ(SelectedValue(), "End");
  ASSERT_TRUE(CalcPress("F1 EXIT"));
  EXPECT_EQ(CalcRow(1), "Compound Interest:Bgn") << CalcScreenText();

  // SYSTEM, F5 (Reset), F1 (Setup Data), F1 (Yes).
  ASSERT_TRUE(Open("E", "@SYSTEM"));
  ASSERT_TRUE(CalcPress("F5 F1 F1"));
  ASSERT_TRUE(CalcScreenHas("Reset!")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  ExpectDefaults("after the reset");
  ASSERT_TRUE(Open("B", "@FINANCE"));
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(CalcRow(1), "Compound Interest:End") << CalcScreenText();
}

// DYNA's list has Locus and Background; Background's Pict asks for the
// picture's number in a pop-up.
TEST_F(SetupSystem, DynaLocusAndBackgroundRows) {
  ASSERT_TRUE(Open("5", "@DYNA"));
  ASSERT_TRUE(CalcPress("SHIFT MENU"));
  ASSERT_TRUE(Select("Locus"));
  EXPECT_EQ(SelectedValue(), "On");
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_EQ(SelectedValue(), "Off");
  EXPECT_EQ(SetupGetItem(kSetupLocus), 1);
  ASSERT_TRUE(Select("Background"));
  EXPECT_EQ(SelectedValue(), "None");
  ASSERT_TRUE(CalcPress("F2"));
  EXPECT_TRUE(CalcScreenHas("Pict[1~20]:")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("4 EXE"));
  EXPECT_EQ(SelectedValue(), "Pict4");
  EXPECT_EQ(SetupGetItem(kSetupBackground), 4);
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcTitle(), "@DYNA");
  EXPECT_FALSE(CalcScreenHas("Background")) << CalcScreenText();
}

}  // namespace
