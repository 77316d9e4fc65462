// CONICS as a user meets it: a form chosen from the list, its coefficients
// typed, the conic drawn, and its analyses read from the screen.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "graph_testapp.h"
#include "tests/support/harness.h"
#include "tests/support/key_screens.h"
#include "tests/support/keyrow.h"

namespace {

using gapp::MiniCell;

class ConicsSystem : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
    ASSERT_TRUE(CalcPress("8"));
    ASSERT_EQ(CalcTitle(), "@CONICS");
  }
};

TEST_F(ConicsSystem, ParabolaDrawnAndAnalysed) {
  EXPECT_EQ(CalcRow(1), "Select Equation") << CalcScreenText();
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN EXE"));
  EXPECT_EQ(CalcRow(1), "Y=AX\u00B2+BX+C") << CalcScreenText();
  ASSERT_TRUE(CalcPress("2 EXE (-) 4 EXE 1 EXE"));
  EXPECT_EQ(CalcRow(3), "A=2") << CalcScreenText();
  EXPECT_EQ(CalcRow(4), "B=\u22124");
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress("F5 F1"));  // G-SLV, FOCUS
  EXPECT_EQ(MiniCell(1, 8), "X=1");
  EXPECT_EQ(MiniCell(17, 8), "Y=-0.875");
  // The next analysis straight from a result.
  ASSERT_TRUE(CalcPress("F5 F2"));  // SYMMETRY: the line X = 1
  EXPECT_EQ(MiniCell(1, 8), "X=1");
  ASSERT_TRUE(CalcPress("F5 F6 F1"));  // X-ICPT, the one with the minus sign first
  EXPECT_EQ(MiniCell(1, 8), "X=0.2928932188");
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_EQ(MiniCell(1, 8), "X=1.707106781");
  ASSERT_TRUE(CalcPress("F5 F5"));  // LENGTH, stored in L
  EXPECT_EQ(MiniCell(1, 8), "L=0.5");
  // EXIT: back to the editor; A = 0 cannot be drawn.
  ASSERT_TRUE(CalcPress("EXIT"));
  ASSERT_TRUE(CalcPress("0 EXE EXE"));
  EXPECT_TRUE(CalcScreenHas("Ma ERROR")) << CalcScreenText();
}

TEST_F(ConicsSystem, CoefficientChangedElsewhereIsDrawnAgain) {
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN EXE 2 EXE (-) 4 EXE 1 EXE EXE"));
  // Y = 2X^2 - 4X + 1 at X = 0.5: Y = -0.5.
  EXPECT_TRUE(CalcDot(69, 37));
  // A = 3 stored in RUN-MAT, then the same form drawn again.
  ASSERT_TRUE(CalcPress("MENU 1"));
  ASSERT_TRUE(CalcPress("3 -> A EXE"));
  ASSERT_TRUE(CalcPress("MENU 8 DOWN DOWN DOWN EXE"));
  EXPECT_EQ(CalcRow(3), "A=3") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  // Y = 3X^2 - 4X + 1 at X = 0.5: Y = -0.25; the old curve is gone.
  EXPECT_FALSE(CalcDot(69, 37));
  EXPECT_TRUE(CalcDot(69, 35) || CalcDot(69, 34));
}

// The read-out of the graph screen's bottom line: "X=.. Y=.." for a point,
// "Y=.." for a line, "e=.." for a value, or "Not Found" for the error box.
std::string Readout() {
  if (CalcScreenHas("Not Found")) return "Not Found";
  const std::string left = MiniCell(1, 8), right = MiniCell(17, 8);
  return right.empty() ? left : left + " " + right;
}

// From the top of the form list: the form chosen, its coefficients typed
// in editor order, then DRAW (EXE).
testing::AssertionResult TypeAndDraw(int form, const std::vector<const char *> &coefs) {
  if (CalcRow(1) != "Select Equation") return testing::AssertionFailure() << "no form list:\n" << CalcScreenText();
  for (int i = 1; i < form; ++i) {
    if (auto r = CalcPress("DOWN"); !r) return r;
  }
  if (auto r = CalcPress("EXE"); !r) return r;
  for (const char *v : coefs) {
    if (auto r = CalcPress(std::string(v) + " EXE"); !r) return r;
  }
  return CalcPress("EXE");
}

// A read-out against the expected one; "Y=?" takes any Y: there the
// pointer stands over the Y read-out at the bottom of the screen.
bool Matches(const std::string &shown, const std::string &expected) {
  const size_t any = expected.find(" Y=?");
  if (any == std::string::npos) return shown == expected;
  return shown.substr(0, any) == expected.substr(0, any) && (shown.size() == any || shown[any] == ' ');
}

// The G-SLV row of a conic's family as its icons: the first page and the
// second behind F6 (">", icon 6); no second page for the circles.
struct SolveRow {
  std::array<int, 6> first;
  std::array<int, 6> second;
  bool turns;
};
const SolveRow kParabolaRow{{85, 86, 87, 88, 89, 6}, {92, 93, 273, 0, 0, 6}, true};
const SolveRow kCircleRow{{90, 91, 92, 93, 0, 0}, {}, false};
const SolveRow kEllipseRow{{85, 92, 93, 88, 90, 6}, {273, 0, 0, 0, 0, 6}, true};
const SolveRow kHyperbolaRow{{85, 92, 93, 88, 94, 6}, {90, 273, 0, 0, 0, 6}, true};

// Every form drawn from the keys a user types, its analyses opened from the
// SHIFT row's G-SLV (the family's row read against the icons, its second
// page behind F6), and each analysis read from the screen: the caption in
// the small font above the read-out at its column, and the read-out: the
// points in order (RIGHT steps on and wraps to the first), the lines, the
// values, and the intercepts that do not exist.
TEST_F(ConicsSystem, EveryFormAnalysedOnItsScreen) {
  struct Analysis {
    const char *keys;  // after SHIFT F5
    const char *caption;
    int column;
    std::vector<std::string> shown;
  };
  struct Case {
    int form;
    std::vector<const char *> coefs;
    const SolveRow *row;
    std::vector<Analysis> analyses;
  } cases[] = {
      {4, {"2", "(-) 4", "1"}, &kParabolaRow,
       {{"F4", "VERTEX", 27, {"X=1 Y=-1"}},
        {"F1", "FOCUS", 28, {"X=1 Y=-0.875"}},
        {"F2", "SYMMETRY", 23, {"X=1"}},
        {"F3", "DIRECTRIX", 24, {"Y=-1.125"}},
        {"F5", "LENGTH", 26, {"L=0.5"}},
        {"F6 F1", "X-ICPT", 27, {"X=0.2928932188 Y=0", "X=1.707106781 Y=0"}},
        {"F6 F2", "Y-ICPT", 27, {"X=0 Y=1"}},
        {"F6 F3", "ECCENTRICITY", 20, {"e=1"}}}},
      {3, {"0 . 5", "1", "(-) 2"}, &kParabolaRow,
       {{"F1", "FOCUS", 28, {"X=1 Y=-1.5"}},
        {"F3", "DIRECTRIX", 24, {"Y=-2.5"}},
        {"F6 F1", "X-ICPT", 27, {"X=-1 Y=0", "X=3 Y=0"}},
        {"F6 F2", "Y-ICPT", 27, {"X=0 Y=-1.5"}}}},
      {2, {"1", "2", "(-) 3"}, &kParabolaRow,
       {{"F4", "VERTEX", 27, {"X=-4 Y=-1"}},
        {"F1", "FOCUS", 28, {"X=-3.75 Y=-1"}},
        {"F2", "SYMMETRY", 23, {"Y=-1"}},
        {"F6 F1", "X-ICPT", 27, {"X=-3 Y=0"}},
        {"F6 F2", "Y-ICPT", 27, {"X=0 Y=?", "X=0 Y=1"}}}},
      {1, {"(-) 0 . 2 5", "1", "2"}, &kParabolaRow,
       {{"F1", "FOCUS", 28, {"X=1 Y=1"}},
        {"F3", "DIRECTRIX", 24, {"X=3"}},
        {"F6 F1", "X-ICPT", 27, {"X=1.75 Y=0"}},
        {"F6 F2", "Y-ICPT", 27, {"X=0 Y=-1.828427125", "X=0 Y=3.828427125"}},
        {"F6 F3", "ECCENTRICITY", 20, {"e=1"}}}},
      {5, {"1", "(-) 2", "3"}, &kCircleRow,
       {{"F1", "CENTER", 26, {"X=1 Y=-2"}},
        {"F2", "RADIUS", 27, {"r=3"}},
        {"F3", "X-ICPT", 27, {"X=-1.236067977 Y=0", "X=3.236067977 Y=0"}},
        {"F4", "Y-ICPT", 27, {"X=0 Y=-4.828427125", "X=0 Y=0.8284271247"}}}},
      {6, {"2", "(-) 4", "8", "(-) 8"}, &kCircleRow,
       {{"F1", "CENTER", 26, {"X=1 Y=-2"}},
        {"F2", "RADIUS", 27, {"r=3"}},
        {"F3", "X-ICPT", 27, {"X=-1.236067977 Y=0", "X=3.236067977 Y=0"}},
        {"F4", "Y-ICPT", 27, {"X=0 Y=-4.828427125", "X=0 Y=0.8284271247"}}}},
      {7, {"3", "2", "1", "(-) 1"}, &kEllipseRow,
       {{"F1", "FOCUS", 28, {"X=3.236067977 Y=-1", "X=-1.236067977 Y=-1"}},
        {"F4", "VERTEX", 27, {"X=4 Y=-1", "X=1 Y=1", "X=-2 Y=-1", "X=1 Y=?"}},
        {"F5", "CENTER", 26, {"X=1 Y=-1"}},
        {"F6 F1", "ECCENTRICITY", 20, {"e=0.7453559925"}},
        {"F2", "X-ICPT", 27, {"X=-1.598076211 Y=0", "X=3.598076211 Y=0"}},
        {"F3", "Y-ICPT", 27, {"X=0 Y=-2.885618083", "X=0 Y=0.8856180832"}}}},
      // A = B: a circle, both foci at the centre.
      {7, {"2", "2", "1", "(-) 1"}, &kEllipseRow,
       {{"F6 F1", "ECCENTRICITY", 20, {"e=0"}}, {"F1", "FOCUS", 28, {"X=1 Y=-1", "X=1 Y=-1"}}}},
      {9, {"1", "2", "0", "0"}, &kHyperbolaRow,
       {{"F1", "FOCUS", 28, {"X=0 Y=2.236067977", "X=0 Y=-2.236067977"}},
        {"F6 F2", "ECCENTRICITY", 20, {"e=2.236067977"}},
        {"F6 F1", "CENTER", 26, {"X=0 Y=0"}},
        {"F2", "X-ICPT", 27, {"Not Found"}},
        {"F3", "Y-ICPT", 27, {"X=0 Y=-1", "X=0 Y=1"}},
        {"F4", "VERTEX", 27, {"X=0 Y=1", "X=0 Y=-1"}},
        {"F5", "ASYMPTOTES", 22, {""}}}},
      {8, {"2", "3", "1", "2"}, &kHyperbolaRow,
       {{"F1", "FOCUS", 28, {"X=4.605551275 Y=2", "X=-2.605551275 Y=2"}},
        {"F3", "Y-ICPT", 27, {"Not Found"}},
        {"F2", "X-ICPT", 27, {"X=-1.40370085 Y=0", "X=3.40370085 Y=0"}},
        {"F6 F2", "ECCENTRICITY", 20, {"e=1.802775638"}},
        // The asymptotes are drawn as graphs of X, so they go before the
        // vertices, whose last point X and Y keep.
        {"F5", "ASYMPTOTES", 22, {""}},
        {"F4", "VERTEX", 27, {"X=3 Y=2", "X=-1 Y=2"}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("form " + std::to_string(c.form));
    ASSERT_TRUE(TypeAndDraw(c.form, c.coefs));
    ASSERT_TRUE(CalcPress("EXIT"));
    const std::string editor = CalcScreenText();
    ASSERT_TRUE(CalcPress("EXE"));
    // SHIFT F5 (G-SLV): the family's analyses on the row, and their second
    // page behind F6 and back.
    ASSERT_TRUE(CalcPress("SHIFT F5"));
    EXPECT_TRUE(CalcKeyRowShows(c.row->first));
    if (c.row->turns) {
      ASSERT_TRUE(CalcPress("F6"));
      EXPECT_TRUE(CalcKeyRowShows(c.row->second));
      ASSERT_TRUE(CalcPress("F6"));
      EXPECT_TRUE(CalcKeyRowShows(c.row->first));
    }
    ASSERT_TRUE(CalcPress("EXIT"));  // the row closed: the graph alone
    for (const Analysis &a : c.analyses) {
      SCOPED_TRACE(a.keys);
      ASSERT_TRUE(CalcPress(std::string("SHIFT F5 ") + a.keys));
      for (const std::string &shown : a.shown) {
        EXPECT_TRUE(Matches(Readout(), shown)) << Readout() << " for " << shown << "\n" << CalcScreenPicture();
        if (shown != "Not Found") {
          EXPECT_EQ(MiniCell(a.column, 7), a.caption) << CalcScreenPicture();
        }
        if (a.shown.size() > 1) {
          ASSERT_TRUE(CalcPress("RIGHT"));
        }
      }
      if (a.shown.size() > 1) {
        EXPECT_TRUE(Matches(Readout(), a.shown[0])) << Readout();  // wrapped round
      }
      // EXIT, from a result or the error box, goes back to the editor; EXE
      // draws the conic again for the next analysis.
      ASSERT_TRUE(CalcPress("EXIT"));
      EXPECT_EQ(CalcScreenText(), editor);
      ASSERT_TRUE(CalcPress("EXE"));
    }
    ASSERT_TRUE(CalcPress("SHIFT EXIT"));  // QUIT: the list at its top
  }
  // What the analyses stored: X and Y of the last point (3, 2), R of the
  // last radius, L of the latus rectum, E of the last eccentricity.
  ASSERT_TRUE(CalcPress("MENU 1"));
  ASSERT_TRUE(CalcPress("X * 1 0 0 + Y * 1 0 + R EXE"));
  EXPECT_TRUE(CalcScreenHas("323")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("E + L EXE"));
  EXPECT_TRUE(CalcScreenHas("2.302775638")) << CalcScreenText();
}

// A conic's label is its equation: on the top line while the trace walks
// the curve and above an analysis' result; with SET UP's Graph Func Off
// there is none.
TEST_F(ConicsSystem, TraceAndAnalysesShowTheEquation) {
  struct Case {
    int form;
    std::vector<const char *> coefs;
    const char *equation;
  } cases[] = {
      {7, {"3", "2", "1", "(-) 1"}, "(X-H)\u00B2/A\u00B2+(Y-K)\u00B2/B\u00B2=1"},
      // The focus (0, 1.236) keeps the pointer clear of the top line.
      {9, {"1", "2", "(-) 1", "0"}, "(Y-K)\u00B2/A\u00B2-(X-H)\u00B2/B\u00B2=1"},
      {1, {"1", "0", "0"}, "X=A(Y-K)\u00B2+H"},
  };
  for (const bool shown : {true, false}) {
    ASSERT_TRUE(CalcSetupChoose("Graph Func", shown ? "F1" : "F2"));
    for (const Case &c : cases) {
      SCOPED_TRACE("form " + std::to_string(c.form) + (shown ? " labelled" : " plain"));
      ASSERT_TRUE(TypeAndDraw(c.form, c.coefs));
      for (const char *keys : {"SHIFT F1", "EXIT EXE F5 F1"}) {  // TRACE; the editor, DRAW and FOCUS
        SCOPED_TRACE(keys);
        ASSERT_TRUE(CalcPress(keys));
        if (shown) {
          EXPECT_EQ(CalcRow(1), c.equation) << CalcScreenPicture();
        } else {
          EXPECT_EQ(CalcRow(1).find('='), std::string::npos) << CalcScreenPicture();
        }
      }
      EXPECT_EQ(MiniCell(28, 7), "FOCUS");
      ASSERT_TRUE(CalcPress("EXIT SHIFT EXIT"));  // the editor, then the list at its top
    }
  }
}

// The number after the '=' of a read-out field ("X=-0.5"); NaN when the
// field is not a number.
double FieldValue(const std::string &field) {
  const size_t eq = field.find('=');
  if (eq == std::string::npos) return std::nan("");
  const std::string text = field.substr(eq + 1);
  size_t used = 0;
  const double v = std::stod(text, &used);
  return used == text.size() ? v : std::nan("");
}

// How far a slope's 6-character cell may lie from the slope: its digits
// are cut, not rounded, so by one unit of the last digit shown.
double CutTolerance(const std::string &field) {
  const size_t point = field.find('.');
  if (point == std::string::npos) return 1e-9;
  return std::pow(10.0, -static_cast<double>(field.size() - point - 1)) + 1e-9;
}

// The trace on every form (SHIFT F1 from the drawn conic), with SET UP
// Slope On: the point's X and Y on the bottom line and its slope as "m="
// above them, checked against the derivative of the form's equation at the
// point shown (both branches of a hyperbola, DOWN going to the second). A
// vertical tangent has no slope: "m=ERROR".
TEST_F(ConicsSystem, TraceShowsTheSlopeOfEveryForm) {
  ASSERT_TRUE(CalcSetupChoose("Slope", "F1"));  // On
  using Slope = double (*)(double x, double y);
  struct Case {
    int form;
    std::vector<const char *> coefs;
    Slope slope;
    std::vector<const char *> steps;  // keys after SHIFT F1, read after each
  } cases[] = {
      // X = 0.5(Y - 1)^2 - 2
      {1, {"0 . 5", "1", "(-) 2"}, [](double, double y) { return 1 / (y - 1); }, {"", "RIGHT RIGHT RIGHT", "LEFT"}},
      // X = Y^2 + 2Y - 3
      {2, {"1", "2", "(-) 3"}, [](double, double y) { return 1 / (2 * y + 2); }, {"", "RIGHT RIGHT"}},
      // Y = 0.5(X - 1)^2
      {3, {"0 . 5", "1", "0"}, [](double x, double) { return x - 1; }, {"", "RIGHT RIGHT RIGHT", "LEFT"}},
      // Y = 2X^2 - 4X + 1
      {4, {"2", "(-) 4", "1"}, [](double x, double) { return 4 * x - 4; }, {"", "RIGHT", "LEFT LEFT LEFT"}},
      // (X - 1)^2 + (Y + 2)^2 = 9
      {5, {"1", "(-) 2", "3"}, [](double x, double y) { return -(x - 1) / (y + 2); }, {"", "RIGHT", "RIGHT RIGHT"}},
      // 2X^2 + 2Y^2 - 4X + 8Y - 8 = 0, the same circle
      {6, {"2", "(-) 4", "8", "(-) 8"}, [](double x, double y) { return -(4 * x - 4) / (4 * y + 8); },
       {"", "RIGHT", "RIGHT RIGHT RIGHT"}},
      // (X - 1)^2/9 + (Y + 1)^2/4 = 1
      {7, {"3", "2", "1", "(-) 1"}, [](double x, double y) { return -4 * (x - 1) / (9 * (y + 1)); },
       {"", "RIGHT", "RIGHT RIGHT RIGHT"}},
      // (X - 1)^2/4 - (Y - 2)^2/9 = 1
      {8, {"2", "3", "1", "2"}, [](double x, double y) { return 9 * (x - 1) / (4 * (y - 2)); },
       {"", "RIGHT RIGHT", "DOWN", "LEFT"}},
      // Y^2 - X^2/4 = 1
      {9, {"1", "2", "0", "0"}, [](double x, double y) { return x / (4 * y); }, {"", "RIGHT RIGHT", "DOWN", "LEFT"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("form " + std::to_string(c.form));
    ASSERT_TRUE(TypeAndDraw(c.form, c.coefs));
    // SHIFT: the graph tools TRACE, ZOOM, V-WIN, SKTCH, G-SLV and G<->T.
    ASSERT_TRUE(CalcPress("SHIFT"));
    EXPECT_TRUE(CalcKeyRowShows({558, 559, 560, 561, 562, 563}));
    ASSERT_TRUE(CalcPress("F1"));  // TRACE
    for (const char *keys : c.steps) {
      SCOPED_TRACE(keys);
      if (*keys) {
        ASSERT_TRUE(CalcPress(keys));
      }
      const double x = FieldValue(MiniCell(1, 8)), y = FieldValue(MiniCell(17, 8));
      ASSERT_EQ(MiniCell(1, 8).substr(0, 2), "X=") << CalcScreenPicture();
      ASSERT_EQ(MiniCell(17, 8).substr(0, 2), "Y=") << CalcScreenPicture();
      ASSERT_FALSE(std::isnan(x) || std::isnan(y)) << MiniCell(1, 8) << " " << MiniCell(17, 8);
      EXPECT_EQ(MiniCell(1, 7), "") << CalcScreenPicture();
      const std::string m = MiniCell(17, 7);
      ASSERT_EQ(m.substr(0, 2), "m=") << CalcScreenPicture();
      const double want = c.slope(x, y);
      if (!std::isfinite(want) || std::fabs(want) > 1e6) {
        EXPECT_EQ(m, "m=ERROR") << "at " << x << ", " << y;
        continue;
      }
      EXPECT_NEAR(FieldValue(m), want, CutTolerance(m)) << m << " at " << x << ", " << y;
    }
    ASSERT_TRUE(CalcPress("EXIT SHIFT EXIT"));  // the editor, then the list at its top
  }
}

// Slope Off: the trace shows the point alone, also when GRAPH's Derivative
// is On (a setting CONICS's list does not hold); Slope On again from the
// graph screen's own SET UP shows the slope at the next trace.
TEST_F(ConicsSystem, TraceWithSlopeOffShowsThePointAlone) {
  ASSERT_TRUE(CalcPress("MENU 4"));
  ASSERT_EQ(CalcTitle(), "@GRAPH");
  ASSERT_TRUE(CalcSetupChoose("Derivative", "F1"));  // On
  ASSERT_TRUE(CalcPress("MENU 8"));
  ASSERT_EQ(CalcTitle(), "@CONICS");
  ASSERT_TRUE(CalcSetupChoose("Slope", "F2"));  // Off
  ASSERT_TRUE(TypeAndDraw(4, {"2", "(-) 4", "1"}));
  ASSERT_TRUE(CalcPress("SHIFT F1 RIGHT"));
  EXPECT_EQ(MiniCell(1, 8), "X=0.1") << CalcScreenPicture();
  EXPECT_EQ(MiniCell(17, 8), "Y=0.62");
  EXPECT_EQ(MiniCell(1, 7), "");
  EXPECT_EQ(MiniCell(17, 7), "");
  // SET UP from the trace: a change leaves the graph for the editor; DRAW
  // and TRACE again show the slope 4X - 4 at X = 0.1.
  ASSERT_TRUE(CalcSetupChoose("Slope", "F1"));
  EXPECT_EQ(CalcRow(1), "Y=AX\u00B2+BX+C") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE SHIFT F1 RIGHT"));
  EXPECT_EQ(MiniCell(1, 8), "X=0.1") << CalcScreenPicture();
  EXPECT_EQ(MiniCell(17, 7), "m=-3.6");
}

// OPT on a conic's graph holds the picture memories: the parabola stored
// as Pict 1, another drawn after A changed, Pict 1 laid over it.
TEST_F(ConicsSystem, PictureOfAConicStoredAndRecalled) {
  ASSERT_TRUE(TypeAndDraw(4, {"2", "(-) 4", "1"}));
  EXPECT_TRUE(CalcDot(69, 37));  // Y = 2X^2 - 4X + 1 at X = 0.5
  ASSERT_TRUE(CalcPress("OPTN F1 F1"));
  EXPECT_TRUE(CalcScreenHas("Pict")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("1 EXE EXIT"));
  ASSERT_TRUE(CalcPress("3 EXE EXE"));  // A = 3, DRAW
  EXPECT_FALSE(CalcDot(69, 37)) << CalcScreenPicture();
  EXPECT_TRUE(CalcDot(69, 35) || CalcDot(69, 34));
  ASSERT_TRUE(CalcPress("OPTN F1 F2 1 EXE"));
  EXPECT_TRUE(CalcDot(69, 37)) << CalcScreenPicture();
  EXPECT_TRUE(CalcDot(69, 35) || CalcDot(69, 34));
}

// Coefficients that cannot be drawn: Ma ERROR on DRAW, and EXIT returns to
// the editor of the form with the values as typed.
TEST_F(ConicsSystem, CoefficientsThatCannotBeDrawnGiveMaError) {
  struct Case {
    int form;
    std::vector<const char *> coefs;
    const char *row3;
  } cases[] = {
      {4, {"0", "1", "1"}, "A=0"},
      {5, {"1", "1", "0"}, "H=1"},
      {6, {"(-) 1", "0", "0", "(-) 4"}, "A=\u22121"},
      {6, {"1", "0", "0", "0"}, "A=1"},
      {7, {"1", "0", "0", "0"}, "A=1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("form " + std::to_string(c.form));
    ASSERT_TRUE(TypeAndDraw(c.form, c.coefs));
    EXPECT_TRUE(CalcScreenHas("Ma ERROR")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcRow(3), c.row3) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT SHIFT EXIT"));  // the list, then its top
  }
}

// AX^2+AY^2+BX+CY+D=0 whose squares and products leave the range draws
// (its check is exact): the picture is the one of the same circle typed
// with ordinary coefficients.
TEST_F(ConicsSystem, GeneralCircleAtEveryScaleIsDrawn) {
  struct Case {
    std::vector<const char *> scaled, plain;
  } cases[] = {
      {{"1 EXP (-) 5 0", "0", "0", "(-) 1 EXP (-) 5 0"}, {"1", "0", "0", "(-) 1"}},
      {{"1 EXP 5 0", "1 EXP 5 0", "0", "0"}, {"1", "1", "0", "0"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scaled[0]);
    std::string pictures[2];
    for (int k = 0; k < 2; ++k) {
      ASSERT_TRUE(TypeAndDraw(6, k == 0 ? c.scaled : c.plain));
      EXPECT_FALSE(CalcScreenHas("Ma ERROR")) << CalcScreenText();
      pictures[k] = CalcScreenPicture();
      ASSERT_TRUE(CalcPress("EXIT EXIT SHIFT EXIT"));  // the editor, the list, its top
    }
    EXPECT_EQ(pictures[0], pictures[1]);
  }
}

// Intercepts whose digits a plain formula loses: a root 1E11 times smaller
// than the other (the sum -B + sqrt(B^2 - 4AC) cancels), and an ellipse
// whose B^2 lies below the range. Each read-out as shown, and X as RUN-MAT
// then shows it.
TEST_F(ConicsSystem, InterceptsKeepTheirDigits) {
  struct Case {
    int form;
    std::vector<const char *> coefs;
    const char *keys;  // after SHIFT F5
    std::vector<std::string> shown;
    const char *x;  // X afterwards, on the RUN-MAT screen
  } cases[] = {
      // Y = X^2 + 12345X + 0.001: -12344.99999991899... and -8.1004455245...E-8.
      {4, {"1", "1 2 3 4 5", "0 . 0 0 1"}, "F6 F1", {"X=-12345 Y=0", "X=-8.1004455E-8 Y=0"},
       "\u22128.100445525\u1D07\u221208"},
      // (X/1E50)^2 + (Y/1E-50)^2 = 1 crosses the X axis at -+1E50.
      {7, {"1 EXP 5 0", "1 EXP (-) 5 0", "0", "0"}, "F2", {"X=-1E50 Y=0", "X=1E50 Y=0"}, "1\u1D07+50"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("form " + std::to_string(c.form));
    ASSERT_TRUE(TypeAndDraw(c.form, c.coefs));
    ASSERT_TRUE(CalcPress(std::string("SHIFT F5 ") + c.keys));
    for (size_t k = 0; k < c.shown.size(); ++k) {
      if (k > 0) {
        ASSERT_TRUE(CalcPress("RIGHT"));
      }
      EXPECT_EQ(Readout(), c.shown[k]) << CalcScreenPicture();
    }
    // X holds the point shown last.
    ASSERT_TRUE(CalcPress("MENU 1 X EXE"));
    EXPECT_TRUE(CalcScreenHas(c.x)) << CalcScreenText();
    ASSERT_TRUE(CalcPress("MENU 8 SHIFT EXIT"));
  }
}

// A read-out's last digit is the exact value's, rounded once. The
// hyperbola's e (kept in E): sqrt 2 = 1.41421356237309504... is
// 1.41421356237310, and sqrt 26 = 5.09901951359278483... is
// 5.09901951359278, as E less its first ten digits shows in RUN-MAT. And
// the vertex beside a centre that nearly cancels it (A = 4/3 held as a
// fraction, H its 15-digit decimal of the opposite sign) lies where the
// intercept through it does: 4/3 - 1.33333333333333 = 3.33...E-15.
TEST_F(ConicsSystem, ReadOutsKeepTheirLastDigit) {
  struct Case {
    std::vector<const char *> coefs;
    const char *less;  // typed after E - in RUN-MAT
    const char *shown;
  } cases[] = {
      {{"5", "5", "0", "0"}, "1 . 4 1 4 2 1 3 5 6", "2.3731\u1D07\u221209"},
      {{"1", "5", "(-) 4", "(-) 3"}, "5 . 0 9 9 0 1 9 5 1 3", "5.9278\u1D07\u221210"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.less);
    ASSERT_TRUE(TypeAndDraw(8, c.coefs));
    ASSERT_TRUE(CalcPress("SHIFT F5 F6 F2"));  // ECCENTRICITY
    ASSERT_TRUE(CalcPress(std::string("MENU 1 AC E - ") + c.less + " EXE"));
    EXPECT_TRUE(CalcScreenHas(c.shown)) << CalcScreenText();
    ASSERT_TRUE(CalcPress("MENU 8 SHIFT EXIT"));
  }
  ASSERT_TRUE(CalcPress("MENU 1 AC 4 ab/c 3 -> A EXE 6 ab/c 5 -> B EXE"));
  ASSERT_TRUE(CalcPress("(-) 1 . 3 3 3 3 3 3 3 3 3 3 3 3 3 3 -> H EXE 0 -> K EXE"));
  ASSERT_TRUE(CalcPress("MENU 8"));
  for (int i = 1; i < 8; ++i) ASSERT_TRUE(CalcPress("DOWN"));
  ASSERT_TRUE(CalcPress("EXE EXE"));
  ASSERT_TRUE(CalcPress("SHIFT F5 F4"));  // VERTEX: H + A first
  const std::string vertex = Readout();
  ASSERT_TRUE(CalcPress("SHIFT F5 F2 RIGHT"));  // X-ICPT: the larger second
  EXPECT_EQ(Readout(), vertex);
  EXPECT_EQ(vertex.substr(0, vertex.find(' ')), "X=3.3333333E-15") << CalcScreenPicture();
}

// Coefficients stored as fractions in RUN-MAT are taken as they are held:
// y = (x + 1)^2 / 3 touches the X axis at -1 alone, its vertex is (-1, 0),
// and a read-out that is a fraction stays one on the screen and in Y.
TEST_F(ConicsSystem, FractionCoefficientsFromRunMatAreTakenAsHeld) {
  struct Case {
    const char *store;  // typed in RUN-MAT
    int form;
    const char *keys;  // after SHIFT F5
    std::vector<std::string> shown;
    const char *y;  // Y afterwards, on the RUN-MAT screen
  } cases[] = {
      {"1 ab/c 3 -> A EXE 2 ab/c 3 -> B EXE 1 ab/c 3 -> C EXE", 4, "F6 F1", {"X=-1 Y=0"}, "0"},
      {"1 ab/c 3 -> A EXE 2 ab/c 3 -> B EXE 1 ab/c 3 -> C EXE", 4, "F4", {"X=-1 Y=0"}, "0"},
      {"(-) 3 ab/c 2 -> A EXE 7 ab/c 3 -> B EXE (-) 4 9 ab/c 5 4 -> C EXE", 2, "F6 F2", {"X=0 Y=0.7777777778"},
       "7\u231F9"},
      {"1 ab/c 3 -> A EXE 0 -> H EXE (-) 3 ab/c 4 -> K EXE", 3, "F1", {"X=0 Y=0"}, "0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.store);
    ASSERT_TRUE(CalcPress("MENU 1"));
    ASSERT_TRUE(CalcPress(c.store));
    ASSERT_TRUE(CalcPress("MENU 8"));
    for (int i = 1; i < c.form; ++i) ASSERT_TRUE(CalcPress("DOWN"));
    ASSERT_TRUE(CalcPress("EXE EXE"));  // the form, then DRAW with the values held
    ASSERT_TRUE(CalcPress(std::string("SHIFT F5 ") + c.keys));
    for (size_t k = 0; k < c.shown.size(); ++k) {
      EXPECT_EQ(Readout(), c.shown[k]) << CalcScreenPicture();
      ASSERT_TRUE(CalcPress("RIGHT"));
    }
    EXPECT_EQ(Readout(), c.shown[0]) << "one point only, RIGHT comes back to it";
    ASSERT_TRUE(CalcPress("MENU 1 AC Y EXE"));
    EXPECT_EQ(CalcRow(2).substr(CalcRow(2).find_first_not_of(' ')), c.y) << CalcScreenText();
    ASSERT_TRUE(CalcPress("MENU 8 SHIFT EXIT"));
  }
}

// CONICS as an e-activity strip: entered not from the main menu, with no
// form remembered in the e-activity's memory, it opens the form list at its
// top; a conic drawn there is still shown when the user switches back to
// the strip, and drawn again once a coefficient changed in between (the
// picture kept with the graph record would otherwise come back).
class ConicsStrip : public CalcSystemTest {};

TEST_F(ConicsStrip, ListAtItsTopGraphKeptAndRedrawnAfterACoefficientChanged) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("3 F2"));
  ASSERT_TRUE(CalcPostCodes({'A', 'B'}));
  ASSERT_TRUE(CalcPress("EXE"));
  ASSERT_TRUE(CalcPress("F2 DOWN DOWN DOWN DOWN EXE"));  // the conic strip
  ASSERT_TRUE(CalcPress("EXE"));                         // runs it
  EXPECT_EQ(CalcTitle(), "@CONICS");
  EXPECT_EQ(CalcRow(1), "Select Equation") << CalcScreenText();
  EXPECT_EQ(CalcRow(2), "X=A(Y-K)\u00B2+H");
  EXPECT_EQ(CalcRow(6), "Y=A(X-H)\u00B2+K");
  ASSERT_TRUE(TypeAndDraw(4, {"2", "(-) 4", "1"}));
  EXPECT_TRUE(CalcDot(69, 37));  // Y = 2X^2 - 4X + 1 at X = 0.5
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_EQ(CalcTitle(), "@EACT");
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_EQ(CalcTitle(), "@CONICS");
  EXPECT_TRUE(CalcDot(69, 37));
  ASSERT_TRUE(CalcPress("F5 F1"));  // FOCUS on the kept graph
  EXPECT_EQ(Readout(), "X=1 Y=-0.875");
  // A = 3 stored by a calculation line of the e-activity while the graph
  // waits (EXIT leaves the analysis for the editor, DRAW shows the graph
  // again); back in the strip, DRAW from the editor draws the new conic.
  ASSERT_TRUE(CalcPress("EXIT EXE SHIFT ->"));
  ASSERT_TRUE(CalcPress("DOWN F3 3 -> A EXE"));
  ASSERT_TRUE(CalcPress("SHIFT ->"));
  EXPECT_EQ(CalcTitle(), "@CONICS");
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(CalcRow(3), "A=3") << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXE"));
  // Y = 3X^2 - 4X + 1 at X = 0.5: Y = -0.25; the old curve is gone.
  EXPECT_FALSE(CalcDot(69, 37));
  EXPECT_TRUE(CalcDot(69, 35) || CalcDot(69, 34));
}

// A View Window changed while an analysis is shown is not left over the old
// picture: as from the graph itself, the coefficients come back, and DRAW
// draws in the new window.
TEST_F(ConicsSystem, ViewWindowChangedDuringAnAnalysis) {
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN EXE 2 EXE (-) 4 EXE 1 EXE EXE"));
  // The vertex (1, -1) on the initial window.
  EXPECT_TRUE(CalcDot(74, 42));
  ASSERT_TRUE(CalcPress("F5 F1"));  // FOCUS
  ASSERT_TRUE(CalcPress("SHIFT F3 F3 EXIT"));  // STD: -10..10 both ways
  EXPECT_EQ(CalcRow(1), "Y=AX\u00B2+BX+C") << CalcScreenText();
  EXPECT_EQ(CalcRow(3), "A=2");
  ASSERT_TRUE(CalcPress("EXE"));
  // The vertex six dots right and three down from the middle.
  EXPECT_TRUE(CalcDotNear(70, 35)) << CalcScreenPicture();
  EXPECT_FALSE(CalcDot(74, 42));
}

// Left unchanged, the analysis stays with its read-out.
TEST_F(ConicsSystem, ViewWindowLeftUnchangedDuringAnAnalysis) {
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN EXE 2 EXE (-) 4 EXE 1 EXE EXE"));
  ASSERT_TRUE(CalcPress("F5 F1"));
  const std::string before = CalcScreenPicture();
  ASSERT_TRUE(CalcPress("SHIFT F3 EXIT"));
  EXPECT_EQ(MiniCell(1, 8), "X=1") << CalcScreenText();
  EXPECT_EQ(MiniCell(17, 8), "Y=-0.875");
  EXPECT_EQ(CalcScreenPicture(), before);
}

// EXIT at an analysis shown leaves the graph for the editor, its row with
// DRAW, whatever the analysis showed: a point, a line, a value, or the error
// box of an intercept that does not exist (Y = X^2 + 1).
TEST_F(ConicsSystem, ExitAtAnAnalysisGoesBackToTheEditor) {
  ASSERT_TRUE(CalcPress("DOWN DOWN DOWN EXE 1 EXE 0 EXE 1 EXE"));
  const std::string editor = CalcScreenText();
  for (const char *analysis : {"F5 F1", "F5 F2", "F5 F5", "F5 F6 F1"}) {
    SCOPED_TRACE(analysis);
    ASSERT_TRUE(CalcPress(std::string("EXE ") + analysis));
    ASSERT_NE(CalcScreenText(), editor);
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_EQ(CalcScreenText(), editor);
    EXPECT_TRUE(CalcKeyRowShows({0, 0, 0, 0, 0, 759}));
  }
  EXPECT_EQ(CalcTitle(), "@CONICS");
}

}  // namespace
