// Commands that change many cells on a tight main memory: each either leaves
// the sheet a model of the command says it leaves, or refuses with Memory
// ERROR and leaves the stored sheet byte for byte as it was. Held for paste
// (copy and cut, one cell and a block), FILL (number, text, formula), row
// and column insertion and deletion, SORT and RCL of a list, aimed near rows
// 1, 500 and 999, at free memory from 0 to 5 KB in steps of 256 bytes.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_app_parts.h"
#include "apps/sheet/sheet_cmds.h"
#include "apps/sheet/sheet_refs.h"
#include "apps/sheet/sheet_stat.h"
#include "tests/apps/sheet/sheet_test_util.h"

namespace {

using namespace sheettest;

// A cell as the model keeps it: its number as shown, formula and text.
struct CellRec {
  std::string num, formula, text;
  bool operator==(const CellRec &) const = default;
};
using Cells = std::map<std::pair<i32, i32>, CellRec>;

Cells ReadSheet() {
  Cells out;
  for (i32 c = 1; c <= kSheetCols; ++c)
    for (i32 r = 1; r <= kSheetRows; ++r) {
      const u32 kinds = SheetCellKinds(nullptr, c, r);
      if (!kinds) continue;
      CellRec &rec = out[{c, r}];
      if (kinds & kSheetFlagNumber) rec.num = Num(c, r);
      if (kinds & kSheetFlagFormula) rec.formula = Formula(c, r);
      char *t = nullptr;
      if ((kinds & kSheetFlagText) && SheetReadPlainText(nullptr, c, r, &t)) rec.text = t;
    }
  return out;
}

std::string Shift(const std::string &f, const std::function<i32(const char *, char *)> &rewrite) {
  char out[kSheetTextMax + 1] = {};
  rewrite(f.c_str(), out);
  return out;
}

// The model of each command over the cells read before it.
Cells ModelPaste(Cells m, const SheetRange &src, i32 tc, i32 tr, u32 op) {
  const i32 dc = tc - src.col1, dr = tr - src.row1;
  Cells moved;
  for (const auto &[at, cell] : m) {
    const auto [c, r] = at;
    if (c < src.col1 || c > src.col2 || r < src.row1 || r > src.row2) continue;
    CellRec t = cell;
    if (!t.formula.empty())
      t.formula = Shift(t.formula, [&](const char *in, char *out) {
        return op == 2 ? SheetMoveRefs(in, out, &src, dc, dr) : SheetCopyRefs(in, out, dc, dr);
      });
    moved[{c + dc, r + dr}] = t;
  }
  for (i32 c = src.col1; c <= src.col2; ++c)
    for (i32 r = src.row1; r <= src.row2; ++r) {
      if (op == 2) m.erase({c, r});
      m.erase({c + dc, r + dr});
    }
  for (const auto &[at, cell] : moved) m[at] = cell;
  return m;
}

Cells ModelFill(Cells m, const SheetRange &r, const CellRec &each) {
  for (i32 c = r.col1; c <= r.col2; ++c)
    for (i32 w = r.row1; w <= r.row2; ++w) m[{c, w}] = each;
  return m;
}

Cells ModelRowsCols(const Cells &m, u32 rows, i32 first, u32 del, i32 count) {
  Cells out;
  for (const auto &[at, cell] : m) {
    auto [c, r] = at;
    i32 &k = rows ? r : c;
    if (del && k >= first && k < first + count) continue;
    if (k >= first) k += del ? -count : count;
    CellRec t = cell;
    if (!t.formula.empty())
      t.formula = Shift(t.formula, [&](const char *in, char *o) {
        return rows ? SheetRewriteRowRefs(in, o, first, del, count) : SheetRewriteColRefs(in, o, first, del, count);
      });
    out[{c, r}] = t;
  }
  return out;
}

// The numbers of a one-column range sorted up into its first cells.
Cells ModelSort(Cells m, i32 col, i32 row1, i32 row2) {
  std::vector<std::string> nums;
  for (i32 r = row1; r <= row2; ++r)
    if (m.count({col, r}) && !m[{col, r}].num.empty()) nums.push_back(m[{col, r}].num);
  std::sort(nums.begin(), nums.end(), [](const std::string &a, const std::string &b) { return std::stod(a) < std::stod(b); });
  for (i32 r = row1; r <= row2; ++r) {
    const size_t i = static_cast<size_t>(r - row1);
    if (i < nums.size()) {
      m[{col, r}].num = nums[i];
    } else if (m.count({col, r})) {
      m[{col, r}].num.clear();
      if (m[{col, r}] == CellRec{}) m.erase({col, r});
    }
  }
  return m;
}

// The sheet every case starts from: a block at the top (a formula with its
// result, a text, numbers) and cells at rows t - 1 and t (a formula,
// numbers out of order and a text), every result up to date.
void BuildSheet(i32 t) {
  ASSERT_EQ(McsClearAll(), 0u);
  ASSERT_EQ(SheetSetCurrentName("SHEET"), 1u);
  ASSERT_NE(SheetOpen(nullptr), nullptr);
  PutFormula(1, 1, "=B1*2");
  ASSERT_EQ(SheetWritePlainText(nullptr, 1, 2, "NOTE"), 0u);
  PutNum(2, 1, "3");
  PutNum(2, 2, "5");
  PutFormula(3, t, "=D" + std::to_string(t) + "*2");
  PutNum(4, t - 1, "9");
  PutNum(4, t, "4");
  ASSERT_EQ(SheetWritePlainText(nullptr, 5, t, "FAR"), 0u);
  SheetRecalcNow();
  SheetLatchError(0);
  // List 1 = {1, 2}, for RCL.
  ASSERT_EQ(ItemListCreate(0, 1, 2), 0u);
  const Value one = V("1"), two = V("2");
  ASSERT_EQ(ItemListSet(0, 1, 1, &one), 0u);
  ASSERT_EQ(ItemListSet(0, 1, 2, &two), 0u);
}

struct Case {
  const char *name;
  // The command run on the sheet built for row t: 0 or its error.
  std::function<u32(i32 t)> run;
  // What the model says it leaves, from the cells before it.
  std::function<Cells(const Cells &before, i32 t)> model;
};

SheetView Marked(i16 col1, i16 row1, i16 col2, i16 row2) {
  SheetView v{};
  v.markCol1 = col1, v.markRow1 = row1, v.markCol2 = col2, v.markRow2 = row2;
  v.marked = 1;
  return v;
}

u32 Paste(const SheetRange &src, i32 tc, i32 tr, u32 op) {
  const SheetView v = Marked(src.col1, src.row1, src.col2, src.row2);
  const i16 target[2] = {static_cast<i16>(tc), static_cast<i16>(tr)}, source[2] = {src.col1, src.row1};
  return SheetPasteBlock(target, source, &v, op);
}

// Over the text at E(t) and empty cells.
SheetRange FillRange(i32 t) { return {5, static_cast<i16>(t), 7, static_cast<i16>(t + 1)}; }

u32 Fill(i32 t, const std::string &text) {
  const SheetRange r = FillRange(t);
  return SheetFillRange(nullptr, &r, Tok(text).c_str());
}

const SheetRange kOne{1, 1, 1, 1}, kBlock{1, 1, 2, 2};

const std::vector<Case> &Cases() {
  static const std::vector<Case> cases = {
      {"copy one cell", [](i32 t) { return Paste(kOne, 6, t, 1); },
       [](const Cells &m, i32 t) { return ModelPaste(m, kOne, 6, t, 1); }},
      {"copy a block", [](i32 t) { return Paste(kBlock, 6, t, 1); },
       [](const Cells &m, i32 t) { return ModelPaste(m, kBlock, 6, t, 1); }},
      {"cut one cell", [](i32 t) { return Paste(kOne, 6, t, 2); },
       [](const Cells &m, i32 t) { return ModelPaste(m, kOne, 6, t, 2); }},
      {"cut a block", [](i32 t) { return Paste(kBlock, 6, t, 2); },
       [](const Cells &m, i32 t) { return ModelPaste(m, kBlock, 6, t, 2); }},
      {"fill a number", [](i32 t) { return Fill(t, "7"); },
       [](const Cells &m, i32 t) { return ModelFill(m, FillRange(t), {"7", "", ""}); }},
      {"fill a text", [](i32 t) { return Fill(t, "\"HI"); },
       [](const Cells &m, i32 t) { return ModelFill(m, FillRange(t), {"", "", "\"HI"}); }},
      {"fill a formula", [](i32 t) { return Fill(t, "=$B$1+1"); },
       [](const Cells &m, i32 t) { return ModelFill(m, FillRange(t), {"4", Tok("=$B$1+1"), ""}); }},
      {"insert a row", [](i32 t) { return sheetapp::ChangeRowsCols(1, t, 0, 1); },
       [](const Cells &m, i32 t) { return ModelRowsCols(m, 1, t, 0, 1); }},
      {"delete a row", [](i32 t) { return sheetapp::ChangeRowsCols(1, t, 1, 1); },
       [](const Cells &m, i32 t) { return ModelRowsCols(m, 1, t, 1, 1); }},
      {"insert a column", [](i32) { return sheetapp::ChangeRowsCols(0, 3, 0, 1); },
       [](const Cells &m, i32) { return ModelRowsCols(m, 0, 3, 0, 1); }},
      {"delete a column", [](i32) { return sheetapp::ChangeRowsCols(0, 2, 1, 1); },
       [](const Cells &m, i32) { return ModelRowsCols(m, 0, 2, 1, 1); }},
      {"recall a list", [](i32 t) {
         const i16 first[2] = {5, static_cast<i16>(t)};
         return SheetRecallRange(first, first, 1, 2);
       },
       [](const Cells &m, i32 t) {
         Cells out = m;
         out[{5, t}] = {"1", "", ""};
         out[{5, t + 1}] = {"2", "", ""};
         return out;
       }},
      {"sort a column", [](i32 t) {
         const SheetRange r{4, static_cast<i16>(t - 1), 4, static_cast<i16>(t + 1)};
         return SheetSortAscending(&r);
       },
       [](const Cells &m, i32 t) { return ModelSort(m, 4, t - 1, t + 1); }},
  };
  return cases;
}

// The stored sheet against the bytes expected, the first difference named.
testing::AssertionResult SameBytes(const std::vector<u8> &got, const std::vector<u8> &want) {
  if (got == want) return testing::AssertionSuccess();
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return testing::AssertionFailure() << got.size() << " bytes against " << want.size() << ", first difference at "
                                     << at;
}

class SheetRoom : public Sheet {};

TEST_F(SheetRoom, EveryCommandFinishesWholeOrChangesNothing) {
  for (const Case &c : Cases()) {
    for (const i32 t : {2, 500, 998}) {
      SCOPED_TRACE(std::string(c.name) + " near row " + std::to_string(t));
      // With memory to spare: the model's sheet, and the bytes every
      // tighter run that succeeds must leave.
      BuildSheet(t);
      const Cells before = ReadSheet();
      const std::vector<u8> start = Item();
      ASSERT_EQ(c.run(t), 0u);
      ASSERT_EQ(ReadSheet(), c.model(before, t));
      const std::vector<u8> done = Item();
      const i64 growth = static_cast<i64>(done.size()) - static_cast<i64>(start.size());
      bool succeeded = false;
      for (u32 level = 0; level <= 5 * 1024; level += 256) {
        SCOPED_TRACE("free memory " + std::to_string(level));
        BuildSheet(t);
        ASSERT_TRUE(SameBytes(Item(), start));
        FillMemory(level);
        const i64 free = SheetFreeBytes();
        const u32 r = c.run(t);
        if (r == 0) {
          EXPECT_TRUE(SameBytes(Item(), done)) << "reported done";
          succeeded = true;
        } else {
          EXPECT_EQ(r, kErrMemory);
          EXPECT_TRUE(SameBytes(Item(), start)) << "refused";
          // Once it fits it keeps fitting; and it fits whenever the sheet's
          // growth (and a little working room) is free.
          EXPECT_FALSE(succeeded);
          EXPECT_LT(free, growth + 256);
        }
        McsDeleteInFolder("main", "FILLER");
      }
    }
  }
}

// The plan's growth against what the writes then take, one change at a
// time on the sheet built for row 500.
TEST_F(SheetRoom, PlannedGrowthIsWhatTheWritesTake) {
  const std::string far = Tok("=A1+1");
  struct Row {
    const char *name;
    SheetCellPlan plan;
    std::function<void()> write;
    i64 growth;  // when known beforehand, else -1
  };
  const std::vector<Row> rows = {
      {"a number at Z999: index entries up to Z, a bitmap, a value", {26, 999, kSheetFlagNumber, true, nullptr, nullptr},
       [] { PutNum(26, 999, "1"); }, 4 * 22 + 128 + 12},
      {"a formula at F999: the column's 999 links", {6, 999, kSheetPlanAll, false, far.c_str(), nullptr},
       [&] { ASSERT_EQ(SheetWriteFormula(nullptr, 6, 999, far.c_str()), 0u); }, -1},
      {"a text below the text at E500", {5, 800, kSheetFlagText, false, nullptr, "\"LONGER TEXT"},
       [] { ASSERT_EQ(SheetWritePlainText(nullptr, 5, 800, "\"LONGER TEXT"), 0u); }, -1},
      {"the text at E500 cleared: the column's block goes", {5, 500, kSheetPlanAll, false, nullptr, nullptr},
       [] { SheetClearCell(nullptr, 5, 500); }, -1},
      {"the number at D499 overwritten", {4, 499, kSheetFlagNumber, true, nullptr, nullptr},
       [] { PutNum(4, 499, "8"); }, 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    BuildSheet(500);
    const i64 planned = SheetPlanGrowth(nullptr, &row.plan, 1);
    const i64 size = static_cast<i64>(Item().size());
    row.write();
    EXPECT_EQ(planned, static_cast<i64>(Item().size()) - size);
    if (row.growth >= 0) {
      EXPECT_EQ(planned, row.growth);
    }
  }
}

// A change undone leaves the sheet byte for byte as it was, whether the
// sheet grew, shrank or both, on a full memory and nested.
TEST_F(SheetRoom, AnUndoneChangeLeavesTheSheetAsItWas) {
  struct Change {
    const char *name;
    std::function<void()> change;
    std::vector<u32> leave;  // free bytes left before it
  };
  const std::vector<Change> changes = {
      {"grown", [] { ASSERT_EQ(SheetWritePlainText(nullptr, 8, 999, "\"X"), 0u); }, {5000}},
      {"shrunk", [] { SheetClearColumns(nullptr, 1, kSheetCols); }, {0, 5000}},
      {"shrunk, then grown into the room",
       [] {
         SheetClearColumns(nullptr, 3, 1);
         ASSERT_EQ(SheetWritePlainText(nullptr, 9, 300, "\"Y"), 0u);
       },
       {0, 5000}},
  };
  for (const Change &c : changes)
    for (const u32 leave : c.leave) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(leave) + " bytes free");
      BuildSheet(500);
      FillMemory(leave);
      const std::vector<u8> start = Item();
      SheetChangeBegin(nullptr);
      SheetChangeBegin(nullptr);
      c.change();
      EXPECT_FALSE(SameBytes(Item(), start));
      EXPECT_EQ(SheetChangeEnd(false), 0u);  // the inner end keeps the change
      EXPECT_EQ(SheetChangeEnd(true), 0u);
      EXPECT_TRUE(SameBytes(Item(), start));
      McsDeleteInFolder("main", "FILLER");
    }
}

}  // namespace
