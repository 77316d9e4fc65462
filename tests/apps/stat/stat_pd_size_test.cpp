// The densities of the binomial, Poisson, chi-square, t and F distributions
// at every size their screens take, against tools/gen_stat_pd_fin_ref.py
// (mpmath): the cases a user met, then a grid from the smallest sizes to the
// largest. Every value must come out to 1E-10 relative; a density below the
// smallest number the calculator holds (1E-99) may come out as 0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "apps/stat/stat_dist.h"
#include "tests/apps/finance/fin_test_util.h"

namespace {

using fintest::D;
using fintest::R;
using Row = std::vector<std::string>;

constexpr double kRel = 1e-10;

// The kernel's answer for a row (`name arg... value`, set word dropped):
// its code and its result.
u32 Density(const Row &r, BcdReal *out) {
  const std::string &name = r[0];
  u32 code = 0;
  if (name == "binompd") {
    StatBinomRec b{};
    b.x = R(r[1]), b.n = R(r[2]), b.p = R(r[3]);
    code = StatBinomPd(0, &b);
    *out = b.result;
  } else if (name == "poissonpd") {
    StatPoissonRec p{};
    p.x = R(r[1]), p.mu = R(r[2]);
    code = StatPoissonPd(0, &p);
    *out = p.result;
  } else if (name == "chipd") {
    StatChiRec c{};
    c.x = R(r[1]), c.df = R(r[2]);
    code = StatChiPd(0, &c);
    *out = c.pd;
  } else if (name == "tpd") {
    StatTRec t{};
    t.x = R(r[1]), t.df = R(r[2]);
    code = StatTPd(0, &t);
    *out = t.pd;
  } else {
    StatFRec f{};
    f.x = R(r[1]), f.ndf = R(r[2]), f.ddf = R(r[3]);
    code = StatFPd(0, &f);
    *out = f.pd;
  }
  return code;
}

using fintest::kRowRefused;
using fintest::kRowRight;
using fintest::kRowWrong;

fintest::RowOutcome Judge(const Row &r, std::string *why) {
  BcdReal got{};
  const u32 code = Density(r, &got);
  const double want = std::stod(r.back());
  if (code) {
    *why = "error " + std::to_string(code);
    return kRowRefused;
  }
  const double g = D(got);
  if (want < 1e-99 && g == 0) return kRowRight;
  const double err = want == 0 ? std::fabs(g) : std::fabs(g / want - 1);
  if (err <= kRel) return kRowRight;
  char text[96];
  std::snprintf(text, sizeof text, "got %.17g relative error %.3g", g, err);
  *why = text;
  return kRowWrong;
}

// The rows of one set (`case` or `grid`) of the densities (the table holds
// the financial rows too).
std::vector<Row> Densities(const std::string &set) {
  static const std::set<std::string> kDensities = {"binompd", "poissonpd", "chipd", "tpd", "fpd"};
  std::vector<Row> rows;
  for (const Row &r : fintest::RefRows("stat_pd_fin_refs.txt"))
    if (r.size() > 2 && r[0] == set && kDensities.count(r[1])) rows.emplace_back(r.begin() + 1, r.end());
  return rows;
}

TEST(StatPdSize, CasesAUserMetAreRight) {
  // The binomial with n 1E14 and p 1E-14 at 0, with n 1E16 or 1E12 at the
  // middle; the Poisson at 1E14; the chi-square at df 1E12 and 1E6.
  fintest::ExpectEveryRowRight(Densities("case"), "density cases", Judge);
}

TEST(StatPdSize, GuardGridIsRightEverywhere) {
  fintest::ExpectEveryRowRight(Densities("grid"), "density grid", Judge);
}

}  // namespace
