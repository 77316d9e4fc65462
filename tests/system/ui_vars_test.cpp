// The VARS pages as a user meets them, in RUN-MAT and in the program editor:
// every key that types a variable is labelled with that variable's name (or
// with the rest of it below a page whose label holds the start: V-Win, X,
// "min" types Xmin), and every statistics result and V-Window value can be
// typed from them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kernel/keyqueue.h"
#include "tests/support/harness.h"
#include "tests/system/apps_prog_fixture.h"

namespace {

// One key: its label as the shell logs it (code page 932), the token it
// types and that token's name as the screen shows it; token 0 for a key that
// turns or opens a page, label "" for a blank key.
struct Var {
  const char *label;
  u32 token;
  const char *name;
};
constexpr Var P(const char *label) { return {label, 0, nullptr}; }
constexpr Var B{"", 0, nullptr};
constexpr Var kTurn{">", 0, nullptr};

struct VarsPage {
  const char *path;  // the keys after VARS
  Var keys[6];
};

#define SIGMA "\x83\xB0"
#define SMALL_SIGMA "\x83\xD0"
#define THETA "\x83\xA6"

const VarsPage kPages[] = {
    {"", {P("V-Win"), P("FACT"), P("Stat"), P("Grph"), P("Dyna"), kTurn}},
    {"F6", {P("Tabl"), P("RECR"), P("EQUA"), P("TVM"), B, kTurn}},
    // V-Window: the ranges, then min, max, scale or pitch and dot of each
    {"F1", {P("X"), P("Y"), P("T," THETA), P("R-X"), P("R-Y"), P("R-T," THETA)}},
    {"F1 F1", {{"min", 0x7F00, "Xmin"}, {"max", 0x7F01, "Xmax"}, {"scal", 0x7F02, "Xscl"}, {"dot", 0xF921, "Xdot"}, B, B}},
    {"F1 F2", {{"min", 0x7F04, "Ymin"}, {"max", 0x7F05, "Ymax"}, {"scal", 0x7F06, "Yscl"}, B, B, B}},
    {"F1 F3", {{"min", 0x7F08, "Tθmin"}, {"max", 0x7F09, "Tθmax"}, {"ptch", 0x7F0A, "Tθptch"}, B, B, B}},
    {"F1 F4",
     {{"min", 0x7F10, "RightXmin"}, {"max", 0x7F11, "RightXmax"}, {"scal", 0x7F12, "RightXscl"},
      {"dot", 0xF922, "RightXdot"}, B, B}},
    {"F1 F5", {{"min", 0x7F14, "RightYmin"}, {"max", 0x7F15, "RightYmax"}, {"scal", 0x7F16, "RightYscl"}, B, B, B}},
    {"F1 F6", {{"min", 0x7F18, "RightTθmin"}, {"max", 0x7F19, "RightTθmax"}, {"ptch", 0x7F1A, "RightTθptch"}, B, B, B}},
    {"F2", {{"Xfct", 0x7F0B, "Xfct"}, {"Yfct", 0x7F0C, "Yfct"}, B, B, B, B}},
    // statistics results
    {"F3", {P("X"), P("Y"), P("GRPH"), P("PTS"), B, B}},
    {"F3 F1",
     {{"n", 0xAF, "n"}, {"xbar", 0xC2, "x̄"}, {SIGMA "x", 0x9F, "Σx"}, {SIGMA "x2", 0x8F, "Σx²"},
      {"x" SMALL_SIGMA "n", 0xC4, "xσn"}, kTurn}},
    {"F3 F1 F6",
     {{"x" SMALL_SIGMA "n-1", 0xC5, "xσn-1"}, {"minX", 0xAE, "minX"}, {"maxX", 0xBE, "maxX"}, {"Med", 0x9E, "Med"},
      {"Q1", 0x7F76, "Q1"}, kTurn}},
    {"F3 F1 F6 F6", {{"Q3", 0x7F77, "Q3"}, {"Mod", 0x8E, "Mod"}, B, B, B, kTurn}},
    {"F3 F2",
     {{"ybar", 0xC3, "ȳ"}, {SIGMA "y", 0xCF, "Σy"}, {SIGMA "y2", 0xBF, "Σy²"}, {SIGMA "xy", 0xDF, "Σxy"},
      {"y" SMALL_SIGMA "n", 0xC6, "yσn"}, kTurn}},
    {"F3 F2 F6", {{"y" SMALL_SIGMA "n-1", 0xC7, "yσn-1"}, {"minY", 0xAD, "minY"}, {"maxY", 0xBD, "maxY"}, B, B, kTurn}},
    {"F3 F3", {{"a", 0xC8, "a"}, {"b", 0xC9, "b"}, {"c", 0x7F1D, "c"}, {"d", 0x7F1E, "d"}, {"e", 0x7F1F, "e"}, kTurn}},
    {"F3 F3 F6", {{"r", 0xCA, "r"}, {"r2", 0x7FD6, "r²"}, {"MSe", 0x7FDD, "MSe"}, P("Hist"), B, kTurn}},
    {"F3 F3 F6 F4", {{"Strt", 0x7F97, "H Start"}, {"pitch", 0x7F98, "H pitch"}, B, B, B, B}},
    {"F3 F4",
     {{"x1", 0x7F78, "x1"}, {"y1", 0x7F79, "y1"}, {"x2", 0x7F7A, "x2"}, {"y2", 0x7F7B, "y2"}, {"x3", 0x7F7C, "x3"}, kTurn}},
    {"F3 F4 F6", {{"y3", 0x7F7D, "y3"}, B, B, B, B, kTurn}},
    // graph functions, dynamic graph and table ranges, recursion, equations, financial
    {"F4", {{"Y", 0x7FF0, "Y"}, {"r", 0x7FF1, "r"}, {"Xt", 0x7FF2, "Xt"}, {"Yt", 0x7FF3, "Yt"}, {"X", 0x7FF4, "X"}, B}},
    {"F5", {{"Strt", 0x7F0D, "D Start"}, {"End", 0x7F0E, "D End"}, {"pitch", 0x7F0F, "D pitch"}, B, B, B}},
    {"F6 F1", {{"Strt", 0x7F91, "F Start"}, {"End", 0x7F92, "F End"}, {"pitch", 0x7F93, "F pitch"}, B, B, B}},
    {"F6 F2",
     {{"an", 0x7FA0, "an"}, {"an+1", 0x7FA1, "an+1"}, {"an+2", 0x7FA2, "an+2"}, {"a0", 0x7FA4, "a0"}, {"a1", 0x7FA5, "a1"},
      kTurn}},
    {"F6 F2 F6", {{"bn", 0x7FA7, "bn"}, {"bn+1", 0x7FA8, "bn+1"}, {"anSt", 0x7FAD, "anStart"}, B, B, kTurn}},
    {"F6 F3",
     {{"S-Cof", 0x7F60, "Sim Coef"}, {"P-Cof", 0x7F61, "Ply Coef"}, {"S-Rlt", 0x7F62, "Sim Result"},
      {"P-Rlt", 0x7F63, "Ply Result"}, B, B}},
    {"F6 F4", {{"n", 0x7F64, "n"}, {"i%", 0x7F65, "I%"}, {"PV", 0x7F66, "PV"}, {"PMT", 0x7F67, "PMT"}, {"FV", 0x7F68, "FV"}, kTurn}},
    {"F6 F4 F6", {{"P/Y", 0x7FCC, "P/Y"}, {"C/Y", 0x7FCD, "C/Y"}, B, B, B, kTurn}},
};

// Every statistics result and V-Window value the evaluator reads.
const std::set<u32> kStatistics = {
    0xAF,   0xC2,   0x9F,   0x8F,   0xC4,   0xC5,   0xAE,   0xBE,   0xC3,   0xCF,   0xBF,   0xC6,
    0xC7,   0xAD,   0xBD,   0xDF,   0xC8,   0xC9,   0x7F1D, 0x7F1E, 0x7F1F, 0xCA,   0x7FD6, 0x7F76,
    0x9E,   0x7F77, 0x7F97, 0x7F98, 0x7F78, 0x7F79, 0x7F7A, 0x7F7B, 0x7F7C, 0x7F7D, 0x7FDD, 0x8E,
};
const std::set<u32> kVwin = {
    0x7F00, 0x7F01, 0x7F02, 0xF921, 0x7F04, 0x7F05, 0x7F06, 0x7F08, 0x7F09, 0x7F0A,
    0x7F10, 0x7F11, 0x7F12, 0xF922, 0x7F14, 0x7F15, 0x7F16, 0x7F18, 0x7F19, 0x7F1A,
};

class Vars : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
  // Opens each page by VARS and its path, checks its six labels, presses
  // each typing key and hands its token to `typed`, which checks what it
  // put in and takes it out again. Returns the tokens typed.
  template <class Typed>
  std::set<u32> WalkPages(Typed typed) {
    std::set<u32> tokens;
    for (const VarsPage &page : kPages) {
      const std::string open = std::string("VARS ") + page.path;
      if (!CalcPress(open)) {
        ADD_FAILURE() << open;
        return tokens;
      }
      for (int k = 0; k < 6; ++k)
        EXPECT_STREQ(HostFkeyLabelText(static_cast<u32>(k)), page.keys[k].label) << open << " F" << k + 1;
      for (int k = 0; k < 6; ++k) {
        const Var &v = page.keys[k];
        if (v.token == 0) continue;
        const std::string keys = open + " F" + std::to_string(k + 1);
        if (!CalcPress(open + " F" + std::to_string(k + 1))) {
          ADD_FAILURE() << keys;
          return tokens;
        }
        typed(v, keys);
        tokens.insert(v.token);
      }
    }
    return tokens;
  }
  static void ExpectAllReachable(const std::set<u32> &tokens) {
    for (u32 t : kStatistics) EXPECT_TRUE(tokens.count(t)) << std::hex << "statistics result " << t;
    for (u32 t : kVwin) EXPECT_TRUE(tokens.count(t)) << std::hex << "V-Window value " << t;
  }
};

// RUN-MAT: the typed line shows the variable's name.
TEST_F(Vars, RunMatTypesTheVariableEachLabelNames) {
  ASSERT_TRUE(CalcPress("EXE"));  // RUN-MAT, the first icon
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  const std::set<u32> tokens = WalkPages([](const Var &v, const std::string &keys) {
    EXPECT_EQ(CalcRow(1), v.name) << keys;
    EXPECT_TRUE(CalcPress("AC"));
  });
  ExpectAllReachable(tokens);
}

// The program editor: the program holds exactly the variable's token.
TEST_F(Vars, ProgramEditorTypesTheVariableEachLabelNames) {
  ASSERT_TRUE(NewProgramByKeys("V", false));
  ASSERT_EQ(ProgramText("V"), "");
  const std::set<u32> tokens = WalkPages([&](const Var &v, const std::string &keys) {
    EXPECT_EQ(ProgramText("V"), TokenBytes(v.token)) << keys;
    EXPECT_TRUE(CalcPress("DEL"));
    EXPECT_EQ(ProgramText("V"), "") << keys << " DEL";
  });
  ExpectAllReachable(tokens);
}

}  // namespace
