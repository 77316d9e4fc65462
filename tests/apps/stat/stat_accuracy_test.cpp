// The distribution kernels where the special functions are pushed hardest:
// inverse t at high confidence and small df, the inverse normal far in its
// tails, and cumulative probabilities at large parameters. The references
// come from tools/gen_stat_accuracy_refs.py (mpmath); every case must come
// out to 1E-10 relative.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "apps/stat/stat_dist.h"
#include "apps/stat/stat_special.h"
#include "number/realop.h"
#include "tests/apps/finance/fin_test_util.h"
#include "tests/support/ref_table.h"

namespace {

using fintest::D;
using fintest::R;

constexpr double kRel = 1e-10;

struct Ref {
  std::string line, name;
  std::vector<std::string> args;
  double want;
};

std::vector<Ref> Table() {
  std::vector<Ref> refs;
  for (const reftable::Row &words : reftable::Rows("stat_accuracy_refs.txt")) {
    if (words.size() < 2) {
      ADD_FAILURE() << "short row: " << reftable::Joined(words);
      continue;
    }
    Ref r;
    r.line = reftable::Joined(words);
    r.name = words[0];
    r.args.assign(words.begin() + 1, words.end() - 1);
    r.want = std::stod(words.back());
    refs.push_back(r);
  }
  return refs;
}

// The rows of one kernel; a table without them fails the test.
std::vector<Ref> Named(const std::string &name) {
  std::vector<Ref> out;
  for (const Ref &r : Table())
    if (r.name == name) out.push_back(r);
  if (out.empty()) ADD_FAILURE() << "the table has no " << name << " rows";
  return out;
}

// Relative error of got against want (absolute when want is 0), or a
// failure text for an error value.
testing::AssertionResult Close(const BcdReal &got, double want) {
  if (RealErrorCode(&got)) return testing::AssertionFailure() << "error " << int(RealErrorCode(&got));
  const double g = D(got), err = want == 0 ? std::fabs(g) : std::fabs(g / want - 1);
  if (err <= kRel) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << std::setprecision(17) << g << " relative error " << err;
}

TEST(StatAccuracy, InverseTAtEveryConfidenceAndDf) {
  for (const Ref &r : Named("invt")) {
    StatTRec t{};
    t.df = R(r.args[0]);
    const BcdReal one = R("1"), two = R("2"), p = R(r.args[1]);
    BcdReal twice;
    RealMul(&two, &p, &twice);
    RealSubMaru(&one, &twice, &t.area);  // the central area 1 - 2p, exact
    const u32 code = StatInvT(0, &t);
    EXPECT_EQ(code, 0u) << r.line;
    if (code) continue;
    EXPECT_TRUE(Close(t.second, r.want)) << r.line;
    EXPECT_TRUE(Close(t.first, -r.want)) << r.line;
    // The quantile answers its own equation: P(T > t) = p.
    BcdReal tail;
    StatTUpper(&t.second, &t.df, &tail);
    EXPECT_TRUE(Close(tail, std::stod(r.args[1]))) << r.line << " (tail of the result)";
  }
}

TEST(StatAccuracy, InverseNormalFarInEveryTail) {
  for (const Ref &r : Named("invnorm")) {
    StatNormRec n{};
    n.tail = std::stoi(r.args[0]);
    n.area = R(r.args[1]);
    n.sigma = R("1");
    n.mu = R("0");
    const u32 code = StatInvNorm(0, &n);
    EXPECT_EQ(code, 0u) << r.line;
    if (code) continue;
    EXPECT_TRUE(Close(n.inv1, r.want)) << r.line;
    if (n.tail == 0) {
      EXPECT_TRUE(Close(n.inv2, -r.want)) << r.line << " (x2)";
    }
  }
}

TEST(StatAccuracy, CumulativeProbabilitiesAtLargeParameters) {
  int seen = 0;
  for (const Ref &r : Table()) {
    BcdReal got;
    if (r.name == "chicd") {
      StatChiRec c{};
      c.lower = R(r.args[0]), c.upper = R(r.args[1]), c.df = R(r.args[2]);
      ASSERT_EQ(StatChiCd(0, &c), 0u) << r.line;
      got = c.cd;
    } else if (r.name == "poissoncd") {
      StatPoissonRec c{};
      c.x = R(r.args[0]), c.mu = R(r.args[1]);
      ASSERT_EQ(StatPoissonCd(0, &c), 0u) << r.line;
      got = c.result;
    } else if (r.name == "binomcd") {
      StatBinomRec c{};
      c.x = R(r.args[0]), c.n = R(r.args[1]), c.p = R(r.args[2]);
      ASSERT_EQ(StatBinomCd(0, &c), 0u) << r.line;
      got = c.result;
    } else {
      continue;
    }
    ++seen;
    EXPECT_TRUE(Close(got, r.want)) << r.line;
  }
  EXPECT_GT(seen, 0);
}

// Beyond the references: parameters whose series or fraction still finishes
// give the right number, the rest Ma ERROR, never a number cut short. The
// values are closed forms: P(X <= 1) of n = 1E20 trials at p = 1E-20 is
// 2/e to 1E-20 (1 - p rounds to 1 in 15 digits, so the kernel must take
// its logarithm from p), and P(X <= n/2) of an even n at p = 1/2 is
// (1 + C(n, n/2) / 2^n) / 2.
TEST(StatAccuracy, LargeParametersGiveTheRightNumberOrMaError) {
  struct Case {
    const char *name;
    std::vector<std::string> args;
    u32 code;
    double want;
  } cases[] = {
      {"binomcd", {"1", "1e20", "1e-20"}, 0, 0.73575888234288464},
      {"binomcd", {"5e11", "1e12", "0.5"}, 0, 0.50000039894228040},
      {"chicd", {"0", "10", "1e12"}, 0, 0},
      {"chicd", {"0", "1e12", "1e12"}, 3, 0},
      {"poissoncd", {"1e12", "1e12"}, 3, 0},
  };
  for (const Case &c : cases) {
    const std::vector<std::string> &a = c.args;
    BcdReal got;
    u32 code = 0;
    if (std::string(c.name) == "chicd") {
      StatChiRec r{};
      r.lower = R(a[0]), r.upper = R(a[1]), r.df = R(a[2]);
      code = StatChiCd(0, &r), got = r.cd;
    } else if (std::string(c.name) == "poissoncd") {
      StatPoissonRec r{};
      r.x = R(a[0]), r.mu = R(a[1]);
      code = StatPoissonCd(0, &r), got = r.result;
    } else {
      StatBinomRec r{};
      r.x = R(a[0]), r.n = R(a[1]), r.p = R(a[2]);
      code = StatBinomCd(0, &r), got = r.result;
    }
    const std::string at = std::string(c.name) + " " + a[0] + " " + a[1];
    EXPECT_EQ(code, c.code) << at;
    if (code == 0 && c.code == 0) {
      EXPECT_TRUE(Close(got, c.want)) << at;
    }
  }
}

}  // namespace
