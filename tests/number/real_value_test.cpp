// The value wrappers of the statistics and financial kernels: relations
// that say where an error operand goes instead of answering false for it,
// the larger of two values passing an error on, and the extended form
// keeping the digits a 15-digit sum would lose.
#include "number/real_value.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "tests/number/work_text.h"

namespace {

using namespace realvalue;

// A relation cannot stand as a condition by itself.
static_assert(!std::is_convertible_v<Truth, bool>);
static_assert(!std::is_constructible_v<bool, Truth>);

std::string Show(const R &r) {
  if (IsErr(r)) return "E" + std::to_string(ErrOf(r));
  BcdWork w;
  RealUnpack(&r, &w);
  return numtest::WorkToText(w);
}

TEST(RealValue, RelationsSayWhereAnErrorGoes) {
  const R one = One(), two = Two(), err = Error(3);
  using Rel = Truth (*)(const R &, const R &);
  struct Case {
    const char *name;
    Rel rel;
    R a, b;
    const char *want;  // Holds Fails Error HoldsOrError FailsOrError, 1 or 0
  } cases[] = {
      {"1 < 2", Lt, one, two, "10010"},        {"2 < 1", Lt, two, one, "01001"},
      {"1 <= 1", Le, one, one, "10010"},       {"1 > 2", Gt, one, two, "01001"},
      {"2 >= 1", Ge, two, one, "10010"},       {"1 = 2", Eq, one, two, "01001"},
      {"error < 1", Lt, err, one, "00111"},    {"1 < error", Lt, one, err, "00111"},
      {"error >= 1", Ge, err, one, "00111"},   {"error = error", Eq, err, err, "00111"},
  };
  for (const Case &c : cases) {
    const Truth t = c.rel(c.a, c.b);
    const std::string got = std::string(t.Holds() ? "1" : "0") + (t.Fails() ? "1" : "0") + (t.Error() ? "1" : "0") +
                            (t.HoldsOrError() ? "1" : "0") + (t.FailsOrError() ? "1" : "0");
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(RealValue, LargerPassesAnErrorOn) {
  const R one = One(), two = Two(), err = Error(3);
  EXPECT_EQ(Show(Larger(one, two)), "2");
  EXPECT_EQ(Show(Larger(two, one)), "2");
  EXPECT_EQ(Show(Larger(err, two)), "E3");
  EXPECT_EQ(Show(Larger(two, err)), "E3");
}

TEST(RealValue, TheExtendedFormKeepsTheDigitsOfAResidual) {
  // (1/3) 3 - 1: the rounding adder takes the 15-digit difference for
  // representation noise; summed in the extended form it stays.
  const R one = One(), three = Int(3), third = Div(one, three);
  EXPECT_EQ(Show(Sub(Mul(third, three), one)), "0");
  EXPECT_EQ(Show(XRound(XSub(XMul(XOf(third), XOf(three)), XOf(one)))), "-1e-15");
  // ln(1 + 1E-20) in one step, where 1 + 1E-20 has no digits left for it.
  EXPECT_EQ(Show(XRound(XLn1p(XOf(Num("1e-20"))))), "1e-20");
  EXPECT_EQ(Show(Ln(Add(one, Num("1e-20")))), "0");
}

}  // namespace
