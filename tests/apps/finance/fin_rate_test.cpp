// The rate solvers (I% of compound interest, IRR of cash flow) against every
// root of their equation above -100 %, from tools/gen_stat_pd_fin_ref.py
// (mpmath): the problems a user met that Newton's iteration from 0 misses,
// then the time-value grid's problems with the rate unknown, both payment
// timings and several P/Y and C/Y, and the same problems as lists of flows;
// tiny rates where the amounts almost pay off at 0 %, and ordinary loans.
// A problem with a root must give one of them to 1E-10 relative; one
// without must be refused with Ma ERROR.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/apps/finance/fin_test_util.h"

namespace {

using fintest::D;
using fintest::R;
using Row = std::vector<std::string>;

constexpr double kRel = 1e-10;

std::vector<std::string> Split(const std::string &s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = s.find(',', start);
    out.push_back(s.substr(start, comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// The root the search gives where Newton's iteration fails: the smallest
// positive one, else the negative one nearest 0.
double Preferred(const std::vector<double> &roots) {
  double best = NAN;
  for (double r : roots)
    if (r > 0 && !(best <= r)) best = r;
  if (!std::isnan(best)) return best;
  for (double r : roots)
    if (!(best >= r)) best = r;
  return best;
}

class FinRate : public fintest::Memory {
 protected:
  // Row: cmpdi TIMING PY CY N PV PMT FV roots, or irr FLOWS roots. With
  // preferred, the result must be the root the search prefers.
  fintest::RowOutcome Judge(const Row &r, bool preferred, std::string *why) {
    FinTvmState st;
    BcdReal out;
    u32 code = 0;
    FinDefaultMem(&mem);
    if (r[0] == "irr") {
      fintest::SetList(1, Split(r[1]));
      code = FinCashSolve(&mem, kFinCashIRR, &out, &st);
    } else {
      SetupSetItem(kSetupPayment, r[1] == "bgn" ? 0 : 1);
      mem.py = R(r[2]), mem.cy = R(r[3]);
      mem.n = R(r[4]), mem.pv = R(r[5]), mem.pmt = R(r[6]), mem.fv = R(r[7]);
      code = FinCmpdSolve(&mem, kFinCmpdI, &out, &st);
    }
    const std::string &want = r.back();
    if (want == "none") {
      *why = "a rate where the equation has no root";
      return code == kErrMa ? fintest::kRowRight : fintest::kRowWrong;
    }
    if (code) {
      *why = "error " + std::to_string(code);
      return fintest::kRowRefused;
    }
    std::vector<double> roots;
    for (const std::string &t : Split(want)) roots.push_back(std::stod(t));
    if (preferred) roots = {Preferred(roots)};
    const double g = D(out);
    double err = INFINITY;
    for (double root : roots) err = std::fmin(err, root == 0 ? std::fabs(g) : std::fabs(g / root - 1));
    if (err <= kRel) return fintest::kRowRight;
    char text[96];
    std::snprintf(text, sizeof text, "got %.17g relative error %.3g", g, err);
    *why = text;
    return fintest::kRowWrong;
  }

  static std::vector<Row> Rows(const std::string &set, const std::string &kind) {
    std::vector<Row> rows;
    for (const Row &r : fintest::RefRows("stat_pd_fin_refs.txt"))
      if (r[0] == set && r[1] == kind) rows.emplace_back(r.begin() + 1, r.end());
    return rows;
  }

  // Every row of the set and kind with one of its roots; name heads the
  // printed counts.
  void ExpectSetRight(const std::string &set, const std::string &kind, const char *name) {
    fintest::ExpectEveryRowRight(Rows(set, kind), name,
                                 [this](const Row &r, std::string *why) { return Judge(r, false, why); });
  }
};

// Begin and End problems with two roots where the sign checks turned the
// iteration away, a root at -99.99 %, IRR below 0 where Newton's first
// step lands under -100 %, and amounts that almost pay off at 0 % (I% of
// -1.28E-12 and, at P/Y 52 and C/Y 365, 1E-10): each the root a user
// expects.
TEST_F(FinRate, CasesAUserMetGiveTheirRoot) {
  for (const char *kind : {"cmpdi", "irr"})
    fintest::ExpectEveryRowRight(Rows("case", kind), kind,
                                 [this](const Row &r, std::string *why) { return Judge(r, true, why); });
}

TEST_F(FinRate, RateGridFindsARootWhereOneExists) {
  ExpectSetRight("grid", "cmpdi", "I% grid");
}

// Amounts that almost pay off at 0 % (FV within 1E-4 to 1E-13 of the
// payments of -(PV + n PMT)): the rate is that small and keeps its digits,
// at every P/Y and C/Y, both timings.
TEST_F(FinRate, TinyRatesKeepTheirDigits) {
  ExpectSetRight("tiny", "cmpdi", "tiny rates");
}

// The rates of loans and savings plans as a user enters them.
TEST_F(FinRate, OrdinaryRatesAreRight) {
  ExpectSetRight("ordinary", "cmpdi", "ordinary rates");
}

TEST_F(FinRate, IrrGridFindsARootWhereOneExists) {
  ExpectSetRight("grid", "irr", "IRR grid");
}

}  // namespace
