// The time-value solvers over wide rates, terms and amounts, against
// tools/gen_stat_pd_fin_ref.py (mpmath): the cases a user met where a tiny
// power of 1 + i lost its digits, then a grid of n, I% from -99 to 1000,
// amounts from 1E-10 to 1E40, both payment timings and several P/Y, C/Y,
// with the amortisation's balance and interest over the same ranges; then
// amounts that balance exactly or nearly, answers that are the small rest of
// far larger amounts, and ordinary loans and savings plans.
// Every result must come out to 1E-10 relative (or as 0 where it is below
// 1E-99, the smallest number the calculator holds; exactly 0 where the
// answer is 0); an equation without a solution, or with one beyond the
// calculator's range, must be refused.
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

class FinPower : public fintest::Memory {
 protected:
  // Row: cmpd TARGET TIMING PY CY N I PV PMT FV value, or
  // amort CODE TIMING PY CY I PV PMT PM1 PM2 value.
  fintest::RowOutcome Judge(const Row &r, std::string *why) {
    FinDefaultMem(&mem);
    SetupSetItem(kSetupPayment, r[2] == "bgn" ? 0 : 1);
    mem.py = R(r[3]), mem.cy = R(r[4]);
    const std::string &t = r[1];
    FinTvmState st;
    BcdReal out;
    u32 code = 0;
    if (r[0] == "amort") {
      mem.i = R(r[5]), mem.pv = R(r[6]), mem.pmt = R(r[7]), mem.pm1 = R(r[8]), mem.pm2 = R(r[9]);
      code = FinAmortEngine(&mem, t == "bal" ? kFinAmortBAL : kFinAmortINT, &out, &st);
    } else {
      mem.n = R(r[5]), mem.i = R(r[6]), mem.pv = R(r[7]), mem.pmt = R(r[8]), mem.fv = R(r[9]);
      const u32 target = t == "n" ? kFinCmpdN : t == "pv" ? kFinCmpdPV : t == "pmt" ? kFinCmpdPMT : kFinCmpdFV;
      code = FinCmpdSolve(&mem, target, &out, &st);
    }
    if (r[10] == "none" || r[10] == "overflow") {
      *why = "a number where there is " + std::string(r[10] == "none" ? "no solution" : "none in range");
      return code ? fintest::kRowRight : fintest::kRowWrong;
    }
    if (code) {
      *why = "error " + std::to_string(code);
      return fintest::kRowRefused;
    }
    const double want = std::stod(r[10]), g = D(out);
    if (std::fabs(want) < 1e-99 && g == 0) return fintest::kRowRight;  // below the calculator's range
    if (want == 0) {
      // Amounts that balance exactly: 0 itself, not rounding noise.
      char text[64];
      std::snprintf(text, sizeof text, "got %.17g where it is exactly 0", g);
      *why = text;
      return fintest::kRowWrong;
    }
    const double err = std::fabs(g / want - 1);
    if (err <= kRel) return fintest::kRowRight;
    char text[96];
    std::snprintf(text, sizeof text, "got %.17g relative error %.3g", g, err);
    *why = text;
    return fintest::kRowWrong;
  }

  static std::vector<Row> Rows(const std::string &set) {
    std::vector<Row> rows;
    for (const Row &r : fintest::RefRows("stat_pd_fin_refs.txt"))
      if (r[0] == set && (r[1] == "cmpd" || r[1] == "amort")) rows.emplace_back(r.begin() + 1, r.end());
    return rows;
  }

  // Every row of the set right; name heads the printed counts.
  void ExpectSetRight(const std::string &set, const char *name) {
    fintest::ExpectEveryRowRight(Rows(set), name, [this](const Row &r, std::string *why) { return Judge(r, why); });
  }
};

TEST_F(FinPower, CasesAUserMetAreRight) {
  // PV of 1E40 or 1E20 due in 300 or 100 periods at 36.5 %, the FV of 1000
  // after 100000 months at -0.5 % compounded quarterly, and payments where
  // PV + FV (1+i)^-n cancels to a tiny part of PV (n 37.25 at 1E-10 %, n
  // 1E-10 at 5 %; both timings); payments that are exactly 0 (-1000 grown
  // to 1050 at 5 % in one period, 100 to 112, 1000 to 1440 in two periods
  // at 20 %), and a PV of 36.85 that is the rest of two amounts near 5E16
  // (Begin, n 1000 at -3 %).
  ExpectSetRight("case", "time-value cases");
}

TEST_F(FinPower, GuardGridIsRightEverywhere) {
  ExpectSetRight("grid", "time-value grid");
}

// PMT, PV or FV where the other amounts balance exactly over a whole term
// (at rates of -50 % to 150 %, P/Y 1, 4 and 12, amounts of every size, both
// timings) is exactly 0; PMT and PV with FV a unit in its 15th digit away
// keep the digits of their small answer.
TEST_F(FinPower, AmountsThatBalanceGiveZeroAndNearlyBalancedKeepDigits) {
  ExpectSetRight("balance", "balanced amounts");
}

// PV over up to 5000 periods at a negative rate and FV at a positive one,
// where the answer is the small rest of amounts up to 1E14 times larger.
TEST_F(FinPower, SmallRestOfLargeAmountsIsRight) {
  ExpectSetRight("far", "small rests");
}

// Loans and savings plans as a user enters them, at every P/Y and C/Y the
// screens offer in common use.
TEST_F(FinPower, OrdinaryProblemsAreRight) {
  ExpectSetRight("ordinary", "ordinary problems");
}

}  // namespace
