// The distributions at their far inputs against tools/gen_stat_tails_ref.py
// (mpmath at 40 digits): open tails given as 9.99E+99, 1E+11 or any bound
// too far to reach, large degrees of freedom, areas next to 1, the F lower
// tail and small central areas, then a guard grid over every continuous
// distribution's parameters, bounds and areas. Every result must be right
// to 1E-10 relative (a reference below the calculator's range counts as
// 0); a row marked `limit` may give Ma ERROR instead.
//
// With STAT_TAILS_OUT set, each row's outcome is written to that file (one
// line a row: right, error code or wrong, with the relative error) so two
// builds can be compared row by row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apps/stat/stat_error.h"
#include "tests/apps/stat/stat_kernel_call.h"
#include "tests/support/ref_table.h"

namespace {

using fintest::D;

struct Row {
  std::string kind, name, line;
  std::vector<std::string> args;
  double want;
};

std::vector<Row> Table() {
  std::vector<Row> rows;
  for (const reftable::Row &words : reftable::Rows("stat_tails_refs.txt")) {
    if (words.size() < 3) {
      ADD_FAILURE() << "short row: " << reftable::Joined(words);
      continue;
    }
    Row r;
    r.line = reftable::Joined(words);
    r.kind = words[0];
    r.name = words[1];
    r.args.assign(words.begin() + 2, words.end() - 1);
    r.want = std::strtod(words.back().c_str(), nullptr);  // far below the range it is 0
    rows.push_back(r);
  }
  return rows;
}

struct Verdict {
  bool right;
  u32 code;
  double err;  // relative error of a number
  double got;
};

Verdict Judge(const Row &r) {
  const stattest::Outcome o = stattest::Kernel(r.name, r.args);
  if (o.code != 0) return Verdict{false, o.code, 0, 0};
  const double got = D(o.value), diff = std::fabs(got - r.want);
  const double err = diff / std::max(std::fabs(r.want), 1e-300);
  // Below 1E-99 the calculator has no number: 0 or the nearest small one.
  return Verdict{err <= 1e-10 || diff <= 1e-99, 0, err, got};
}

void Record(const std::string &kind) {
  const char *out = std::getenv("STAT_TAILS_OUT");
  if (!out) return;
  std::ofstream f(std::string(out) + "." + kind);
  for (const Row &r : Table()) {
    if (kind == "case" ? r.kind != "case" : r.kind == "case") continue;
    const Verdict v = Judge(r);
    f << r.line << " => " << (v.right ? "right" : v.code ? "code" + std::to_string(v.code) : "wrong") << " "
      << v.err << "\n";
  }
}

TEST(StatTails, CasesAreRight) {
  int right = 0, total = 0;
  for (const Row &r : Table()) {
    if (r.kind != "case") continue;
    ++total;
    const Verdict v = Judge(r);
    right += v.right;
    EXPECT_TRUE(v.right) << r.line << " code " << v.code << " got " << v.got << " err " << v.err;
  }
  EXPECT_GT(total, 0) << "the table has no case rows";
  std::printf("cases: %d of %d right\n", right, total);
  Record("case");
}

TEST(StatTails, GuardGridIsRightOrAtALimit) {
  std::map<std::string, std::map<std::string, int>> count;  // kernel -> verdict -> rows
  std::map<std::string, double> worst;
  for (const Row &r : Table()) {
    if (r.kind == "case") continue;
    const Verdict v = Judge(r);
    const bool refusedAtLimit = r.kind == "limit" && v.code == kErrMa;
    const std::string verdict = v.right ? "right" : refusedAtLimit ? "limit" : v.code ? "error" : "wrong";
    ++count[r.name][verdict];
    if (v.code == 0 && std::fabs(r.want) >= 1e-99) worst[r.name] = std::max(worst[r.name], v.err);
    EXPECT_TRUE(v.right || refusedAtLimit) << r.line << " code " << v.code << " got " << v.got << " err " << v.err;
  }
  EXPECT_FALSE(count.empty()) << "the table has no grid rows";
  for (const auto &[name, c] : count) {
    std::printf("%-9s", name.c_str());
    for (const char *k : {"right", "limit", "error", "wrong"}) std::printf(" %s %4d", k, c.count(k) ? c.at(k) : 0);
    std::printf("  worst %.2e\n", worst[name]);
  }
  Record("grid");
}

}  // namespace
