// The distribution kernels against references computed outside this code
// (tools/gen_stat_special_refs.py, mpmath at 40 digits), and their ends,
// refusals and reversed intervals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apps/stat/stat_dist.h"
#include "tests/apps/stat/stat_kernel_call.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "tests/apps/finance/fin_test_util.h"

namespace {

using fintest::D;  // reals from text and back, shared with the financial tests
using fintest::R;

using stattest::Kernel;
using stattest::Outcome;

TEST(StatDist, AgreeWithTheReferenceTable) {
  std::string path = __FILE__;
  // The reference file is found relative to this source file's directory, so the test does not
  // depend on the working directory.
  path = path.substr(0, path.rfind('/')) + "/../../data/stat_special_refs.txt";
  std::ifstream in(path);
  ASSERT_TRUE(in.good()) << path;
  const std::map<std::string, double> tol = {
      {"normpd", 1e-12},  {"normcd", 1e-13},  {"invnorm", 1e-12}, {"tpd", 1e-12},      {"tcd", 1e-11},
      {"invt", 1e-12},    {"chipd", 1e-12},   {"chicd", 5e-12},   {"fpd", 1e-12},      {"fcd", 1e-11},
      {"binompd", 1e-11}, {"binomcd", 1e-11}, {"poissonpd", 5e-12}, {"poissoncd", 5e-12}, {"geopd", 1e-12},
      {"geocd", 1e-12}};
  std::map<std::string, double> worst;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string name, word;
    s >> name;
    if (!tol.count(name)) continue;  // the special functions' own lines
    std::vector<std::string> args;
    while (s >> word) args.push_back(word);
    // The last word of a line is the expected value; it is removed so that only the kernel's
    // arguments reach Kernel.
    const double want = std::stod(args.back());
    args.pop_back();
    const Outcome got = Kernel(name, args);
    ASSERT_EQ(got.code, 0u) << line;
    // This is the relative error. The floor of 1e-300 keeps a reference value of 0 from dividing
    // by zero, which makes the check effectively absolute there.
    const double err = std::fabs(D(got.value) - want) / std::max(std::fabs(want), 1e-300);
    worst[name] = std::max(worst[name], err);
    EXPECT_LE(err, tol.at(name)) << line << " got " << D(got.value);
  }
  // After every line has been checked, the largest error seen for each kernel is printed, showing
  // how much of each tolerance is used.
  for (const auto &[name, err] : worst) std::printf("%-10s worst %.2e\n", name.c_str(), err);
}

TEST(StatDist, NormalEndsAndReversedIntervals) {
  StatNormRec r{};
  r.sigma = R("1"), r.mu = R("0");
  r.lower = R("0.7"), r.upper = R("0.7");
  ASSERT_EQ(StatNormCd(0, &r), 0u);
  // Equal bounds enclose no area, so the result is exactly 0.
  EXPECT_EQ(D(r.cd), 0.0);
  r.lower = R("-0.3"), r.upper = R("1.2");
  ASSERT_EQ(StatNormCd(0, &r), 0u);
  const double forward = D(r.cd);
  std::swap(r.lower, r.upper);
  ASSERT_EQ(StatNormCd(0, &r), 0u);
  // Swapping the bounds negates the area exactly. With mu 0 and sigma 1, zLow is the standardized
  // first bound, now 1.2.
  EXPECT_EQ(D(r.cd), -forward);
  EXPECT_NEAR(D(r.zLow), 1.2, 1e-15);

  struct Inv {
    i32 tail;
    const char *area;
    double first, second;
  };
  // At an area of 0 or 1, the inverse gives plus or minus e for an unbounded end.
  const double e = 9.99e99;
  // With tail 0 and area 0, both bounds fall on mu, 2.5. The second bound is checked only for tail
  // 0.
  for (const Inv &c : {Inv{0, "1", e, -e}, Inv{-1, "0", -e, 0}, Inv{-1, "1", e, 0}, Inv{1, "1", -e, 0},
                       Inv{1, "0", e, 0}, Inv{0, "0", 2.5, 2.5}}) {
    StatNormRec n{};
    n.tail = c.tail, n.area = R(c.area), n.sigma = R("3"), n.mu = R("2.5");
    ASSERT_EQ(StatInvNorm(0, &n), 0u) << c.tail << " " << c.area;
    EXPECT_EQ(D(n.inv1), c.first) << c.tail << " " << c.area;
    if (c.tail == 0) {
      EXPECT_EQ(D(n.inv2), c.second);
    }
  }
  // A huge deviation keeps the sign of the sum at the limit.
  StatNormRec n{};
  // Here the sum overflows past the limit, and the result is clamped to -e.
  n.tail = -1, n.area = R("0.05"), n.sigma = R("1e99"), n.mu = R("-9e99");
  ASSERT_EQ(StatInvNorm(0, &n), 0u);
  EXPECT_EQ(D(n.inv1), -e);
}

TEST(StatDist, RefusalsGiveTheirCodes) {
  struct Case {
    const char *name;
    std::vector<std::string> args;
    u32 code;
  };
  const Case cases[] = {
      {"normpd", {"1", "0", "0"}, 3},         {"normcd", {"0", "1", "-2", "0"}, 3},
      {"invnorm", {"-1", "1.01", "1", "0"}, 3}, {"tpd", {"1", "0"}, 3},
      {"chipd", {"1", "1.5"}, 3},             {"chicd", {"0", "1", "0"}, 3},
      {"fpd", {"1", "2.5", "3"}, 3},          {"fcd", {"0", "1", "3", "1e10"}, 3},
      {"binompd", {"2.5", "10", "0.5"}, 3},   {"binompd", {"2", "10", "1.2"}, 3},
      {"binomcd", {"2", "0", "0.5"}, 3},      {"poissonpd", {"2", "0"}, 3},
      {"poissoncd", {"1.5", "2"}, 3},         {"geopd", {"3", "-0.1"}, 3},
      {"geocd", {"0.5", "0.3"}, 3},
  };
  // Each case is out of its kernel's domain and returns 3, Ma ERROR, rather than a value.
  for (const Case &c : cases) EXPECT_EQ(Kernel(c.name, c.args).code, c.code) << c.name;
  // Accepted where a refusal might be expected.
  EXPECT_EQ(Kernel("tpd", {"1", "1.5"}).code, 0u);
  EXPECT_EQ(D(Kernel("binompd", {"0", "10", "0"}).value), 1.0);
  EXPECT_EQ(D(Kernel("poissonpd", {"95", "2.7"}).value), 0.0);
  // An error value in a field comes back as its own code.
  StatNormRec n{};
  n.x = R("1"), n.mu = R("0");
  // The error code carried by sigma, 19, is returned unchanged instead of being replaced by 3.
  RealMakeError(19, &n.sigma);
  EXPECT_EQ(StatNormPd(0, &n), 19u);
}

}  // namespace
