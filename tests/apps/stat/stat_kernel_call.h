// The distribution kernels, tests and intervals called by name with their
// records filled from text arguments, in the argument order of the
// reference tables (tools/gen_stat_special_refs.py, tools/gen_stat_tails_ref.py).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/stat/stat_dist.h"
#include "apps/stat/stat_intervals.h"
#include "apps/stat/stat_special.h"
#include "apps/stat/stat_tests.h"
#include "tests/apps/finance/fin_test_util.h"

namespace stattest {

struct Outcome {
  u32 code;
  BcdReal value;
};

// Runs the named kernel; gives its code and its main result (a name ending
// in .lo or .up picks an interval's bound).
inline Outcome Kernel(const std::string &name, const std::vector<std::string> &a) {
  using fintest::R;
  std::vector<BcdReal> v;
  for (const std::string &s : a) v.push_back(R(s));
  StatNormRec n{};
  StatTRec t{};
  StatChiRec c{};
  StatFRec f{};
  StatBinomRec b{};
  StatPoissonRec p{};
  StatGeoRec g{};
  const bool up = name.size() > 3 && name.substr(name.size() - 3) == ".up";
  if (name == "normpd") return n.x = v[0], n.sigma = v[1], n.mu = v[2], Outcome{StatNormPd(0, &n), n.pd};
  if (name == "normcd" || name == "normzlow") {
    n.lower = v[0], n.upper = v[1], n.sigma = v[2], n.mu = v[3];
    const u32 code = StatNormCd(0, &n);
    return Outcome{code, name == "normcd" ? n.cd : n.zLow};
  }
  if (name == "invnorm") {
    n.tail = static_cast<i32>(std::stoi(a[0]));
    n.area = v[1], n.sigma = v[2], n.mu = v[3];
    return Outcome{StatInvNorm(0, &n), n.inv1};
  }
  if (name == "tpd") return t.x = v[0], t.df = v[1], Outcome{StatTPd(0, &t), t.pd};
  if (name == "tcd") return t.lower = v[0], t.upper = v[1], t.df = v[2], Outcome{StatTCd(0, &t), t.cd};
  if (name == "invt") return t.area = v[0], t.df = v[1], Outcome{StatInvT(0, &t), t.second};
  if (name == "chipd") return c.x = v[0], c.df = v[1], Outcome{StatChiPd(0, &c), c.pd};
  if (name == "chicd") return c.lower = v[0], c.upper = v[1], c.df = v[2], Outcome{StatChiCd(0, &c), c.cd};
  if (name == "fpd") return f.x = v[0], f.ndf = v[1], f.ddf = v[2], Outcome{StatFPd(0, &f), f.pd};
  if (name == "fcd")
    return f.lower = v[0], f.upper = v[1], f.ndf = v[2], f.ddf = v[3], Outcome{StatFCd(0, &f), f.cd};
  if (name == "binompd") return b.x = v[0], b.n = v[1], b.p = v[2], Outcome{StatBinomPd(0, &b), b.result};
  if (name == "binomcd") return b.x = v[0], b.n = v[1], b.p = v[2], Outcome{StatBinomCd(0, &b), b.result};
  if (name == "poissonpd") return p.x = v[0], p.mu = v[1], Outcome{StatPoissonPd(0, &p), p.result};
  if (name == "poissoncd") return p.x = v[0], p.mu = v[1], Outcome{StatPoissonCd(0, &p), p.result};
  if (name == "geopd") return g.x = v[0], g.p = v[1], Outcome{StatGeoPd(0, &g), g.result};
  if (name == "geocd") return g.x = v[0], g.p = v[1], Outcome{StatGeoCd(0, &g), g.result};
  // The special functions report through their results' error values.
  auto special = [](const BcdReal &r) { return Outcome{static_cast<u32>(RealErrorCode(&r)), r}; };
  BcdReal out{};
  if (name == "gammaq") return special(*StatGammaQ(&v[0], &v[1], &out));
  if (name == "betainc") {
    BcdReal other{};
    return special(*StatBetaInc(&v[0], &v[1], &v[2], &v[3], &out, &other));
  }
  if (name == "tupper") return special(*StatTUpper(&v[0], &v[1], &out));
  if (name == "tinvupper") return special(*StatTInvUpper(&v[0], &v[1], &out));
  if (name == "zint1.lo" || name == "zint1.up") {
    StatZInt1Rec r{};
    r.level = v[0], r.sigma = v[1], r.mean = v[2], r.n = v[3];
    const u32 code = StatZInt1(0, &r);
    return Outcome{code, up ? r.upper : r.lower};
  }
  if (name == "tint1.lo" || name == "tint1.up") {
    StatTInt1Rec r{};
    r.level = v[0], r.mean = v[1], r.sx = v[2], r.n = v[3];
    const u32 code = StatTInt1(0, &r);
    return Outcome{code, up ? r.upper : r.lower};
  }
  if (name == "tint2.lo" || name == "tint2.up") {
    StatTInt2Rec r{};
    r.pooled = static_cast<u32>(std::stoi(a[0]));
    r.level = v[1], r.mean1 = v[2], r.mean2 = v[3], r.sx1 = v[4], r.sx2 = v[5], r.n1 = v[6], r.n2 = v[7];
    const u32 code = StatTInt2(0, &r);
    return Outcome{code, up ? r.upper : r.lower};
  }
  if (name == "ftest2p") {
    StatTwoSampleFRec r{};
    r.cond = static_cast<i32>(std::stoi(a[0]));
    r.sx1 = v[1], r.sx2 = v[2], r.n1 = v[3], r.n2 = v[4];
    const u32 code = StatTwoSampleFTest(0, &r);
    return Outcome{code, r.p};
  }
  // The Z tests by their condition (0 not equal, 1 less, -1 greater):
  // ztest2 from sigma1 sigma2 mean1 n1 mean2 n2, prop1 from p0 x n, prop2
  // from x1 n1 x2 n2; a name ending in z gives the statistic, in p its p.
  const bool stat = name.back() == 'z';
  if (name == "ztest2p" || name == "ztest2z") {
    StatTwoSampleZRec r{};
    r.cond = static_cast<i32>(std::stoi(a[0]));
    r.sigma1 = v[1], r.sigma2 = v[2], r.mean1 = v[3], r.n1 = v[4], r.mean2 = v[5], r.n2 = v[6];
    const u32 code = StatTwoSampleZTest(0, &r);
    return Outcome{code, stat ? r.z : r.p};
  }
  if (name == "prop1p" || name == "prop1z") {
    StatOnePropZRec r{};
    r.cond = static_cast<i32>(std::stoi(a[0]));
    r.p0 = v[1], r.x = v[2], r.n = v[3];
    const u32 code = StatOnePropZTest(0, &r);
    return Outcome{code, stat ? r.z : r.p};
  }
  if (name == "prop2p" || name == "prop2z") {
    StatTwoPropZRec r{};
    r.cond = static_cast<i32>(std::stoi(a[0]));
    r.x1 = v[1], r.n1 = v[2], r.x2 = v[3], r.n2 = v[4];
    const u32 code = StatTwoPropZTest(0, &r);
    return Outcome{code, stat ? r.z : r.p};
  }
  ADD_FAILURE() << "no kernel " << name;
  return Outcome{99, R("0")};
}

}  // namespace stattest
