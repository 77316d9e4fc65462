// Conic sections: the analyses of each form against reference values
// (mpmath, 30 digits, rounded to 15), the coefficient checks, and the
// pictures of the nine forms.
#include "graph/conics/conic_model.h"

#include <set>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../support/golden.h"
#include "../support/ref_table.h"
#include "graph_testutil.h"
#include "graph/conics/conic_app.h"
#include "ui/fkey.h"
#include "ui/fkey_groups.h"
#include "ui/sysvar.h"

namespace {

using graphtest::Golden;
using graphtest::Picture;
using numtest::R;
using numtest::Show;

class Conic : public graphtest::Fixture {
 protected:
  // Stores the coefficients of a form in editor order.
  static void Coefs(u32 form, const std::vector<const char *> &values) {
    const std::string letters = ConicLetters(form);
    ASSERT_EQ(letters.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      Value v{};
      v.re = R(values[i]);
      SysStoreVariable(static_cast<u8>(letters[i]), &v);
    }
  }
  // One analysis of a form over its coefficients, and its read-out as Run
  // gives it.
  struct ReadOut {
    u32 form;
    std::vector<const char *> coefs;
    u32 code;
    const char *result;
  };
  template <size_t N>
  static void ExpectReadOuts(const ReadOut (&cases)[N]) {
    for (const ReadOut &c : cases) {
      Coefs(c.form, c.coefs);
      EXPECT_EQ(Run(c.code, c.form), c.result) << "form " << c.form << " code " << c.code;
    }
  }
  // The points of an analysis as "(x,y) (x,y)", a line as "X=v", a value
  // as "e=v", or "E<code>".
  static std::string Run(u32 code, u32 form) {
    ConicResult r;
    const u32 e = ConicAnalyze(code, form, &r);
    if (e != 0) return "E" + std::to_string(e);
    std::string s;
    switch (r.kind) {
      case kConicPoints:
        for (u32 i = 0; i < r.count; ++i) s += (i ? " (" : "(") + Show(r.x[i]) + "," + Show(r.y[i]) + ")";
        return s;
      case kConicLineX: return "X=" + Show(r.value);
      case kConicLineY: return "Y=" + Show(r.value);
      case kConicValue: return std::string(1, r.name) + "=" + Show(r.value);
      default: return "Y=" + Show(r.y[0]) + "+-" + Show(r.value) + "(X-" + Show(r.x[0]) + ")";
    }
  }
};

TEST_F(Conic, AnalysesOfEachForm) {
  const ReadOut cases[] = {
      {4, {"2", "-4", "1"}, kConicVertex, "(1,-1)"},
      {4, {"2", "-4", "1"}, kConicFocus, "(1,-0.875)"},
      {4, {"2", "-4", "1"}, kConicDirectrix, "Y=-1.125"},
      {4, {"2", "-4", "1"}, kConicLength, "L=0.5"},
      {4, {"2", "-4", "1"}, kConicXIcpt, "(0.292893218813452,0) (1.70710678118655,0)"},
      {4, {"2", "-4", "1"}, kConicYIcpt, "(0,1)"},
      {4, {"2", "-4", "1"}, kConicSymmetry, "X=1"},
      {4, {"2", "-4", "1"}, kConicEccentricity, "e=1"},
      {4, {"1", "0", "1"}, kConicXIcpt, "E21"},
      {4, {"1", "0", "0"}, kConicXIcpt, "(0,0)"},
      {4, {"1", "0", "0"}, kConicFocus, "(0,0.25)"},
      {3, {"0.5", "1", "-2"}, kConicFocus, "(1,-1.5)"},
      {3, {"0.5", "1", "-2"}, kConicDirectrix, "Y=-2.5"},
      {3, {"0.5", "1", "-2"}, kConicXIcpt, "(-1,0) (3,0)"},
      {3, {"0.5", "1", "-2"}, kConicYIcpt, "(0,-1.5)"},
      {2, {"1", "2", "-3"}, kConicVertex, "(-4,-1)"},
      {2, {"1", "2", "-3"}, kConicFocus, "(-3.75,-1)"},
      {2, {"1", "2", "-3"}, kConicXIcpt, "(-3,0)"},
      {2, {"1", "2", "-3"}, kConicYIcpt, "(0,-3) (0,1)"},
      {2, {"1", "2", "-3"}, kConicSymmetry, "Y=-1"},
      {1, {"-0.25", "1", "2"}, kConicFocus, "(1,1)"},
      {1, {"-0.25", "1", "2"}, kConicDirectrix, "X=3"},
      {1, {"-0.25", "1", "2"}, kConicXIcpt, "(1.75,0)"},
      {1, {"-0.25", "1", "2"}, kConicYIcpt, "(0,-1.82842712474619) (0,3.82842712474619)"},
      {5, {"1", "-2", "3"}, kConicCenter, "(1,-2)"},
      {5, {"1", "-2", "3"}, kConicRadius, "r=3"},
      {5, {"1", "-2", "3"}, kConicXIcpt, "(-1.23606797749979,0) (3.23606797749979,0)"},
      {5, {"1", "-2", "3"}, kConicYIcpt, "(0,-4.82842712474619) (0,0.82842712474619)"},
      {6, {"2", "-4", "8", "-8"}, kConicCenter, "(1,-2)"},
      {6, {"2", "-4", "8", "-8"}, kConicRadius, "r=3"},
      {6, {"2", "-4", "8", "-8"}, kConicXIcpt, "(-1.23606797749979,0) (3.23606797749979,0)"},
      {6, {"2", "-4", "8", "-8"}, kConicYIcpt, "(0,-4.82842712474619) (0,0.82842712474619)"},
      {7, {"3", "2", "1", "-1"}, kConicFocus, "(3.23606797749979,-1) (-1.23606797749979,-1)"},
      {7, {"3", "2", "1", "-1"}, kConicVertex, "(4,-1) (1,1) (-2,-1) (1,-3)"},
      {7, {"3", "2", "1", "-1"}, kConicEccentricity, "e=0.74535599249993"},
      {7, {"3", "2", "1", "-1"}, kConicXIcpt, "(-1.59807621135332,0) (3.59807621135332,0)"},
      {7, {"3", "2", "1", "-1"}, kConicCenter, "(1,-1)"},
      {7, {"2", "2", "1", "-1"}, kConicEccentricity, "e=0"},
      {7, {"2", "2", "1", "-1"}, kConicFocus, "(1,-1) (1,-1)"},
      {8, {"2", "3", "1", "2"}, kConicFocus, "(4.60555127546399,2) (-2.60555127546399,2)"},
      {8, {"2", "3", "1", "2"}, kConicVertex, "(3,2) (-1,2)"},
      {8, {"2", "3", "1", "2"}, kConicEccentricity, "e=1.80277563773199"},
      {8, {"2", "3", "1", "2"}, kConicXIcpt, "(-1.40370085030933,0) (3.40370085030933,0)"},
      {8, {"2", "3", "1", "2"}, kConicYIcpt, "E21"},
      {8, {"2", "3", "1", "2"}, kConicAsymptotes, "Y=2+-1.5(X-1)"},
      {9, {"1", "2", "0", "0"}, kConicFocus, "(0,2.23606797749979) (0,-2.23606797749979)"},
      {9, {"1", "2", "0", "0"}, kConicEccentricity, "e=2.23606797749979"},
      {9, {"1", "2", "0", "0"}, kConicXIcpt, "E21"},
      {9, {"1", "2", "0", "0"}, kConicYIcpt, "(0,-1) (0,1)"},
      {9, {"1", "2", "0", "0"}, kConicAsymptotes, "Y=0+-0.5(X-0)"},
      // Analyses a form does not have.
      {5, {"1", "-2", "3"}, kConicFocus, "E2"},
      {4, {"2", "-4", "1"}, kConicRadius, "E2"},
  };
  ExpectReadOuts(cases);
}

// The read-outs of a reference table, each judged: it has the reference's
// kind, count and error code, each fraction n/d of the reference is that
// fraction, and each other value is no fraction and is the reference
// rounded once to 15 digits (halves away from zero), a zero being exactly
// 0. Lines are "row form analysis coefficients ; kind values"; the tables
// are read by their absolute path, as the graph tests run in their own
// folder.
void JudgeReadOutTable(const char *file) {
  const std::map<std::string, u32> codes = {
      {"focus", kConicFocus},   {"symmetry", kConicSymmetry},         {"directrix", kConicDirectrix},
      {"vertex", kConicVertex}, {"length", kConicLength},             {"eccentricity", kConicEccentricity},
      {"xicpt", kConicXIcpt},   {"yicpt", kConicYIcpt},               {"center", kConicCenter},
      {"radius", kConicRadius}, {"asymptotes", kConicAsymptotes}};
  // n/d read as the calculator's fraction n a d.
  const auto held = [](std::string text) {
    for (char &ch : text) ch = ch == '/' ? 'a' : ch;
    return text;
  };
  // A decimal reference of any length rounded to 15 significant digits,
  // halves away from zero, as "d.ddddddddddddddEn" ("" where the digits
  // past the 15th lie too close to a half to tell).
  const auto rounded15 = [](const std::string &ref) -> std::string {
    std::string digits;
    int point = -1, exp = 0;
    size_t i = ref[0] == '-' ? 1 : 0;
    for (; i < ref.size() && ref[i] != 'E'; ++i) {
      if (ref[i] == '.') {
        point = static_cast<int>(digits.size());
      } else {
        digits += ref[i];
      }
    }
    if (i < ref.size()) exp = std::atoi(ref.c_str() + i + 1);
    if (point < 0) point = static_cast<int>(digits.size());
    const size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) return "0";
    exp += point - static_cast<int>(lead) - 1;
    digits = digits.substr(lead);
    digits.resize(std::max<size_t>(digits.size(), 16), '0');
    const std::string past = digits.substr(15);
    if (past.size() > 1 && (past.find_first_not_of('0', 1) == std::string::npos ||
                            past.find_first_not_of('9', 1) == std::string::npos) &&
        (past[0] == '5' || past[0] == '4')) {
      return "";  // 5000... or 4999...: the reference was rounded at a half
    }
    std::string kept = digits.substr(0, 15);
    if (past[0] >= '5') {
      int k = 14;
      while (k >= 0 && kept[k] == '9') kept[k--] = '0';
      if (k < 0) {
        kept = "1" + kept.substr(0, 14);
        ++exp;
      } else {
        ++kept[k];
      }
    }
    return std::string(ref[0] == '-' ? "-" : "") + kept[0] + "." + kept.substr(1) + "E" + std::to_string(exp);
  };
  const auto same = [&held, &rounded15](const BcdReal &got, const std::string &ref) {
    if (ref.find('/') != std::string::npos) {
      const BcdReal want = R(held(ref).c_str());
      return RealIsFrac(&got) != 0 && RealIsEqual(&got, &want) == 1;
    }
    // A read-out shown as a fraction is that fraction exactly: a decimal
    // reference is never met by one.
    if (RealIsFrac(&got) != 0) return false;
    const std::string want = rounded15(ref);
    if (want.empty()) return false;
    const BcdReal w = R(want.c_str());
    return RealIsEqual(&got, &w) == 1;
  };
  int rows = 0, wrong = 0;
  for (const reftable::Row &w : reftable::RowsOfKind(reftable::Rows(std::string(CORVANTA_GOLDEN_DIR) + "/../../data/" + file), "row")) {
    ++rows;
    const u32 form = static_cast<u32>(std::atoi(w[1].c_str()));
    size_t i = 3;
    std::vector<std::string> typed;
    while (w[i] != ";") typed.push_back(held(w[i++]));
    const std::string letters = ConicLetters(form);
    for (size_t k = 0; k < typed.size(); ++k) {
      Value v{};
      v.re = R(typed[k].c_str());
      SysStoreVariable(static_cast<u8>(letters[k]), &v);
    }
    const std::string kind = w[i + 1];
    const std::vector<std::string> want(w.begin() + static_cast<long>(i) + 2, w.end());
    ConicResult r;
    const u32 e = ConicAnalyze(codes.at(w[2]), form, &r);
    bool ok = false;
    if (kind == "E") {
      ok = e == static_cast<u32>(std::atoi(want[0].c_str()));
    } else if (e == 0 && kind == "P") {
      ok = r.kind == kConicPoints && 2 * r.count == want.size();
      for (u32 k = 0; ok && k < r.count; ++k) ok = same(r.x[k], want[2 * k]) && same(r.y[k], want[2 * k + 1]);
    } else if (e == 0 && kind == "L") {
      ok = (r.kind == kConicLineX || r.kind == kConicLineY) && same(r.value, want[0]);
    } else if (e == 0 && kind == "V") {
      ok = r.kind == kConicValue && same(r.value, want[0]);
    } else if (e == 0 && kind == "S") {
      ok = r.kind == kConicAsymptote && same(r.x[0], want[0]) && same(r.y[0], want[1]) && same(r.value, want[2]);
    }
    if (!ok) {
      ++wrong;
      std::string got = "E" + std::to_string(e);
      if (e == 0) {
        got.clear();
        for (u32 k = 0; k < r.count; ++k) got += Show(r.x[k]) + "," + Show(r.y[k]) + " ";
        got += Show(r.value);
      }
      ADD_FAILURE() << reftable::Joined(w) << "\n  got " << got;
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << rows << " read-outs";
}

// Every analysis of every form over ill-conditioned and extreme coefficient
// sets (tests/data/conic_refs.txt from tools/gen_conic_refs.py: the closed
// forms at 900 digits from the exact decimal coefficients): roots 1E10
// apart in size, a focus, vertex or intercept beside a centre of the
// opposite sign, squares below or above the range; and coefficients held
// as fractions (n/d), tangents and exact zeros among them. Each decimal
// read-out is the reference rounded once to 15 digits.
TEST_F(Conic, ReadOutsKeepTheirDigitsAtEveryScale) { JudgeReadOutTable("conic_refs.txt"); }

// The 15th digit of every read-out (tests/data/conic_round_refs.txt from
// tools/gen_conic_round_refs.py: the exact value of the coefficients rounded
// once, worked out with fractions and 160-digit decimals): the hyperbola's
// and the flat ellipse's e, foci and intercepts of the sets a student types
// and at every scale, and the vertex of forms 7-9 beside the intercept
// through it where the centre nearly cancels the semi-axis (A a fraction,
// the centre its 15-digit decimal of the opposite sign).
TEST_F(Conic, DecimalReadOutsAreTheExactValueRoundedOnce) { JudgeReadOutTable("conic_round_refs.txt"); }

// Coefficients held as fractions (1a3 is 1/3) are worked out from their
// numerator and denominator: y = (x + 1)^2 / 3 touches the X axis at one
// point, an exact zero is 0, and a rational read-out stays a fraction.
TEST_F(Conic, FractionCoefficientsAreTakenExactly) {
  const ReadOut cases[] = {
      {4, {"1a3", "2a3", "1a3"}, kConicXIcpt, "(-1,0)"},
      {4, {"1a3", "2a3", "1a3"}, kConicVertex, "(-1,0)"},
      {4, {"1a3", "2a3", "1a3"}, kConicFocus, "(-1,3/4)"},
      {2, {"-3a2", "7a3", "-49a54"}, kConicYIcpt, "(0,7/9)"},
      {3, {"1a3", "0", "-3a4"}, kConicFocus, "(0,0)"},
  };
  ExpectReadOuts(cases);
}

// Every analysis row of CONIC_ANALYSES reaches its key: the G-SLV pages of
// each form's graph screen (the SHIFT group's page behind G-SLV and the
// pages it turns to) hold a key with the code of every analysis the form
// offers, and no analysis key the form does not offer.
TEST_F(Conic, EveryAnalysisRowHasItsKeyOnItsFormsPage) {
#define CONIC_ROW_CODE(tag, code, caption, column, forms) code,
  const u32 rows[] = {CONIC_ANALYSES(CONIC_ROW_CODE)};
#undef CONIC_ROW_CODE
  for (u32 form = 1; form <= kConicForms; ++form) {
    u32 count = 0;
    const FkeyItem *pages = FkeyGroupPages(kFkeyShiftFirst, ConicShiftVariant(form), &count);
    ASSERT_NE(pages, nullptr) << form;
    // The G-SLV key on the first page opens the analyses.
    i32 solve = -1;
    for (int k = 0; k < 6; ++k) {
      if (pages[k].kind == kFkeySubMenu) solve = static_cast<i32>(pages[k].value);
    }
    ASSERT_GE(solve, kFkeyShiftFirst) << form;
    std::set<u32> keys;
    std::set<i32> seen;
    for (i32 id = solve; id >= kFkeyShiftFirst && id < kFkeyShiftFirst + static_cast<i32>(count) && seen.insert(id).second;) {
      const FkeyItem *page = pages + 6 * (id - kFkeyShiftFirst);
      id = -1;
      for (int k = 0; k < 6; ++k) {
        if (page[k].kind == kFkeyKeyCode && page[k].value != 0) keys.insert(page[k].value);
        if (page[k].kind == kFkeySibling) id = static_cast<i32>(page[k].value);
      }
    }
    for (u32 code : rows) {
      const ConicAnalysisRow *row = ConicAnalysisOf(code);
      ASSERT_NE(row, nullptr) << code;
      const bool offered = (row->forms & ConicFormBit(form)) != 0;
      EXPECT_EQ(keys.count(code) == 1, offered) << "form " << form << ": " << row->caption;
      keys.erase(code);
    }
    EXPECT_TRUE(keys.empty()) << "form " << form << ": a key no analysis row names, code " << *keys.begin();
  }
}

TEST_F(Conic, CoefficientsThatCannotBeDrawn) {
  struct Case {
    u32 form;
    std::vector<const char *> coefs;
    u32 bad;
  } cases[] = {
      {4, {"0", "1", "1"}, 1},          {4, {"1", "0", "0"}, 0},      {5, {"0", "0", "0"}, 1},
      {5, {"0", "0", "-1"}, 1},         {6, {"-1", "0", "0", "-4"}, 1}, {6, {"1", "0", "0", "0"}, 1},
      {6, {"1", "0", "0", "-4"}, 0},    {7, {"1", "0", "0", "0"}, 1}, {8, {"0", "1", "0", "0"}, 1},
      {9, {"1", "1", "0", "0"}, 0},
      // Form 6 at scales where B^2 + C^2 or 4AD leaves the range: decided
      // on their exact values.
      {6, {"1e-50", "0", "0", "-1e-50"}, 0},  {6, {"5e5", "-16", "-1e8", "5e9"}, 0},
      {6, {"1e50", "1e50", "0", "0"}, 0},     {6, {"1e-50", "0", "0", "1e-50"}, 1},
      {6, {"1e50", "0", "0", "1e50"}, 1},     {6, {"6e99", "0", "0", "1e99"}, 1},
  };
  for (const Case &c : cases) {
    Coefs(c.form, c.coefs);
    EXPECT_EQ(ConicCheckCoefficients(c.form), c.bad) << c.form;
  }
}

// Form 6 whose squares and products leave the range draws the circle its
// coefficients describe: the picture of the same circle from ordinary
// coefficients, and the drawing's point at T = 0 (centre + radius).
TEST_F(Conic, GeneralCirclesDrawAtEveryScale) {
  struct Case {
    std::vector<const char *> scaled, plain;
    const char *atZero;
  } cases[] = {
      {{"1e-50", "0", "0", "-1e-50"}, {"1", "0", "0", "-1"}, "(1,0)"},
      {{"1e50", "1e50", "0", "0"}, {"1", "1", "0", "0"}, "(0,0)"},
      {{"5e5", "-16", "-1e8", "5e9"}, {"1", "-3.2e-5", "-200", "10000"}, "(0.000032,100)"},
      {{"6e99", "1e99", "-3e99", "-1e99"}, {"6", "1", "-3", "-1"}, nullptr},  // 2A above the range
  };
  for (const Case &c : cases) {
    std::string pictures[2];
    for (int k = 0; k < 2; ++k) {
      Coefs(6, k == 0 ? c.scaled : c.plain);
      ASSERT_EQ(ConicCheckCoefficients(6), 0u) << c.scaled[0];
      Open();
      GraphEntry e[3];
      ASSERT_EQ(ConicSetupEntry(6, e), 1u);
      ctx.entries = e;
      ASSERT_EQ(GraphPlotAll(&ctx), 0u) << c.scaled[0];
      pictures[k] = Picture(ctx);
      if (k == 0 && c.atZero != nullptr) {
        BcdReal t = R("0"), x, y;
        ASSERT_EQ(e[0].builtinParam(&t, &x, &y, &ctx, 0), 0u);
        EXPECT_EQ((x.b[0] >> 4) == 0xF ? Show(x) : "(" + Show(x) + "," + Show(y) + ")", c.atZero) << c.scaled[0];
      }
    }
    EXPECT_EQ(pictures[0], pictures[1]) << c.scaled[0];
  }
}

TEST_F(Conic, PictureOfEachForm) {
  struct Case {
    u32 form;
    std::vector<const char *> coefs;
  } cases[] = {
      {1, {"-0.25", "1", "2"}}, {2, {"1", "2", "-3"}},         {3, {"0.5", "1", "-2"}},
      {4, {"2", "-4", "1"}},    {5, {"1", "-1", "2"}},         {6, {"1", "0", "0", "-4"}},
      {7, {"3", "2", "1", "-1"}}, {8, {"2", "1", "0", "0"}}, {9, {"1", "2", "0", "0"}},
  };
  for (const Case &c : cases) {
    Coefs(c.form, c.coefs);
    Open();
    GraphEntry e[3];
    ASSERT_GE(ConicSetupEntry(c.form, e), 1u);
    ctx.entries = e;
    ASSERT_EQ(GraphPlotAll(&ctx), 0u) << c.form;
    EXPECT_TRUE(MatchesGolden(Golden("conic_" + std::to_string(c.form)), Picture(ctx))) << c.form;
  }
}

TEST_F(Conic, RememberedFormStaysInRange) {
  EXPECT_EQ(ConicReadMem(), 0u);
  ASSERT_EQ(ConicWriteMem(7), 0u);
  EXPECT_EQ(ConicReadMem(), 7u);
  for (u16 bad : {u16{0}, u16{10}, u16{0xFFFF}}) {
    ASSERT_LE(McsWriteInFolder("@CONICS", "conicmem", 2, &bad, 0), 2u);
    EXPECT_EQ(ConicReadMem(), 0u);
  }
}

}  // namespace
