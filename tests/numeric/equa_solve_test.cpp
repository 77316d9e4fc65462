// The equation back ends on the items of main memory: roots of quadratics
// and cubics with their multiplicities, simultaneous systems, their errors,
// and agreement with 30-digit references (tools/gen_equa_refs.py).
#include "numeric/equa_solve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "array_testutil.h"
#include "tests/support/equa_result.h"
#include "tests/support/ref_table.h"
#include "eval/eval.h"
#include "kernel/calc_ram.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "number/numparse.h"
#include "number/realop.h"
#include "numeric/list_mem.h"
#include "ui/errcode.h"
#include "ui/setup.h"

namespace {

class EquaSolve : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(HostAllocCalcRam(), 1u);
    ASSERT_EQ(McsClearAll(), 0u);
    SetupSetItem(kSetupComplexMode, 0);
  }
  void TearDown() override {
    EXPECT_EQ(arrtest::BlocksInUse(), 0u);
    MemFreeAll();
    HostFreeCalcRam();
  }
  static void Store(u8 matrix, u32 rows, u32 cols, const std::vector<std::string> &cells) {
    ASSERT_EQ(ItemMatCreate(matrix, rows, cols), 0u);
    for (u32 i = 0; i < cells.size(); ++i) {
      const Value v = arrtest::Elem(cells[i]);
      ASSERT_LE(ItemMatSet(matrix, i / cols + 1, i % cols + 1, &v), 2u);
    }
  }
  // "2 1", "-1x2", "(1,2) (1,-2)" from "POLYRSLT" and "POLYMULT"; "E<code>"
  // when the solve fails (with "+items" when a result item was left).
  static std::string Poly(const std::vector<std::string> &coef) {
    Store(kEquaPolyCoef, 1, static_cast<u32>(coef.size()), coef);
    const u32 code = NumericSolvePolynomial(static_cast<u32>(coef.size() - 1));
    u32 rows = 0, cols = 0, mr = 0, mc = 0;
    const bool have = ItemMatDims(kEquaPolyResult, &rows, &cols) == 0;
    const bool haveMult = ItemMatDims(kEquaPolyMult, &mr, &mc) == 0;
    if (code != 0) return "E" + std::to_string(code) + (have || haveMult ? "+items" : "");
    if (!have || !haveMult || mr != rows) return "items missing";
    std::string s;
    for (u32 r = 1; r <= rows; ++r) {
      Value re, im, k;
      ItemMatGet(kEquaPolyResult, r, 1, &re);
      if (!s.empty()) s += " ";
      if (cols == 2) {
        ItemMatGet(kEquaPolyResult, r, 2, &im);
        s += "(" + numtest::ShowV(re) + "," + numtest::ShowV(im) + ")";
      } else {
        s += numtest::ShowV(re);
      }
      ItemMatGet(kEquaPolyMult, r, 1, &k);
      if (numtest::ShowV(k) != "1") s += "x" + numtest::ShowV(k);
    }
    return s;
  }
};

TEST_F(EquaSolve, RootsInRealMode) {
  struct Case {
    std::vector<std::string> coef;
    std::string want;
  } cases[] = {
      {{"1", "-3", "2"}, "2 1"},
      {{"2", "1", "-1"}, "1/2 -1"},
      {{"1", "2", "1"}, "-1x2"},
      {{"1", "0", "1"}, "E35"},
      {{"1", "-2", "5"}, "E35"},
      {{"1", "-6", "11", "-6"}, "3 2 1"},
      {{"1", "0", "-7", "6"}, "2 1 -3"},
      {{"1", "0", "-1", "0"}, "1 0 -1"},
      {{"1", "0", "-3", "2"}, "1x2 -2"},
      {{"1", "-3", "3", "-1"}, "1x3"},
      {{"1", "0", "0", "-1"}, "1"},
      {{"1", "0", "1", "0"}, "0"},
      {{"-2", "0", "0", "16"}, "2"},
      {{"0", "1", "2"}, "E3"},
      {{"1", "0|1", "2"}, "E17"},
      {{"1|1", "0", "2"}, "E17"},
  };
  for (const Case &c : cases) EXPECT_EQ(Poly(c.coef), c.want) << ::testing::PrintToString(c.coef);
}

TEST_F(EquaSolve, RootsInComplexMode) {
  SetupSetItem(kSetupComplexMode, 1);
  struct Case {
    std::vector<std::string> coef;
    std::string want;
  } cases[] = {
      {{"1", "0", "1"}, "(0,1) (0,-1)"},
      {{"1", "-2", "5"}, "(1,2) (1,-2)"},
      {{"1", "-3", "2"}, "(2,0) (1,0)"},
      {{"1", "0", "0", "-1"}, "(1,0) (-0.5,0.866025403784439) (-0.5,-0.866025403784439)"},
      {{"1", "0", "1", "0"}, "(0,1) (0,0) (0,-1)"},
      {{"1", "0", "-3", "2"}, "(1,0)x2 (-2,0)"},
  };
  for (const Case &c : cases) EXPECT_EQ(Poly(c.coef), c.want) << ::testing::PrintToString(c.coef);
}

// A failed solve deletes the results of the last one.
TEST_F(EquaSolve, FailureLeavesNoResultItems) {
  EXPECT_EQ(Poly({"1", "-3", "2"}), "2 1");
  ItemMatDelete(kEquaPolyCoef);
  EXPECT_EQ(Poly({"0", "-3", "2"}), "E3");
  Store(kEquaSimlCoef, 2, 3, {"1", "1", "2", "1", "-1", "0"});
  ASSERT_EQ(NumericSolveSimultaneous(2), 0u);
  u32 r = 0, c = 0;
  EXPECT_EQ(ItemMatDims(kEquaSimlResult, &r, &c), 0u);
  Store(kEquaSimlCoef, 2, 3, {"1", "2", "3", "2", "4", "6"});
  EXPECT_EQ(NumericSolveSimultaneous(2), 3u);
  EXPECT_NE(ItemMatDims(kEquaSimlResult, &r, &c), 0u);
}

TEST_F(EquaSolve, SimultaneousIntoTheResultItem) {
  struct Case {
    u32 n;
    std::vector<std::string> cells;
    std::string want;
  } cases[] = {
      {2, {"2", "3", "1", "1", "-1", "2"}, "[[1_2/5][-3/5]]"},
      {3, {"1", "1", "1", "6", "0", "2", "5", "-4", "2", "5", "-1", "27"}, "[[5][3][-2]]"},
      {2, {"1", "1", "1|1", "1", "-1", "1|-1"}, "c[[1][0|1]]"},
      {2, {"1", "0|1", "1", "1", "0|-1", "3"}, "c[[2][0|1]]"},
      {2, {"1", "2", "3", "2", "4", "6"}, "E3"},
  };
  for (const Case &c : cases) {
    Store(kEquaSimlCoef, c.n, c.n + 1, c.cells);
    const u32 code = NumericSolveSimultaneous(c.n);
    Value x;
    std::string got = code != 0 ? "E" + std::to_string(code) : "";
    if (code == 0 && MatFromMemory(kEquaSimlResult, &x)) got = arrtest::Show(x);
    EXPECT_EQ(got, c.want) << c.cells[0];
  }
}

// Sim Coef, Ply Coef, Sim Result and Ply Result in a formula read the items.
TEST_F(EquaSolve, FormulasReadTheItems) {
  Store(kEquaSimlCoef, 2, 3, {"2", "3", "1", "1", "-1", "2"});
  Store(kEquaPolyCoef, 1, 3, {"1", "-3", "2"});
  ASSERT_EQ(NumericSolveSimultaneous(2), 0u);
  ASSERT_EQ(NumericSolvePolynomial(2), 0u);
  struct Case {
    u8 token;
    std::string want;
  } cases[] = {
      {0x60, "[[2,3,1][1,-1,2]]"},
      {0x61, "[[1,-3,2]]"},
      {0x62, "[[1_2/5][-3/5]]"},
      {0x63, "[[2][1]]"},
  };
  for (const Case &c : cases) {
    const u8 text[] = {0x7F, c.token, 0};
    TokPos pos = text;
    EvalCell tok, out;
    std::memset(&tok, 0, sizeof tok);
    std::memset(&out, 0, sizeof out);
    ASSERT_EQ(EvalWholeExpr(&pos, &tok, &out, 1), 1u) << int(c.token);
    EXPECT_EQ(arrtest::Show(out), c.want) << int(c.token);
    ValFreeTemp(&out);
  }
}

long double Num(const BcdReal &r) {
  BcdReal d;
  RealFracToDecimal(&r, &d);
  return std::strtold(numtest::Show(d).c_str(), nullptr);
}

std::string DataPath(const char *name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/../data/" + name;
}

// Random quadratics and cubics (three real roots, a complex pair, repeated
// roots, random coefficients) and systems of 2 to 6 unknowns against mpmath
// at 30 digits: every root and multiplicity in the calculator's order to
// 1E-13 of the largest root, every solution to 1E-10 of the largest.
TEST_F(EquaSolve, AgreesWithHighPrecisionReferences) {
  SetupSetItem(kSetupComplexMode, 1);
  std::ifstream in(DataPath("equa_refs.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  double worstPoly = 0, worstSiml = 0;
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string kind, tok;
    u32 n;
    ss >> kind >> n;
    std::vector<std::string> cells;
    while (ss >> tok && tok != ";") cells.push_back(tok);
    std::vector<long double> ref;
    std::vector<int> mult;
    while (ss >> tok) {
      if (tok == ";") continue;
      ref.push_back(std::strtold(tok.c_str(), nullptr));
      if (kind == "poly") {
        ss >> tok;
        ref.push_back(std::strtold(tok.c_str(), nullptr));
        ss >> tok;
        mult.push_back(std::atoi(tok.c_str()));
      }
    }
    long double scale = 0;
    for (long double r : ref) scale = std::max(scale, std::fabs(r));
    if (kind == "poly") {
      Store(kEquaPolyCoef, 1, n + 1, cells);
      ASSERT_EQ(NumericSolvePolynomial(n), 0u) << line;
      u32 rows = 0, cols = 0;
      ItemMatDims(kEquaPolyResult, &rows, &cols);
      ASSERT_EQ(rows, mult.size()) << line;
      for (u32 r = 0; r < rows; ++r) {
        Value re, im, k;
        ItemMatGet(kEquaPolyResult, r + 1, 1, &re);
        ItemMatGet(kEquaPolyResult, r + 1, 2, &im);
        ItemMatGet(kEquaPolyMult, r + 1, 1, &k);
        const long double err = (std::fabs(Num(re.re) - ref[2 * r]) + std::fabs(Num(im.re) - ref[2 * r + 1])) / scale;
        EXPECT_LT(err, 1e-13) << line << " root " << r << " " << numtest::ShowV(re) << " " << numtest::ShowV(im);
        EXPECT_EQ(numtest::ShowV(k), std::to_string(mult[r])) << line;
        worstPoly = std::max(worstPoly, double(err));
      }
    } else {
      Store(kEquaSimlCoef, n, n + 1, cells);
      ASSERT_EQ(NumericSolveSimultaneous(n), 0u) << line;
      for (u32 r = 0; r < n; ++r) {
        Value x;
        ItemMatGet(kEquaSimlResult, r + 1, 1, &x);
        const long double err = std::fabs(Num(x.re) - ref[r]) / scale;
        EXPECT_LT(err, 1e-10) << line << " x" << r << " " << numtest::ShowV(x);
        worstSiml = std::max(worstSiml, double(err));
      }
    }
  }
  std::printf("worst relative error: polynomials %.3g, systems %.3g\n", worstPoly, worstSiml);
}

}  // namespace

namespace {

// Quadratics and cubics with close, repeated and well separated roots
// (tools/gen_equa_close_refs.py, mpmath at 40 digits and more): the
// equations users met (`case`), the grid around them (`grid`) and every
// shape across the scales 1E-12 to 1E12, a few rows out to 1E-45 and 1E45
// (`scale`), and close pairs and double roots beside a root 10^2 to 10^12
// times larger or smaller, at 1E-40 to 1E40 (`far`). A row is right when the solver gives every distinct root with
// its multiplicity, in the calculator's order, each within 1E-11 of the
// largest root and within
// 1E-14 of itself (the nearest 15-digit decimal is within 5E-15; a real
// root may also be that decimal with the noise of its last four digits
// cleaned away); wrong when it gives other roots (close roots merged into
// one, digits that are not the root's); refused on an error.
class EquaCloseRoots : public EquaSolve {
 protected:
  enum Outcome { kRight, kWrong, kRefused };
  struct Row {
    std::string set, line;
    u32 degree;
    std::vector<std::string> coef;
    std::vector<long double> re, im;
    std::vector<int> mult;
  };
  static std::vector<Row> Rows(const std::string &set) {
    std::vector<Row> rows;
    for (const reftable::Row &words : reftable::RowsOfKind(reftable::Rows("equa_close_refs.txt"), set)) {
      // set degree c0 .. cd ; re im k ; re im k ...
      Row r;
      r.line = reftable::Joined(words);
      r.set = words[0];
      r.degree = static_cast<u32>(std::atoi(words[1].c_str()));
      size_t i = 2;
      while (i < words.size() && words[i] != ";") r.coef.push_back(words[i++]);
      // Each root: ";" re im k.
      for (; i + 3 < words.size(); i += 4) {
        r.re.push_back(std::strtold(words[i + 1].c_str(), nullptr));
        r.im.push_back(std::strtold(words[i + 2].c_str(), nullptr));
        r.mult.push_back(std::atoi(words[i + 3].c_str()));
      }
      rows.push_back(r);
    }
    return rows;
  }
  // The worst error of a root relative to itself, of an imaginary part
  // relative to itself, over the rows judged.
  struct Worst {
    double ofLargest = 0, ofRoot = 0, ofPart = 0;
  };
  // Whether got is the 15-digit decimal nearest to x with the noise of its
  // last four digits cleaned away.
  static bool IsCleanedNearest(const BcdReal &got, long double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14Le", x);
    BcdReal nearest, cleaned;
    NumParse(text, &nearest);
    RealNormalize(&nearest, &cleaned);
    return RealIsEqual(&got, &cleaned) == 1;
  }
  static int Sign(const BcdReal &x) {
    BcdReal zero;
    RealSetZero(&zero);
    return RealIsEqual(&x, &zero) == 1 ? 0 : 1;
  }
  static Outcome Judge(const Row &r, std::string *why, Worst *worst, long double perRoot) {
    Store(kEquaPolyCoef, 1, r.degree + 1, r.coef);
    const u32 code = NumericSolvePolynomial(r.degree);
    if (code != 0) {
      *why = "error " + std::to_string(code);
      return kRefused;
    }
    u32 rows = 0, cols = 0;
    ItemMatDims(kEquaPolyResult, &rows, &cols);
    long double scale = 0;
    for (size_t i = 0; i < r.re.size(); ++i) scale = std::max(scale, std::hypot(r.re[i], r.im[i]));
    if (scale == 0) scale = 1;
    std::string got;
    Outcome o = rows == r.re.size() ? kRight : kWrong;
    for (u32 k = 0; k < rows; ++k) {
      Value re, im, m;
      ItemMatGet(kEquaPolyResult, k + 1, 1, &re);
      ItemMatGet(kEquaPolyResult, k + 1, 2, &im);
      ItemMatGet(kEquaPolyMult, k + 1, 1, &m);
      got += " " + numtest::ShowV(re) + "," + numtest::ShowV(im) + "x" + numtest::ShowV(m);
      if (k >= r.re.size()) continue;
      const long double dre = Num(re.re) - r.re[k], dim = Num(im.re) - r.im[k];
      const long double err = std::hypot(dre, dim) / scale;
      const long double own = std::hypot(dre, dim) / std::hypot(r.re[k], r.im[k]);
      worst->ofLargest = std::max(worst->ofLargest, static_cast<double>(err));
      worst->ofRoot = std::max(worst->ofRoot, static_cast<double>(own));
      if (r.im[k] != 0) worst->ofPart = std::max(worst->ofPart, static_cast<double>(std::fabs(dim / r.im[k])));
      // A real root below 1E-99 in size lies between 0 and +-1E-99, the
      // numbers held around it: either is right.
      const bool belowRange = r.im[k] == 0 && std::fabs(r.re[k]) < 1e-99L;
      const long double shown = Num(re.re);
      const bool near = belowRange ? Sign(im.re) == 0 && (shown == 0 || shown == std::copysign(1e-99L, r.re[k]))
                                   : own <= perRoot || (r.im[k] == 0 && Sign(im.re) == 0 && IsCleanedNearest(re.re, r.re[k]));
      if ((!belowRange && err > 1e-11L) || !near || numtest::ShowV(m) != std::to_string(r.mult[k])) o = kWrong;
    }
    *why = "got" + got;
    return o;
  }
  // refusals: whether a row may be refused (an error, no root shown): only
  // for the rows the generator found a root beyond the largest number held.
  static void ExpectEveryRowRight(const std::string &set, long double perRoot = 1e-14L, bool refusals = false) {
    SetupSetItem(kSetupComplexMode, 1);
    const std::vector<Row> rows = Rows(set);
    unsigned count[3] = {0, 0, 0};
    Worst worst;
    for (const Row &r : rows) {
      std::string why;
      const Outcome o = Judge(r, &why, &worst, perRoot);
      ++count[o];
      if (refusals) {
        EXPECT_NE(o, kWrong) << r.line << ": " << why;
      } else {
        EXPECT_EQ(o, kRight) << r.line << ": " << why;
      }
    }
    std::printf("%s: %u right, %u wrong, %u refused; worst root error %.3g of the largest root, %.3g of itself, "
                "imaginary parts %.3g of themselves\n",
                set.c_str(), count[kRight], count[kWrong], count[kRefused], worst.ofLargest, worst.ofRoot,
                worst.ofPart);
  }
};

TEST_F(EquaCloseRoots, ReportedEquations) { ExpectEveryRowRight("case"); }

TEST_F(EquaCloseRoots, GuardGrid) { ExpectEveryRowRight("grid"); }

TEST_F(EquaCloseRoots, EveryShapeAtEveryScale) { ExpectEveryRowRight("scale"); }

// A close pair or a double root beside a root 10^2 to 10^12 times larger
// or smaller, at every scale the coefficients allow.
TEST_F(EquaCloseRoots, RootsBesideAFarRoot) { ExpectEveryRowRight("far"); }

// Coefficients at the ends of the range (1E99, 1E-99) beside ordinary
// ones: roots near 1E99, near 1 and below 1E-99 (shown as the nearest
// number held, 0 or 1E-99), complex pairs with parts 1E49 or 1E-50 beside
// a real root near 1, 1E99 or below the range, each shown root a root of
// the coefficients typed: every one solved. Only where a root lies beyond
// the largest number held may the equation be refused (Ma ERROR), never
// shown wrong.
TEST_F(EquaCloseRoots, CoefficientsAtTheEndsOfTheRange) {
  ExpectEveryRowRight("edge");
  ExpectEveryRowRight("beyond", 1e-14L, true);
}

// Every root of a_0 x^d + ... + a_d lies within Cauchy's bound: the
// positive root R of |a_0| x^d - |a_1| x^(d-1) - ... - |a_d|. Whatever the
// solver's estimates lost, no root it shows may lie beyond it, on any row
// of the tables.
TEST_F(EquaCloseRoots, EveryRootWithinCauchysBound) {
  SetupSetItem(kSetupComplexMode, 1);
  unsigned rows = 0;
  for (const char *set : {"case", "grid", "scale", "far", "edge", "beyond"}) {
    for (const Row &r : Rows(set)) {
      std::vector<long double> a;
      for (const std::string &c : r.coef) a.push_back(std::fabs(std::strtold(c.c_str(), nullptr)));
      // The bound's polynomial is negative below R and positive above it:
      // bisection on the exponent, then on the value.
      auto above = [&](long double x) {
        long double v = a[0];
        for (size_t i = 1; i < a.size(); ++i) v = v * x - a[i];
        return v > 0;
      };
      long double hi = 1;
      if (above(hi)) {
        while (above(hi / 16)) hi /= 16;
      } else {
        while (!above(hi)) hi *= 16;
      }
      long double lo = hi / 16;
      for (int i = 0; i < 80; ++i) {
        const long double mid = lo / 2 + hi / 2;
        (above(mid) ? hi : lo) = mid;
      }
      Store(kEquaPolyCoef, 1, r.degree + 1, r.coef);
      // A refused equation (a root beyond the largest number held) shows no
      // root.
      if (NumericSolvePolynomial(r.degree) != 0) continue;
      u32 n = 0, cols = 0;
      ItemMatDims(kEquaPolyResult, &n, &cols);
      for (u32 k = 1; k <= n; ++k) {
        Value re, im;
        ItemMatGet(kEquaPolyResult, k, 1, &re);
        ItemMatGet(kEquaPolyResult, k, 2, &im);
        const long double size = std::hypot(Num(re.re), Num(im.re));
        EXPECT_LE(size, hi * (1 + 1e-13L)) << r.line << ": root " << numtest::ShowV(re) << "," << numtest::ShowV(im);
      }
      ++rows;
    }
  }
  std::printf("%u rows within the bound\n", rows);
}

}  // namespace

namespace {

// Random quadratics and cubics at every scale (tools/gen_equa_close_refs.py,
// sets `random` and `randbeyond`): coefficients with exponents -99 to 99
// drawn apart, so that a negligible term meets a large one in every place,
// and ordinary ones. The generator gives each part of each root of the
// typed equation (a quotient by the leading coefficient whose last digits
// the clean-up tidies taken tidied) rounded once to 15 digits. In a+bi
// mode the solver shows every root as that decimal (the clean-up of its
// last four digits allowed) or refuses the equation with Ma ERROR; in Real
// mode it shows the real ones alike and no other, or No Real Roots for a
// quadratic without any. A root beyond the largest number held refuses the
// equation.
class EquaRandomRoots : public EquaSolve {
 protected:
  struct Row {
    std::string line;
    u32 degree;
    std::vector<std::string> coef, re, im;
  };
  static std::vector<Row> Rows(const std::string &set) {
    std::vector<Row> rows;
    for (const reftable::Row &words : reftable::RowsOfKind(reftable::Rows("equa_close_refs.txt"), set)) {
      Row r;
      r.line = reftable::Joined(words);
      r.degree = static_cast<u32>(std::atoi(words[1].c_str()));
      size_t i = 2;
      while (i < words.size() && words[i] != ";") r.coef.push_back(words[i++]);
      for (; i + 3 < words.size(); i += 4) {
        r.re.push_back(words[i + 1]);
        r.im.push_back(words[i + 2]);
      }
      rows.push_back(r);
    }
    return rows;
  }
  static BcdReal Parsed(const std::string &text) {
    BcdReal x;
    NumParse(text.c_str(), &x);
    return x;
  }
  // Whether the part shown is the reference decimal, or that decimal with
  // the noise of its last four digits cleaned. A part below 1E-99 in size
  // lies between 0 and +-1E-99, the numbers held around it: the reference
  // gives the nearer, the solver may show either.
  static bool PartIs(const BcdReal &got, const std::string &ref) {
    const BcdReal want = Parsed(ref);
    if (ref == "1E-99" || ref == "-1E-99" || ref == "0") {
      BcdReal zero;
      RealSetZero(&zero);
      if (RealIsEqual(&got, &zero) == 1) return true;
    }
    BcdReal cleaned;
    RealNormalize(&want, &cleaned);
    return RealIsEqual(&got, &want) == 1 || RealIsEqual(&got, &cleaned) == 1;
  }
  // "" when the row is right in the mode, else what was shown.
  static std::string Judge(const Row &r, bool complexMode, bool *refused) {
    SetupSetItem(kSetupComplexMode, complexMode ? 1 : 0);
    Store(kEquaPolyCoef, 1, r.degree + 1, r.coef);
    const u32 code = NumericSolvePolynomial(r.degree);
    std::vector<size_t> want;
    for (size_t k = 0; k < r.re.size(); ++k) {
      if (complexMode || r.im[k] == "0") want.push_back(k);
    }
    *refused = false;
    if (code != 0) {
      if (code == kErrMa || (!complexMode && want.empty() && code == kErrNoRealRoots)) {
        *refused = code == kErrMa;
        return "";
      }
      return "error " + std::to_string(code);
    }
    u32 rows = 0, cols = 0;
    ItemMatDims(kEquaPolyResult, &rows, &cols);
    std::string got;
    bool right = rows == want.size();
    // Each root shown is one of the references not matched yet (a part
    // shown as 0 for one below the range may change the order).
    std::vector<bool> used(want.size(), false);
    for (u32 k = 0; k < rows; ++k) {
      Value re, im;
      ItemMatGet(kEquaPolyResult, k + 1, 1, &re);
      if (cols == 2) ItemMatGet(kEquaPolyResult, k + 1, 2, &im);
      else RealSetZero(&im.re);
      got += " " + numtest::ShowV(re) + (cols == 2 ? "," + numtest::ShowV(im) : "");
      bool found = false;
      for (size_t j = 0; j < want.size() && !found; ++j) {
        if (used[j] || !PartIs(re.re, r.re[want[j]]) || !PartIs(im.re, r.im[want[j]])) continue;
        used[j] = true;
        found = true;
      }
      right = right && found;
    }
    return right ? "" : "got" + got;
  }
};

TEST_F(EquaRandomRoots, EveryRootShownIsTheExactRootRoundedOnceOrTheEquationIsRefused) {
  unsigned rows = 0, refused[2] = {0, 0};
  for (const Row &r : Rows("random")) {
    for (const bool complexMode : {true, false}) {
      bool no = false;
      EXPECT_EQ(Judge(r, complexMode, &no), "") << (complexMode ? "a+bi: " : "Real: ") << r.line;
      refused[complexMode ? 1 : 0] += no ? 1 : 0;
    }
    ++rows;
  }
  for (const Row &r : Rows("randbeyond")) {
    Store(kEquaPolyCoef, 1, r.degree + 1, r.coef);
    EXPECT_EQ(NumericSolvePolynomial(r.degree), kErrMa) << r.line;
  }
  std::printf("%u random equations; refused %u in Real mode, %u in a+bi\n", rows, refused[0], refused[1]);
}

}  // namespace

namespace {

// A constant 0 beside a root below the range (set `underflow`): the small
// root reads 0, as any number below 1E-99 does, so 0 shows with the
// multiplicity of both, and every other root (up to 9E99) shows as itself
// rounded once. Every such equation is solved, in both modes; none is
// refused for the root it cannot hold.
TEST_F(EquaRandomRoots, ARootBelowTheRangeBesideAZeroRootReadsZero) {
  unsigned rows = 0;
  for (const reftable::Row &words : reftable::RowsOfKind(reftable::Rows("equa_close_refs.txt"), "underflow")) {
    const std::string line = reftable::Joined(words);
    const u32 degree = static_cast<u32>(std::atoi(words[1].c_str()));
    std::vector<std::string> coef, re, mult;
    size_t i = 2;
    while (i < words.size() && words[i] != ";") coef.push_back(words[i++]);
    for (; i + 3 < words.size(); i += 4) {
      re.push_back(words[i + 1]);
      mult.push_back(words[i + 3]);
    }
    for (const bool complexMode : {false, true}) {
      SetupSetItem(kSetupComplexMode, complexMode ? 1 : 0);
      Store(kEquaPolyCoef, 1, degree + 1, coef);
      const u32 code = NumericSolvePolynomial(degree);
      if (code != 0) {
        ADD_FAILURE() << (complexMode ? "a+bi: " : "Real: ") << line << ": error " << code;
        continue;
      }
      u32 n = 0, cols = 0;
      ItemMatDims(kEquaPolyResult, &n, &cols);
      std::string got;
      bool right = n == re.size();
      for (u32 k = 0; k < n; ++k) {
        const EquaRootRow row = EquaRootAt(k);
        got += " " + numtest::ShowV(row.re) + "x" + numtest::ShowV(row.mult);
        right = right && k < re.size() && PartIs(row.re.re, re[k]) && PartIs(row.im.re, "0") &&
                numtest::ShowV(row.mult) == mult[k];
      }
      EXPECT_TRUE(right) << (complexMode ? "a+bi: " : "Real: ") << line << ": got" << got;
    }
    ++rows;
  }
  std::printf("%u equations with a root below the range beside 0\n", rows);
}

}  // namespace
