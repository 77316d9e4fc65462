// G-Solve keyed as a user: roots, extrema, intercepts, intersections, Y-CAL,
// X-CAL and the integral, each result and the next ones with RIGHT, against
// values computed at 30 digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "memory/str.h"
#include "tests/system/graph_testapp.h"
#include "ui/edit.h"
#include "ui/keycodes.h"

namespace {

using gapp::kSel;
using gapp::kY;
using gapp::MiniCell;

const std::string kRoot = "F5 F1", kMax = "F5 F2", kMin = "F5 F3", kYIcpt = "F5 F4", kIsect = "F5 F5";
const std::string kYCal = "F5 F6 F1", kXCal = "F5 F6 F2", kIntegral = "F5 F6 F3";

// Within 1E-12 relative (or exactly "0" for an exact zero).
testing::AssertionResult Close(const std::string &got, const char *want) {
  const double g = std::strtod(got.c_str(), nullptr), w = std::strtod(want, nullptr);
  if (got.empty()) return testing::AssertionFailure() << "nothing noted, want " << want;
  if (w == 0.0 ? got == "0" : std::fabs(g - w) <= 1e-12 * std::fabs(w)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << got << " is not " << want;
}

struct RootCase {
  const char *name;
  std::vector<gapp::Func> funcs;
  std::string keys;                 // the solve
  std::vector<const char *> xs;     // X of the first result and after each RIGHT
};

void PrintTo(const RootCase &c, std::ostream *os) { *os << c.name; }

class RootTable : public gapp::GraphKeysTest, public testing::WithParamInterface<RootCase> {};

// Each result in its own run: the solve, RIGHT k times, EXIT (back to the
// list, where EXE draws again); X holds it.
TEST_P(RootTable, Results) {
  const RootCase &c = GetParam();
  Open(c.funcs);
  for (size_t k = 0; k < c.xs.size(); ++k) {
    std::string keys = c.keys;
    for (size_t i = 0; i < k; ++i) keys += " RIGHT";
    ASSERT_TRUE(CalcPress(keys));
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_TRUE(Close(gapp::Now().x, c.xs[k])) << "result " << k;
    ASSERT_TRUE(CalcPress("EXE"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Graph, RootTable,
    testing::Values(RootCase{"SquareMinusTwo", {{kY, kSel, 2, "X^2-2"}}, kRoot, {"-1.41421356237310", "1.41421356237310"}},
                    RootCase{"Cubic",
                             {{kY, kSel, 2, "X^3-3X+1"}},
                             kRoot,
                             {"-1.87938524157182", "0.347296355333861", "1.53208888623796"}},
                    RootCase{"Sine",
                             {{kY, kSel, 2, "{sin}X"}},
                             kRoot,
                             {"-6.28318530717959", "-3.14159265358979", "0", "3.14159265358979", "6.28318530717959",
                              "6.28318530717959"}},
                    RootCase{"XCal", {{kY, kSel, 2, "X^2-2X-3"}}, kXCal + " 5 EXE", {"-2", "4"}},
                    // The prompt starts empty: what is typed is the whole value.
                    RootCase{"XCalExpression", {{kY, kSel, 2, "X^2-2X-3"}}, kXCal + " ( 4 + 1 ) EXE", {"-2", "4"}},
                    RootCase{"XCalNegative", {{kY, kSel, 2, "X^2-2X-3"}}, kXCal + " (-) 3 EXE", {"0", "2"}}),
    [](const testing::TestParamInfo<RootCase> &i) { return std::string(i.param.name); });

using SolveScreen = gapp::GraphKeysTest;

TEST_F(SolveScreen, MaximaOfSine) {
  Open({{kY, kSel, 2, "{sin}X"}});
  ASSERT_TRUE(CalcPress(kMax));
  EXPECT_EQ(MiniCell(1, 8), "X=-4.71238898");
  EXPECT_EQ(MiniCell(17, 8), "Y=1");
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_EQ(MiniCell(1, 8), "X=1.570796327");
  EXPECT_EQ(MiniCell(17, 8), "Y=1");
}

TEST_F(SolveScreen, ParabolaMinInterceptAndValues) {
  Open({{kY, kSel, 2, "X^2-2X-3"}});
  ASSERT_TRUE(CalcPress(kMin));
  EXPECT_EQ(MiniCell(1, 8), "X=1");
  EXPECT_EQ(MiniCell(17, 8), "Y=-4");
  ASSERT_TRUE(CalcPress("EXIT EXE " + kYIcpt));
  // The cursor at (0, -3) stands under the read-out: both values readable.
  EXPECT_EQ(MiniCell(1, 8), "X=0");
  EXPECT_EQ(MiniCell(17, 8), "Y=-3");
  ASSERT_TRUE(CalcPress("EXIT EXE " + kYCal));
  EXPECT_TRUE(CalcScreenHas("Enter X-Value")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("2 . 5 EXE"));
  EXPECT_EQ(MiniCell(1, 8), "X=2.5");
  EXPECT_EQ(MiniCell(17, 8), "Y=-1.75");
}

// Y-CAL's prompt starts empty, so an expression, a constant or a negative
// number typed there is the whole x (a 0 left in the field would read
// "0(1+2)" as 0); X,theta,T on the result asks again the same way.
TEST_F(SolveScreen, YCalTakesTheWholeTypedValue) {
  const struct {
    const char *keys;
    const char *x, *y;
  } cases[] = {
      {"( 1 + 2 ) EXE", "3", "9"},
      {"SHIFT EXP EXE", "3.14159265358979", "9.86960440108936"},
      {"(-) 2 EXE", "-2", "4"},
      {"2 EXE XtT ( 3 ) EXE", "3", "9"},
  };
  Open({{kY, kSel, 2, "X^2"}});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(CalcPress(kYCal));
    EXPECT_TRUE(CalcScreenHas("Enter X-Value")) << CalcScreenText();
    EXPECT_FALSE(CalcScreenHas("X:0")) << CalcScreenText();
    ASSERT_TRUE(CalcPress(c.keys));
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_TRUE(Close(gapp::Now().x, c.x));
    EXPECT_TRUE(Close(gapp::Now().y, c.y));
    ASSERT_TRUE(CalcPress("EXE"));
  }
}

TEST_F(SolveScreen, Intersections) {
  Open({{kY, kSel, 2, "{sin}X"}, {kY, kSel, 2, "{cos}X"}});
  ASSERT_TRUE(CalcPress(kIsect));
  EXPECT_EQ(MiniCell(1, 8), "X=-5.497787144");
  EXPECT_EQ(MiniCell(17, 8), "Y=0.7071067812");
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_EQ(MiniCell(1, 8), "X=-2.35619449");
  EXPECT_EQ(MiniCell(17, 8), "Y=-0.7071067812");
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_EQ(MiniCell(1, 8), "X=0.7853981634");
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_EQ(MiniCell(1, 8), "X=3.926990817");
  ASSERT_TRUE(CalcPress("RIGHT"));  // none further: the result stays
  EXPECT_EQ(MiniCell(1, 8), "X=3.926990817");
}

TEST_F(SolveScreen, IntersectionOfParabolaAndLine) {
  Open({{kY, kSel, 2, "X^2-2"}, {kY, kSel, 2, "X"}});
  ASSERT_TRUE(CalcPress(kIsect));
  EXPECT_EQ(MiniCell(1, 8), "X=-1");
  EXPECT_EQ(MiniCell(17, 8), "Y=-1");
  ASSERT_TRUE(CalcPress("RIGHT"));
  EXPECT_EQ(MiniCell(1, 8), "X=2");
  EXPECT_EQ(MiniCell(17, 8), "Y=2");
}

TEST_F(SolveScreen, Integrals) {
  Open({{kY, kSel, 2, "X^2"}});
  ASSERT_TRUE(CalcPress(kIntegral + " (-) 1 EXE 2 EXE"));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(gapp::Now().readout, "3");
  // Bounds the other way round give the same integral.
  ASSERT_TRUE(CalcPress("EXE " + kIntegral + " 2 EXE (-) 1 EXE"));
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(gapp::Now().readout, "3");
}

TEST_F(SolveScreen, IntegralOfReciprocal) {
  Open({{kY, kSel, 2, "1/X"}});
  ASSERT_TRUE(CalcPress(kIntegral + " 1 EXE 2 EXE"));
  EXPECT_EQ(gapp::MiniText(0, 50, 64), "LOWER=1");
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(Close(gapp::Now().readout, "0.693147180559945"));
}

// The integral over bounds near the largest value (Xmin -6.3): an area
// below 1E100 is given whatever the bounds' size; its sums differ in their
// last digits only, which is no error. An area of 1E100 or more gives Ma
// ERROR, whose box EXIT closes back to the list.
struct BigIntegralCase {
  const char *name;
  const char *formula;
  std::string bounds;  // the lower bound's keys, EXE, the upper bound's keys
  const char *value;   // the integral noted, or "" for Ma ERROR
};

void PrintTo(const BigIntegralCase &c, std::ostream *os) { *os << c.name; }

class BigIntegralTable : public gapp::GraphKeysTest, public testing::WithParamInterface<BigIntegralCase> {};

TEST_P(BigIntegralTable, ValueOrMaError) {
  const BigIntegralCase &c = GetParam();
  Open({{kY, kSel, 2, c.formula}});
  ASSERT_TRUE(CalcPress(kIntegral + " " + c.bounds + " EXE"));
  if (!*c.value) {
    EXPECT_TRUE(CalcScreenHas("Ma ERROR")) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_TRUE(OnList()) << CalcScreenText();
    EXPECT_EQ(gapp::Now().readout, "");
    return;
  }
  EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_EQ(gapp::Now().readout, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Graph, BigIntegralTable,
    testing::Values(BigIntegralCase{"OneTo5E99", "1", "1 EXE 5 EXP 9 9", "5e99"},
                    BigIntegralCase{"OneTo9_9E99", "1", "1 EXE 9 . 9 EXP 9 9", "9.9e99"},
                    BigIntegralCase{"OneTo9_99E99", "1", "1 EXE 9 . 9 9 EXP 9 9", "9.99e99"},
                    BigIntegralCase{"MinusOneTo9_9E99", "~1", "1 EXE 9 . 9 EXP 9 9", "-9.9e99"},
                    BigIntegralCase{"OneFromMinus9_9E99", "1", "(-) 9 . 9 EXP 9 9 EXE 1", "9.9e99"},
                    BigIntegralCase{"HalfAcross", "0.5", "(-) 9 . 9 EXP 9 9 EXE 9 . 9 EXP 9 9", "9.9e99"},
                    BigIntegralCase{"TwoTo5E99", "2", "1 EXE 5 EXP 9 9", ""},
                    BigIntegralCase{"OneAcross", "1", "(-) 9 . 9 EXP 9 9 EXE 9 . 9 EXP 9 9", ""}),
    [](const testing::TestParamInfo<BigIntegralCase> &i) { return std::string(i.param.name); });

// MAX and MIN in the INIT window (x from -6.3 to 6.3 by dots of 0.1), each
// result read from the screen and held against the curve beside it: no
// value half a dot, a twentieth or a two-hundredth of a dot to either side
// is higher than a MAX (lower than a MIN). Beside a vertical asymptote the
// shrinking bracket keeps the highest (lowest) value, at the asymptote;
// 1/X falls on both sides of its pole, so it has neither.
struct ExtremumCase {
  const char *name;
  const char *formula;
  double (*f)(double);
  bool max;
  // The keys after the solve ("" for its first result, "RIGHT", "LEFT") and
  // the x the result then stands at; an empty list: Not Found.
  std::vector<std::pair<const char *, double>> steps;
  // How far x may lie from the point named (relative above 1): the shown
  // digits, or the width of a flat top whose values agree to the last digit.
  double tol = 1e-9;
};

void PrintTo(const ExtremumCase &c, std::ostream *os) { *os << c.name; }

class ExtremumTable : public gapp::GraphKeysTest, public testing::WithParamInterface<ExtremumCase> {};

// The value of a read-out cell ("X=-4.71238898", "Y=4.08E+10").
double CellValue(const std::string &cell) {
  std::string t = cell.substr(cell.find('=') + 1);
  for (size_t i = 0; (i = t.find("\u2212", i)) != std::string::npos;) t.replace(i, 3, "-");
  return std::strtod(t.c_str(), nullptr);
}

TEST_P(ExtremumTable, NoNeighbourBeyondTheResult) {
  const ExtremumCase &c = GetParam();
  Open({{kY, kSel, 2, c.formula}});
  ASSERT_TRUE(CalcPress(c.max ? kMax : kMin));
  if (c.steps.empty()) {
    EXPECT_TRUE(CalcScreenHas("Not Found")) << CalcScreenText();
    return;
  }
  for (const auto &[keys, want] : c.steps) {
    SCOPED_TRACE(std::string("after \"") + keys + "\"");
    if (*keys) {
      ASSERT_TRUE(CalcPress(keys));
    }
    const std::string xs = MiniCell(1, 8), ys = MiniCell(17, 8);
    ASSERT_EQ(xs.rfind("X=", 0), 0u) << CalcScreenText();
    ASSERT_EQ(ys.rfind("Y=", 0), 0u) << CalcScreenText();
    const double x = CellValue(xs), y = CellValue(ys);
    EXPECT_NEAR(x, want, c.tol * std::max(1.0, std::fabs(want))) << xs << " " << ys;
    const double slack = 1e-9 * std::max(1.0, std::fabs(y));  // y is shown to 10 digits
    for (double d : {0.05, 0.005, 0.0005}) {
      for (double n : {c.f(x - d), c.f(x + d)}) {
        if (c.max) {
          EXPECT_LE(n, y + slack) << xs << " " << ys << ": f(x +- " << d << ") = " << n;
        } else {
          EXPECT_GE(n, y - slack) << xs << " " << ys << ": f(x +- " << d << ") = " << n;
        }
      }
    }
  }
}

constexpr double kPi = 3.14159265358979323846;
double Tan(double x) { return std::tan(x); }
double Recip(double x) { return 1 / x; }
double Rational(double x) { return (x * x + 1) / (x - 1); }
double FlatTop(double x) { return 1 - (x - 1.0 / 3) * (x - 1.0 / 3); }
double Plateau(double x) { return 2 - std::pow(x - 1.0 / 3, 4); }

INSTANTIATE_TEST_SUITE_P(
    Graph, ExtremumTable,
    testing::Values(
        ExtremumCase{"MaxOfTan",
                     "{tan}X",
                     Tan,
                     true,
                     {{"", -1.5 * kPi},
                      {"RIGHT", -0.5 * kPi},
                      {"RIGHT", 0.5 * kPi},
                      {"RIGHT", 1.5 * kPi},
                      {"RIGHT", 1.5 * kPi}}},
        ExtremumCase{"MinOfTan",
                     "{tan}X",
                     Tan,
                     false,
                     {{"", -1.5 * kPi},
                      {"RIGHT", -0.5 * kPi},
                      {"RIGHT", 0.5 * kPi},
                      {"RIGHT", 1.5 * kPi},
                      {"LEFT", 0.5 * kPi}}},
        ExtremumCase{"MaxOfReciprocal", "1/X", Recip, true, {}},
        ExtremumCase{"MinOfReciprocal", "1/X", Recip, false, {}},
        ExtremumCase{"MaxOfRational",
                     "(X^2+1)/(X-1)",
                     Rational,
                     true,
                     {{"", 1 - std::sqrt(2.0)}, {"RIGHT", 1}, {"RIGHT", 1}, {"LEFT", 1 - std::sqrt(2.0)}}},
        ExtremumCase{
            "MinOfRational", "(X^2+1)/(X-1)", Rational, false, {{"", 1 + std::sqrt(2.0)}, {"RIGHT", 1 + std::sqrt(2.0)}}},
        // Values flat to the last digit over 1E-7 about the top: the point
        // lies at its middle to the digits shown.
        ExtremumCase{"MaxOfFlatTop", "1-(X-1/3)^2", FlatTop, true, {{"", 1.0 / 3}, {"RIGHT", 1.0 / 3}}},
        // A plateau: the values agree to the last digit over 1E-3.
        ExtremumCase{"MaxOfPlateau", "2-(X-1/3)^4", Plateau, true, {{"", 1.0 / 3}, {"LEFT", 1.0 / 3}}, 1e-3}),
    [](const testing::TestParamInfo<ExtremumCase> &i) { return std::string(i.param.name); });

// Every key that may start a typed value (StatIsVarNameChar: digits,
// letters, the point, the brackets, the signs, EXP, pi, i, r, theta and the
// function keys) opens the value box with itself typed: at TRACE's typed x,
// at the integral's lower and upper bound, on a Y-CAL and an X-CAL result.
// A key that starts no value (the comma) leaves the trace as it was.
TEST_F(SolveScreen, EveryFirstKeyOfAValueOpensTheBoxTyped) {
  struct FirstKey {
    const char *modifier;  // "" "SHIFT " or "ALPHA "
    i32 column, row;
    u16 code;
  };
  std::vector<FirstKey> keys;
  std::vector<bool> reached(0x10000, false);
  for (const KeyLayoutRow &k : kKeyLayout) {
    const std::pair<const char *, KeyAction> ways[] = {{"", k.plain}, {"SHIFT ", k.shift}, {"ALPHA ", k.alpha}};
    for (const auto &[modifier, a] : ways) {
      if (a.kind != kActChar || !StatIsVarNameChar(a.code)) continue;
      keys.push_back({modifier, k.column, k.row, a.code});
      reached[a.code] = true;
    }
  }
  for (u32 c = 0; c < 0x10000; ++c) EXPECT_EQ(StatIsVarNameChar(c) == 1, reached[c]) << "no key types " << c;

  // The key pressed; true when the box shows `message` with the key's
  // name after `prompt` on its line.
  auto opens = [&](const FirstKey &k, const char *message, const char *prompt) {
    if (*k.modifier) {
      EXPECT_TRUE(CalcPress(k.modifier));
    }
    EXPECT_TRUE(CalcPost(k.column, k.row));
    EXPECT_TRUE(CalcWaitIdle());
    const char *named = StrTokenNameUtf8(k.code);
    std::string name = named != nullptr ? named : std::string(1, static_cast<char>(k.code));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const bool ok = CalcScreenHas(message) && CalcScreenHas(std::string(prompt) + name);
    EXPECT_TRUE(ok) << message << " " << prompt << name << " for " << k.modifier << "key " << k.code << "\n"
                    << CalcScreenText();
    return ok;
  };

  Open({{kY, kSel, 2, "{sin}X"}});
  ASSERT_TRUE(CalcPress("SHIFT F1"));  // TRACE
  for (const FirstKey &k : keys) {
    if (opens(k, "Enter X-Value", "X:")) {
      ASSERT_TRUE(CalcPress("EXIT"));
    }
  }
  const std::string traced = CalcScreenText();
  ASSERT_TRUE(CalcPress(","));
  EXPECT_EQ(CalcScreenText(), traced);
  ASSERT_TRUE(CalcPress("EXIT"));
  // EXIT from the trace or a solve goes back to the list: DRAW again.
  auto drawn = [] { return !OnList() || CalcPress("F6"); };

  ASSERT_TRUE(drawn());
  ASSERT_TRUE(CalcPress(kIntegral));
  for (const FirstKey &k : keys) {
    if (opens(k, "Enter Lower Bound", "X:")) {
      ASSERT_TRUE(CalcPress("EXIT"));
    }
  }
  ASSERT_TRUE(CalcPress("EXE"));  // the lower bound where the cursor stands
  for (const FirstKey &k : keys) {
    if (opens(k, "Enter Upper Bound", "X:")) {
      ASSERT_TRUE(CalcPress("EXIT"));
    }
  }
  ASSERT_TRUE(CalcPress("EXIT"));

  const struct {
    const std::string &solve;
    const char *message, *prompt;
  } results[] = {{kYCal, "Enter X-Value", "X:"}, {kXCal, "Enter Y-Value", "Y:"}};
  for (const auto &r : results) {
    SCOPED_TRACE(r.message);
    for (const FirstKey &k : keys) {
      ASSERT_TRUE(drawn());
      ASSERT_TRUE(CalcPress(r.solve + " 0 EXE"));  // the first result
      ASSERT_FALSE(CalcScreenHas(r.message)) << CalcScreenText();
      // EXIT from the box ends the solve: the graph is shown again.
      if (opens(k, r.message, r.prompt)) {
        ASSERT_TRUE(CalcPress("EXIT"));
      }
      ASSERT_FALSE(CalcScreenHas(r.message)) << CalcScreenText();
    }
  }
}

struct NotFoundCase {
  const char *name;
  std::vector<gapp::Func> funcs;
  std::string keys;
  bool box;  // Not Found shown (else the solve returns at once)
};

void PrintTo(const NotFoundCase &c, std::ostream *os) { *os << c.name; }

class NotFoundTable : public gapp::GraphKeysTest, public testing::WithParamInterface<NotFoundCase> {};

TEST_P(NotFoundTable, Refused) {
  const NotFoundCase &c = GetParam();
  Open(c.funcs);
  ASSERT_TRUE(CalcPress(c.keys));
  EXPECT_EQ(CalcScreenHas("Not Found"), c.box) << CalcScreenText();
  if (c.box) {
    ASSERT_TRUE(CalcPress("EXIT"));
  }
  ASSERT_TRUE(CalcPress("EXIT"));
  EXPECT_TRUE(OnList()) << CalcScreenText();
}

INSTANTIATE_TEST_SUITE_P(Graph, NotFoundTable,
                         testing::Values(NotFoundCase{"RootOfSquarePlusOne", {{kY, kSel, 2, "X^2+1"}}, kRoot, true},
                                         NotFoundCase{"MaxOfConstant", {{kY, kSel, 2, "2"}}, kMax, true},
                                         NotFoundCase{"InterceptOfRoot", {{kY, kSel, 2, "{sqrt}(X-1)"}}, kYIcpt, true},
                                         NotFoundCase{"IsectWithOneGraph", {{kY, kSel, 2, "X"}}, kIsect, false}),
                         [](const testing::TestParamInfo<NotFoundCase> &i) { return std::string(i.param.name); });

}  // namespace

namespace {

double VarValue(u8 name) {
  std::string s = gapp::ShowVar(name);
  for (size_t i = 0; (i = s.find("\u2212", i)) != std::string::npos;) s.replace(i, 3, "-");
  return std::strtod(s.c_str(), nullptr);
}

// From GRAPH's own list, X^2-1 drawn: F1 (TRACE) at a result of ROOT, MIN
// or Y-ICPT ends the solve and starts the trace with that key alone: RIGHT
// then steps the trace one dot (0.1) along the curve.
TEST_F(CalcSystemTest, TraceAtASolveResultStartsAtOnce) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("RIGHT RIGHT RIGHT EXE"));
  ASSERT_EQ(CalcTitle(), "@GRAPH");
  ASSERT_TRUE(CalcPress("XtT ^2 - 1 EXE"));
  const struct {
    const std::string &keys;
    double x;
  } results[] = {{kRoot, -1}, {kMin, 0}, {kYIcpt, 0}};
  for (const auto &r : results) {
    SCOPED_TRACE(r.keys);
    ASSERT_TRUE(CalcPress("F6 " + r.keys));
    EXPECT_NEAR(VarValue('X'), r.x, 1e-12) << CalcScreenPicture();
    ASSERT_TRUE(CalcPress("F1"));
    const double start = VarValue('X');
    ASSERT_TRUE(CalcPress("RIGHT"));
    EXPECT_NEAR(VarValue('X'), start + 0.1, 1e-12) << CalcScreenPicture();
    EXPECT_NEAR(VarValue('Y'), VarValue('X') * VarValue('X') - 1, 1e-12);
    ASSERT_TRUE(CalcPress("EXIT"));
    ASSERT_EQ(CalcRow(1).rfind("Graph Func", 0), 0u) << CalcScreenText();
  }
}

// X,theta,T in a value prompt types the graph variable, as on the run
// screen's line and in the View Window: trace's X= prompt (opened by
// X,theta,T itself, empty), Y-CAL's and X-CAL's prompts, and a View Window
// line after its first character. Y1 = X^2; each prompt takes X + 1 or X
// as X is at EXE (read while the prompt waits).
TEST_F(CalcSystemTest, XThetaTInAValuePromptTypesX) {
  ASSERT_TRUE(CalcBootToMenu());
  ASSERT_TRUE(CalcPress("RIGHT RIGHT RIGHT EXE"));
  ASSERT_EQ(CalcTitle(), "@GRAPH");
  ASSERT_TRUE(CalcPress("XtT ^2 EXE"));
  const struct {
    const char *name;
    std::string open;   // from the drawn graph: the prompt, waiting
    const char *typed;  // keys into the prompt
    const char *shown;  // the prompt's line then
    bool xcal;          // the value is y = X^2 (else x = X + 1)
  } cases[] = {
      {"trace", "SHIFT F1 XtT", "XtT + 1", "X:X+1", false},
      {"Y-CAL", kYCal, "XtT + 1", "X:X+1", false},
      {"X-CAL", kXCal, "XtT ^2", "Y:X²", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CalcPress("F6 " + c.open));
    ASSERT_TRUE(CalcPress(c.typed));
    EXPECT_TRUE(CalcScreenHas(c.shown)) << CalcScreenText();
    const double x = VarValue('X');
    ASSERT_TRUE(CalcPress("EXE"));
    EXPECT_FALSE(CalcScreenHas("ERROR")) << CalcScreenText();
    if (c.xcal) {
      // y = X^2 asked for: x = -X or X.
      EXPECT_NEAR(VarValue('Y'), x * x, 1e-12 * x * x) << CalcScreenPicture();
      EXPECT_NEAR(std::fabs(VarValue('X')), std::fabs(x), 1e-12 * std::fabs(x)) << CalcScreenPicture();
    } else {
      EXPECT_NEAR(VarValue('X'), x + 1, 1e-12 * std::fabs(x + 1)) << CalcScreenPicture();
      EXPECT_NEAR(VarValue('Y'), VarValue('X') * VarValue('X'), 1e-9);
    }
    for (int i = 0; i < 3 && CalcRow(1).rfind("Graph Func", 0) != 0; ++i) ASSERT_TRUE(CalcPress("EXIT"));
    ASSERT_EQ(CalcRow(1).rfind("Graph Func", 0), 0u) << CalcScreenText();
  }
  // View Window: Xmin = -2X (-2 were X,theta,T to type nothing).
  const double x = VarValue('X');
  ASSERT_GT(std::fabs(x + 1), 0.1);
  ASSERT_TRUE(CalcPress("SHIFT F3 (-) 2 XtT EXE"));
  EXPECT_TRUE(CalcScreenHas("View Window")) << CalcScreenText();
  std::string xmin = gapp::Now().vwin[0];
  for (size_t i = 0; (i = xmin.find("\u2212", i)) != std::string::npos;) xmin.replace(i, 3, "-");
  EXPECT_NEAR(std::strtod(xmin.c_str(), nullptr), -2 * x, 1e-12 * std::fabs(x)) << CalcScreenText();
}

}  // namespace
