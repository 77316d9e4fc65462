// Keys of the graph screen met by a user: PASTE of a formula, a web graph
// shown again, a trace that stays inside a function's own range, and the
// graph beside its table, whose rows the trace adds with EXE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/host.h"
#include "tests/system/graph_testapp.h"
#include "ui/keycodes.h"

namespace {

using gapp::GraphScreenTest;
using gapp::kSel;
using gapp::kY;
using gapp::MiniCell;
using gapp::MiniText;
using gapp::Rep;

using GraphKeys = gapp::GraphKeysTest;

// A formula copied on the PC comes onto the calculator's clipboard with the
// window's paste (on the list, which takes no paste itself); SHIFT 9 on the
// graph then draws it, and it stays part of the drawing.
TEST_F(GraphKeys, PasteDrawsTheClipboardFormulaAndKeepsIt) {
  Open({{kY, kSel, 2, "~X"}});
  ASSERT_TRUE(CalcPress("EXIT"));
  HostClipboardPut("X^2");
  ASSERT_TRUE(CalcPost(-1, -1, kKeyPaste));
  ASSERT_TRUE(CalcWaitIdle());
  ASSERT_TRUE(OnList()) << CalcScreenText();
  ASSERT_TRUE(CalcPress("F6"));
  EXPECT_FALSE(CalcDot(74, 22));  // (1, 1) is not on y = -x
  ASSERT_TRUE(CalcPress("SHIFT 9"));
  EXPECT_TRUE(CalcDot(74, 22)) << CalcScreenPicture();
  EXPECT_TRUE(CalcDot(54, 22));  // (-1, 1)
  // Kept with the drawing: a scroll draws it again, 12 dots to the left.
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_TRUE(CalcDot(62, 22)) << CalcScreenPicture();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(OnList()) << CalcScreenText();
}

TEST_F(GraphKeys, PasteWithAnEmptyClipboardDoesNothing) {
  Open({{kY, kSel, 2, "~X"}});
  const std::string before = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT 9"));
  EXPECT_EQ(CalcScreenPicture(), before);
}

// A web graph of an+1 = an/2 + 1 was the last drawn in the application's
// own folder, where G<->T shows it again (the stand-in for the list: no key
// leaves that record where RUN-MAT or a program reads it).
void WebDrawn() { GmemWriteGraphMode(kGrpWeb); }

// Shown again, the web keeps its trace: TRACE walks from (an Start, 0) to
// the curve and across to y = x. The formula is typed in RECUR first (TYPE
// an+1, the term keys), then the stand-in opened from the main menu.
TEST_F(GraphScreenTest, WebGraphShownAgainIsWalked) {
  gapp::Install({}, gapp::kRedisplay, {}, WebDrawn);
  CalcStart();
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("7"));
  ASSERT_EQ(CalcTitle(), "@RECUR");
  ASSERT_TRUE(CalcPress("F3 F2 F4 F2 / 2 + 1 EXE"));
  ASSERT_TRUE(CalcPress("MENU 4"));
  ASSERT_TRUE(CalcPress("F1"));
  EXPECT_EQ(MiniCell(1, 8), "X=0") << CalcScreenPicture();
  EXPECT_EQ(MiniCell(17, 8), "Y=0");
  ASSERT_TRUE(CalcPress("EXE EXE EXE"));
  EXPECT_EQ(MiniCell(1, 8), "X=1");
  EXPECT_EQ(MiniCell(17, 8), "Y=1.5");
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(gapp::Last().result, 0);
}

TEST_F(GraphKeys, TraceStaysInsideTheFunctionsRange) {
  Open({{kY, kSel, 2, "X^2,[~1,2]"}});
  ASSERT_TRUE(CalcPress("F1"));
  ASSERT_TRUE(CalcPress(Rep("RIGHT", 30)));
  EXPECT_EQ(MiniCell(1, 8), "X=2");
  EXPECT_EQ(MiniCell(17, 8), "Y=4");
  ASSERT_TRUE(CalcPress("LEFT"));
  EXPECT_EQ(MiniCell(1, 8), "X=1.9");
  ASSERT_TRUE(CalcPress(Rep("LEFT", 40)));
  EXPECT_EQ(MiniCell(1, 8), "X=-1");
  EXPECT_EQ(MiniCell(17, 8), "Y=1");
}

// Dual Screen "G to T": the graph on the left, its table on the right, empty
// until EXE of the trace adds the traced point as a row.
TEST_F(GraphKeys, TraceBesideTheTableAddsRowsWithExe) {
  Open({{kY, kSel, 2, "X^2"}}, kGraphDrawFuncs, {{kSetupDualScreen, 1}});
  ASSERT_TRUE(CalcPress("F1 RIGHT RIGHT EXE"));
  ASSERT_TRUE(CalcPress("RIGHT RIGHT EXE"));
  // Two rows: x two and four half-screen dots right of 0, and x^2.
  EXPECT_EQ(MiniText(72, 18, 97), "0.4064");
  EXPECT_EQ(MiniText(100, 18, 125), "0.1652");
  EXPECT_EQ(MiniText(100, 26, 125), "0.6608");
  // Left and drawn again: the graph and its table as they were.
  ASSERT_TRUE(CalcPress("EXIT EXIT"));
  EXPECT_TRUE(OnList()) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  EXPECT_EQ(MiniText(100, 26, 125), "0.6608") << CalcScreenPicture();
}

}  // namespace
