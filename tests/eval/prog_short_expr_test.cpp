// Short expressions of programs (A+I, I<5000, A-1, 10000) are worked out
// without the evaluator's token reader: the value, the success flag and the
// position they leave must be those of the evaluator, byte for byte, in
// every mode and for every kind of value the variables may hold, and a
// statement that fails must point at the same byte as before.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval/prog_internal.h"
#include "number/bcd.h"
#include "kernel/keyqueue.h"
#include "prog_test_util.h"

namespace {

struct Outcome {
  u32 ok;
  Value value;
  long end;  // offset of the token the evaluation stopped at
};

// The evaluator's own road: a whole expression read token by token.
Outcome General(const std::string &text) {
  const u8 *start = reinterpret_cast<const u8 *>(text.c_str());
  TokPos pos = start;
  EvalCell tok;
  std::memset(&tok, 0, sizeof tok);
  Outcome o{};
  o.ok = EvalWholeExpr(&pos, &tok, &o.value, 1);
  pos -= TokLenAt(tok.re.b);
  o.end = pos - start;
  return o;
}

// What the interpreter's evaluation gives for the same text.
Outcome Interpreter(const std::string &text) {
  const u8 *start = reinterpret_cast<const u8 *>(text.c_str());
  const u8 *p = start;
  Outcome o{};
  o.ok = ProgEvalAt(&p, &o.value, 0x0F00);
  o.end = p - start;
  return o;
}

// A variable set to the value of an expression.
void Set(u8 var, const std::string &expr) {
  const Outcome o = General(ProgTok(expr));
  ASSERT_EQ(o.ok, 1u) << expr;
  SysStoreVariable(var, &o.value);
}

class ProgShortExpr : public ::testing::Test {
 protected:
  void SetUp() override {
    HostAllocCalcRam();
    McsClearAll();
    SetupResetAll();
    SysClearVariables();
  }
};

// Values the variables A and B take in turn: integers, decimals, values at
// the ends of the range, a fraction, complex numbers.
const std::vector<std::pair<std::string, std::string>> &States() {
  static const std::vector<std::pair<std::string, std::string>> s = {
      {"0", "0"},
      {"7", "10000"},
      {"0.1", "0.2"},
      {"1/3", "2/3"},
      {"123456789012345", "0.000000000012345"},
      {"9.99999999999999\x0F" "99", "9.99999999999999\x0F" "99"},
      {"1\x0F\x87" "99", "3"},
      {"1\xBB" "3", "5"},
      {"1\xBB" "3", "1\xBB" "6"},
      {"2\x89" "3\x7F\x50", "4"},
      {"\x87" "12.5", "2.5"},
      // Relations of numbers that differ below the subtraction's
      // cancellation limit compare equal; just above it they do not.
      {"1", "1.00000000000001"},
      {"123456789012345", "123456789012346"},
      {"4999", "5000"},
      {"\x87" "3", "\x87" "3.0000000000001"},
  };
  return s;
}

// Runs check(case name) in the real, a+bi and Base-N decimal modes with A
// and B set to each pair of States() (stored in a+bi mode, so that the
// complex values are kept).
template <typename Check>
void ForEachModeAndState(Check check) {
  struct Mode {
    const char *name;
    u8 complex;  // SET UP complex mode
    u8 baseN;    // SET UP Base-N mode
  };
  const Mode modes[] = {{"real", 0, 0}, {"a+bi", 1, 0}, {"Base-N decimal", 0, 9}};
  for (const Mode &m : modes) {
    for (const auto &[a, b] : States()) {
      SetupResetAll();
      SetupSetItem(kSetupComplexMode, 1);
      Set('A', a);
      Set('B', b);
      SetupSetItem(kSetupComplexMode, m.complex);
      SetupSetItem(kSetupMode, m.baseN);
      check(std::string(m.name) + " A=" + a + " B=" + b);
    }
  }
}

const std::vector<std::string> &Expressions() {
  static const std::vector<std::string> e = {
      "A+B", "A-B", "A*B", "A/B", "A<B", "A>B", "A=B", "A{ne}B", "A{le}B", "A{ge}B", "A+1", "B-1", "5000-A",
      "A<5000", "A/0", "A", "B", "10000", "0", "123456789", "A+B->C", "A+B:", "A+B\n", "A+B{Disp}", "A=>B",
      // Two constants, also ones the conversion keeps in the same place.
      "1+9", "9-1", "2<10", "10>2", "17+1", "3+4",
      // Not short: the evaluator reads them as it always did.
      "A+B+1", "007", "1234567890", "AB", "2A", "A1", "1.5", "-A", "A+B{Disp}1", "A+", "+A", "A+B)",
  };
  return e;
}

void ExpectSame(const std::string &expr, const std::string &what) {
  const std::string text = ProgTok(expr);
  const Outcome g = General(text);
  const Outcome f = Interpreter(text);
  EXPECT_EQ(f.ok, g.ok) << what << " " << expr;
  EXPECT_EQ(f.end, g.end) << what << " " << expr;
  // The number's nine bytes of each part (the three bytes after them carry
  // nothing); of an error value its code.
  auto hex = [](Value v) {
    if (ValErrorCode(&v) != 0) return std::string("error ") + std::to_string(ValErrorCode(&v));
    std::memset(v.re.b + 9, 0, 3);
    std::memset(v.im.b + 9, 0, 3);
    std::string h;
    const u8 *b = reinterpret_cast<const u8 *>(&v);
    for (size_t i = 0; i < sizeof v; ++i) {
      static const char d[] = "0123456789abcdef";
      h += d[b[i] >> 4];
      h += d[b[i] & 15];
      if (i % 12 == 11) h += ' ';
    }
    return h;
  };
  EXPECT_EQ(hex(f.value), hex(g.value)) << what << " " << expr;
}

TEST_F(ProgShortExpr, GivesTheEvaluatorsValueAndPositionForEveryValueKindAndMode) {
  ForEachModeAndState([](const std::string &state) {
    for (const std::string &e : Expressions()) ExpectSame(e, state);
  });
}

TEST_F(ProgShortExpr, RestrictedGraphVariablesAndAPendingBreakGoTheEvaluatorsWay) {
  Set('X', "2");
  Set('A', "3");
  // While a graph function is evaluated only X may be named.
  SetupSetByte(kSetupGraphVars, 0x01);
  ExpectSame("A+1", "graph variables");
  ExpectSame("X+1", "graph variables");
  SetupSetByte(kSetupGraphVars, 0);
  // AC pressed while armed: the evaluation stops with Break.
  KeyBreakDisarm();
  KeyBreakArm();
  HostPushKeyEvent(1, 1, 0, 0);
  const Outcome f = Interpreter(ProgTok("A+1"));
  EXPECT_EQ(f.ok, 0u);
  EXPECT_EQ(ValErrorCode(&f.value), 1);
  HostClearKeyQueue();
  KeyBreakDisarm();
}

// A run line whose last statement fails in or just after a short
// expression: the error and the byte the run points at are those the
// evaluator's road gives for that statement.
TEST_F(ProgShortExpr, FailingStatementsPointWhereTheyAlwaysDid) {
  struct Case {
    const char *before;  // statements that run
    const char *failing;
    u8 code;
  };
  const Case cases[] = {
      {"1->A:", "A/0->B", 3},
      {"9.99999999999999\x0F" "99->A:", "A*A->B", 3},
      {"9.99999999999999\x0F" "99->A:", "A+A", 3},
      {"1->A:", "A+1->", 2},
      {"1->A:", "A+1->{List}0[2]", 0},
      {"1->A:", "A<2=>", 2},
  };
  for (const Case &c : cases) {
    SetUp();
    const std::string before = ProgTok(c.before);
    const std::string failing = ProgTok(c.failing);
    const std::string text = before + failing;
    ProgRunContext ctx;
    ProgContextClear(&ctx);
    const u8 *p = reinterpret_cast<const u8 *>(text.c_str());
    Value r{};
    EXPECT_EQ(ProgRun(&p, 1, &r, &ctx), 0u) << c.failing;
    if (c.code != 0) {
      EXPECT_EQ(ValErrorCode(&r), c.code) << c.failing;
    }
    // The evaluator's road on the failing statement, in the state the run
    // left (the statements before it run again first).
    SetUp();
    ProgRunContext ctx2;
    ProgContextClear(&ctx2);
    const u8 *q = reinterpret_cast<const u8 *>(before.c_str());
    Value r2{};
    if (!before.empty()) {
      ASSERT_EQ(ProgRun(&q, 1, &r2, &ctx2), 1u) << c.before;
    }
    const Outcome g = General(failing);
    if (!g.ok) {
      EXPECT_EQ(static_cast<long>(ctx.errorOffset), static_cast<long>(before.size()) + g.end) << c.failing;
    } else {
      EXPECT_GE(static_cast<long>(ctx.errorOffset), static_cast<long>(before.size()) + g.end) << c.failing;
    }
  }
}

// The interpreter packs the values it makes (loop values, results of short
// expressions) and builds their cells word by word; every number must come
// out with the bytes the number core's own packing and a plain copy give:
// the working forms of numbers across the range, of sums and of the
// relations' 0 and 1.
TEST_F(ProgShortExpr, WordWisePackingGivesTheNumberCoresBytes) {
  const char *texts[] = {"0", "1", "7", "10000", "4999", "0.1", "123456789012345", "9.99999999999999\x0F" "99",
                         "1\x0F\x87" "99", "1\x0F\x87" "5", "\x87" "12.5", "\x87" "1\x0F" "99", "1\xBB" "3",
                         "2\x89" "3\x7F\x50", "\x87" "0.000001234"};
  std::vector<BcdWork> forms;
  std::vector<BcdReal> reals;
  for (const char *t : texts) {
    const Outcome o = General(ProgTok(t));
    ASSERT_EQ(o.ok, 1u) << t;
    reals.push_back(o.value.re);
    BcdWork w;
    RealUnpack(&o.value.re, &w);
    forms.push_back(w);
  }
  const size_t plain = forms.size();
  for (size_t i = 0; i < plain; ++i) {
    for (size_t j = 0; j < plain; ++j) {
      BcdWork sum = forms[i];
      BcdAdd(&sum, &forms[j]);
      forms.push_back(sum);
      BcdWork less = forms[i];
      BcdRelLt(&less, &forms[j]);
      forms.push_back(less);
    }
  }
  for (const BcdWork &w : forms) {
    BcdReal a{}, b{};
    const bool packedA = RealPackPlain(&w, &a);
    const bool packedB = ProgPackPlain(&w, &b);
    EXPECT_EQ(packedA, packedB);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
    if (packedA) reals.push_back(a);
  }
  for (BcdReal r : reals) {
    // Bytes 9-11 carry nothing: a plain copy keeps them, a result clears them.
    r.b[9] = 0xA5;
    r.b[10] = 0x5A;
    r.b[11] = 0xFF;
    Value copy{};
    copy.re = r;
    Value made;
    std::memset(&made, 0xEE, sizeof made);
    ProgRealValue(&r, &made, false);
    EXPECT_EQ(0, std::memcmp(&copy, &made, sizeof made));
    Value result{};
    result.re = r;
    result.re.b[0] &= 0x7F;
    result.re.b[9] = result.re.b[10] = result.re.b[11] = 0;
    std::memset(&made, 0xEE, sizeof made);
    ProgRealValue(&r, &made, true);
    EXPECT_EQ(0, std::memcmp(&result, &made, sizeof made));
  }
}

// A working form built from its parts: sign, exponent and fifteen digits
// (10^14 <= digits < 10^15).
BcdWork Work(bool negative, int exponent, u64 digits) {
  BcdWork w{};
  for (int i = 14; i >= 0; --i) {
    const u64 digit = digits % 10;
    digits /= 10;
    // digit i + 1 of fifteen sits in nibble i + 1 of bytes 0-7 (nibble 0 the kind)
    const int nibble = i + 1;
    w.b[nibble / 2] |= static_cast<u8>(nibble % 2 ? digit : digit << 4);
  }
  const int biased = exponent + 1000;
  const u32 word = (biased / 1000) << 12 | (biased / 100 % 10) << 8 | (biased / 10 % 10) << 4 | biased % 10;
  w.b[10] = static_cast<u8>((word >> 8) + (negative ? 0x50 : 0));
  w.b[11] = static_cast<u8>(word);
  return w;
}

// Relations the interpreter decides from signs, exponents and digits must
// give the relation's own 0 or 1 for every pair; pairs near the
// subtraction's cancellation limit (where numbers compare equal although
// their digits differ) are left to it. The pairs: numbers across the
// exponent range and their neighbours at distances around that limit, on
// both sides of a power of ten, with both signs.
TEST_F(ProgShortExpr, DecidedRelationsGiveTheNumberCoresResult) {
  // The built forms are those the number core unpacks.
  const std::pair<const char *, BcdWork> known[] = {
      {"4999", Work(false, 3, 499900000000000ull)},
      {"\x87" "0.125", Work(true, -1, 125000000000000ull)},
      {"1\x0F\x87" "99", Work(false, -99, 100000000000000ull)},
      {"9.87654321098765\x0F" "99", Work(false, 99, 987654321098765ull)},
  };
  for (const auto &[text, form] : known) {
    const Outcome o = General(ProgTok(text));
    ASSERT_EQ(o.ok, 1u) << text;
    BcdWork w;
    RealUnpack(&o.value.re, &w);
    ASSERT_EQ(0, std::memcmp(&w, &form, sizeof w)) << text;
  }
  const u64 kTop = 999999999999999ull, kLow = 100000000000000ull;
  const u64 bases[] = {kLow, 499900000000000ull, 500000000000000ull, 123456789012345ull, 987654321098765ull, kTop};
  const u64 steps[] = {0, 1, 9, 10, 99, 100, 101, 999, 1000, 1001, 9999, 10000, 10001, 123456, 99999999999ull};
  const int exponents[] = {-100, -99, -1, 0, 3, 98, 99};
  // Numbers far apart: zero, both signs of every exponent, exponents outside
  // those decided.
  std::vector<BcdWork> landmarks;
  BcdWork zero;
  BcdZero(&zero);
  landmarks.push_back(zero);
  for (const int e : exponents) {
    landmarks.push_back(Work(false, e, 314159265358979ull));
    landmarks.push_back(Work(true, e, 314159265358979ull));
  }
  landmarks.push_back(Work(false, 100, kLow));
  landmarks.push_back(Work(true, -101, kTop));
  struct Rel {
    u8 op;
    i16 (*apply)(BcdWork *, const BcdWork *);
  };
  const Rel rels[] = {{'=', BcdRelEq}, {0x11, BcdRelNe}, {'<', BcdRelLt},
                      {'>', BcdRelGt}, {0x10, BcdRelLe}, {0x12, BcdRelGe}};
  auto check = [&](const BcdWork &x, const BcdWork &y) {
    for (const Rel &rel : rels) {
      BcdWork mine = x, theirs = x;
      const bool decided = ProgDecideRelation(rel.op, &mine, &y);
      ASSERT_EQ(rel.apply(&theirs, &y), 0);
      if (decided) {
        ASSERT_EQ(0, std::memcmp(&mine, &theirs, sizeof mine)) << "relation " << int{rel.op};
      } else {
        ASSERT_EQ(0, std::memcmp(&mine, &x, sizeof mine));
      }
    }
  };
  for (const int e : exponents) {
    for (const u64 base : bases) {
      // A number and its neighbours, of both signs.
      std::vector<BcdWork> near;
      for (const u64 step : steps) {
        for (const bool negative : {false, true}) {
          if (base + step <= kTop) near.push_back(Work(negative, e, base + step));
          if (step <= base - kLow) near.push_back(Work(negative, e, base - step));
          // Just below the next power of ten, and just above the last one.
          if (step <= kTop - kLow) {
            near.push_back(Work(negative, e - 1, kTop - step));
            near.push_back(Work(negative, e + 1, kLow + step));
          }
        }
      }
      for (const BcdWork &x : near) {
        for (const BcdWork &y : near) check(x, y);
        for (const BcdWork &y : landmarks) {
          check(x, y);
          check(y, x);
        }
      }
    }
  }
  // A loop's test (I<5000 at I = 4999) is one of the pairs decided.
  BcdWork i = Work(false, 3, 499900000000000ull);
  const BcdWork limit = Work(false, 3, 500000000000000ull);
  EXPECT_TRUE(ProgDecideRelation('<', &i, &limit));
}

// A condition decided without the evaluator (If I<5000, While A<B) must be
// true exactly when the evaluator's value of the same text is, and leave the
// text where the evaluator does; any other text is left to the evaluator
// untouched.
TEST_F(ProgShortExpr, ConditionsDecidedDirectlyHoldWhenTheEvaluatorsValueDoes) {
  const std::vector<std::string> conditions = {
      "A<B", "A>B", "A=B", "A{ne}B", "A{le}B", "A{ge}B", "A<5000", "5000>A", "B{ge}10000", "A=7", "A{ne}0",
      "2<10", "10<2", "9=9", "A<B:", "A<B\n", "A<B{Disp}", "A<B->C", "A<B=>", "A<A", "B{le}B",
      // Not of the form: the evaluator's.
      "A", "A+B", "A<B+1", "(A<B)", "A<B)", "A<", "<B", "007<A", "1234567890>A", "A<1.5", "A<-B", "A<B{Disp}1",
  };
  u32 decidedCount = 0;
  ForEachModeAndState([&](const std::string &state) {
    for (const std::string &c : conditions) {
      const std::string what = state + " " + c;
      const std::string text = ProgTok(c);
      const u8 *start = reinterpret_cast<const u8 *>(text.c_str());
      const u8 *p = start;
      bool truth = false;
      const bool decided = ProgShortCondition(&p, &truth);
      const Outcome g = General(text);
      if (!decided) {
        EXPECT_EQ(p, start) << what;
        continue;
      }
      ++decidedCount;
      ASSERT_EQ(g.ok, 1u) << what;
      EXPECT_EQ(p - start, g.end) << what;
      ASSERT_TRUE(ProgIsScalar(&g.value)) << what;
      BcdReal zero{};
      const bool holds = std::memcmp(g.value.re.b, zero.b, 9) != 0 ||
                         ((g.value.re.b[0] & 0x80) && std::memcmp(g.value.im.b, zero.b, 9) != 0);
      EXPECT_EQ(truth, holds) << what;
    }
  });
  // The loop tests of the kind above are taken directly in the decimal mode.
  EXPECT_GT(decidedCount, 0u);
  SetupResetAll();
  Set('A', "4999");
  const std::string loopTest = ProgTok("A<5000");
  const u8 *p = reinterpret_cast<const u8 *>(loopTest.c_str());
  bool truth = false;
  EXPECT_TRUE(ProgShortCondition(&p, &truth));
  EXPECT_TRUE(truth);
}

TEST_F(ProgShortExpr, ConditionsUnderRestrictedGraphVariablesOrAPendingBreakGoTheEvaluatorsWay) {
  Set('X', "2");
  Set('A', "3");
  const std::string text = ProgTok("A<X");
  const u8 *start = reinterpret_cast<const u8 *>(text.c_str());
  const u8 *p = start;
  bool truth = false;
  SetupSetByte(kSetupGraphVars, 0x01);
  EXPECT_FALSE(ProgShortCondition(&p, &truth));
  EXPECT_EQ(p, start);
  SetupSetByte(kSetupGraphVars, 0);
  KeyBreakDisarm();
  KeyBreakArm();
  HostPushKeyEvent(1, 1, 0, 0);
  EXPECT_FALSE(ProgShortCondition(&p, &truth));
  EXPECT_EQ(p, start);
  const Outcome f = Interpreter(text);
  EXPECT_EQ(f.ok, 0u);
  EXPECT_EQ(ValErrorCode(&f.value), 1);
  HostClearKeyQueue();
  KeyBreakDisarm();
}

// Programs whose If, While and Do conditions are taken directly end as the
// same programs with each condition in parentheses (which the evaluator
// reads): the same variables, list, success, error code and error byte.
TEST_F(ProgShortExpr, ProgramsWithDirectConditionsRunAsWithEvaluatedOnes) {
  // "`" and "@" mark a condition: left out, or made "(" and ")".
  const char *cases[] = {
      "0->A:1->{Dim}{List}1:{For}1->I{To}100:{If}`I<50@:{Then}A+I->A:{Else}A-1->A:{IfEnd}:I->{List}1[1]:{Next}",
      "0->A:{While}`A<25@:A+3->A:{WhileEnd}",
      "0->A:{Do}:A+7->A:{LpWhile}`A{le}100@",
      "4999->A:{If}`A<5000@:{Then}1->B:{Else}2->B:{IfEnd}",
      "5000->A:{If}`A<5000@:{Then}1->B:{Else}2->B:{IfEnd}",
      "1->A:1.00000000000001->B:{If}`A=B@:{Then}1->C:{Else}2->C:{IfEnd}",
      "123456789012345->A:123456789012346->B:{If}`A<B@:{Then}1->C:{Else}2->C:{IfEnd}",
      "{neg}3->A:{For}1->I{To}5:{If}`A{ge}I@:{Then}I->B:{IfEnd}:{Next}",
      "0->A:{If}`A<1@:5->B",
      "0->A:{If}`A<1@",
      "0->A:{While}`A<1@",
      "0->A:{While}`A<1@:A+1->A:{WhileEnd}:{If}`A>B@\n{Then}7->C:{IfEnd}",
      "0->A:{If}`A<1/0@:{Then}5->B:{IfEnd}",
      "2->A:{If}`A<10@:{Then}A->{List}0[2]:{IfEnd}",
  };
  struct End {
    u32 ok;
    u8 code;
    u32 offset;  // the error byte, the inserted parentheses before it not counted
    std::string a, b, c, i, list;
  };
  auto run = [&](const std::string &marked, bool parenthesised) {
    SetUp();
    std::string text;
    std::vector<size_t> inserted;  // where a parenthesis went into the text
    std::string part;
    for (const char ch : marked) {
      if (ch != '`' && ch != '@') {
        part += ch;
        continue;
      }
      text += ProgTok(part);
      part.clear();
      if (parenthesised) {
        inserted.push_back(text.size());
        text += ch == '`' ? '(' : ')';
      }
    }
    text += ProgTok(part);
    ProgRunContext ctx;
    ProgContextClear(&ctx);
    const u8 *p = reinterpret_cast<const u8 *>(text.c_str());
    Value r{};
    End e{};
    e.ok = ProgRun(&p, 1, &r, &ctx);
    e.code = ValErrorCode(&r);
    e.offset = ctx.errorOffset;
    for (const size_t at : inserted) {
      if (at < ctx.errorOffset) --e.offset;
    }
    e.a = ProgTestVar('A');
    e.b = ProgTestVar('B');
    e.c = ProgTestVar('C');
    e.i = ProgTestVar('I');
    e.list = ProgTestList(1);
    return e;
  };
  for (const char *c : cases) {
    const End direct = run(c, false);
    const End evaluated = run(c, true);
    EXPECT_EQ(direct.ok, evaluated.ok) << c;
    EXPECT_EQ(direct.code, evaluated.code) << c;
    EXPECT_EQ(direct.offset, evaluated.offset) << c;
    EXPECT_EQ(direct.a, evaluated.a) << c;
    EXPECT_EQ(direct.b, evaluated.b) << c;
    EXPECT_EQ(direct.c, evaluated.c) << c;
    EXPECT_EQ(direct.i, evaluated.i) << c;
    EXPECT_EQ(direct.list, evaluated.list) << c;
  }
}

}  // namespace
