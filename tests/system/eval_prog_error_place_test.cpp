// Where the program editor opens after a run error: on the statement that
// failed, for a Goto whose label cannot be reached as for every other
// error. The program is run from the list, the error box left with EXIT,
// and a character typed at the editor's cursor shows where it stood.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "tests/eval/eval_testutil.h"
#include "tests/system/apps_prog_fixture.h"
#include "tests/support/harness.h"

namespace {

class EvalProgErrorPlace : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
};

struct PlaceCase {
  const char *what;
  const char *program;  // as evaltest::Tokens reads it
  const char *error;
  size_t from, to;      // the failing statement's bytes
};

TEST_F(EvalProgErrorPlace, TheEditorOpensOnTheFailingStatement) {
  const PlaceCase cases[] = {
      {"Goto to no label", "1{->}A\r{#EC}5\r7{->}C\rC", "Go ERROR", 4, 6},
      {"Goto to no label, statements on one line", "1{->}A:{#EC}5:7{->}C", "Go ERROR", 4, 6},
      {"Goto into a For that is not open",
       "{#F704}1{->}I{#F705}2\r{#F707}\r{#EC}2\r{#F704}1{->}J{#F705}2\r{#E2}2\r{#F707}", "Go ERROR", 12, 14},
      // Controls: other errors already stand on their statement.
      {"Ma ERROR", "1{->}A\r1/0\r7{->}C", "Ma ERROR", 4, 7},
      {"Prog of no program", "1{->}A\r{#ED}\"NOPE\"\r7{->}C", "Go ERROR", 4, 11},
  };
  for (const PlaceCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> t = evaltest::Tokens(c.program);
    std::string item(10, '\0');
    item.append(t.begin(), t.end());
    McsDeleteByKind(kMcsKindProgram, "P");
    ASSERT_EQ(McsCreateByKind(kMcsKindProgram, "P", static_cast<u32>(item.size()), item.data()), 0u);
    ASSERT_TRUE(CalcPress("A EXE"));
    EXPECT_TRUE(CalcScreenHas(c.error)) << CalcScreenText();
    ASSERT_TRUE(CalcPress("EXIT"));
    ASSERT_TRUE(CalcPostCodes({'9'}));
    const std::string text = ProgramText("P");
    const size_t at = text.find('9');
    ASSERT_NE(at, std::string::npos) << Hex(text);
    EXPECT_GE(at, c.from) << Hex(text);
    EXPECT_LE(at, c.to) << Hex(text);
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  }
}

}  // namespace
