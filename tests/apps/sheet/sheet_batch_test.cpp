// Writes of many cells of a column in one pass leave the sheet byte for byte
// as the same writes one cell after another do: texts and numbers written
// together, a paste (copy, cut, fill, overlapping blocks), FILL and the
// reference pass after INS ROW and DEL ROW. Each is held against the
// cell-by-cell way on the same sheet content.
#include <algorithm>
#include <string>
#include <vector>

#include "apps/sheet/sheet_app.h"
#include "apps/sheet/sheet_cmds.h"
#include "apps/sheet/sheet_refs.h"
#include "tests/apps/sheet/sheet_test_util.h"

namespace {

using namespace sheettest;

class SheetBatch : public Sheet {
 protected:
  // The current sheet's bytes put back as they were.
  static void Restore(const std::vector<u8> &bytes) {
    ASSERT_EQ(McsDeleteInFolder(kSheetFolder, "SHEET"), 0u);
    ASSERT_EQ(McsCreateInFolder(kSheetFolder, "SHEET", static_cast<u32>(bytes.size()), bytes.data()), 0u);
    ASSERT_NE(SheetOpen(nullptr), nullptr);
  }
  // A block of every kind of content: formulas with relative and absolute
  // references (one with a number and the error mark), numbers, plain
  // texts, a formula with a text, empty cells.
  static void Content() {
    PutFormula(1, 1, "=B1+$A$2");
    PutNum(1, 1, "3");
    ASSERT_EQ(SheetSetMark(nullptr, 1, 1), 1u);
    PutNum(1, 2, "5");
    ASSERT_EQ(SheetWritePlainText(nullptr, 1, 3, "HI"), 0u);
    PutFormula(2, 1, "=A1*2");
    ASSERT_EQ(SheetWritePlainText(nullptr, 2, 1, "NOTE"), 0u);
    PutNum(2, 2, "7");
    PutFormula(2, 4, "=A$3+C9");
    PutNum(1, 5, "11");
    PutFormula(3, 2, "=B2");
  }
};

// The paste as one cell after another: rows from the last when the target
// lies below, columns from the last unless it lies left, each target
// emptied and written, a cut's source emptied once its target holds it.
void PasteCellByCell(const i16 target[2], const SheetRange &src, u32 op) {
  const i32 dc = target[0] - src.col1, dr = target[1] - src.row1;
  const i32 rStart = dr > 0 ? src.row2 : src.row1, rEnd = dr > 0 ? src.row1 : src.row2, rStep = dr > 0 ? -1 : 1;
  const i32 cStart = dc < 0 ? src.col1 : src.col2, cEnd = dc < 0 ? src.col2 : src.col1, cStep = dc < 0 ? 1 : -1;
  for (i32 r = rStart;; r += rStep) {
    for (i32 c = cStart;; c += cStep) {
      const i32 tc = c + dc, tr = r + dr;
      const u32 kinds = SheetCellKinds(nullptr, c, r);
      char formula[kSheetTextMax + 1] = {}, text[kSheetTextMax + 1] = {};
      char *p = nullptr;
      const bool hasFormula = (kinds & kSheetFlagFormula) && SheetReadFormula(nullptr, c, r, &p);
      if (hasFormula) {
        if (op == 2)
          SheetMoveRefs(p, formula, &src, dc, dr);
        else
          SheetCopyRefs(p, formula, dc, dr);
      }
      const bool hasText = op != 3 && (kinds & kSheetFlagText) && SheetReadPlainText(nullptr, c, r, &p);
      if (hasText) std::strcpy(text, p);
      Value num{};
      const bool hasNumber = op != 3 && (kinds & kSheetFlagNumber) && SheetReadValue(nullptr, c, r, &num);
      SheetClearCell(nullptr, tc, tr);
      if (hasFormula) {
        SheetWriteFormula(nullptr, tc, tr, formula);
        if (kinds & kSheetFlagMark) SheetSetMark(nullptr, tc, tr);
      }
      if (hasNumber) SheetWriteValue(nullptr, tc, tr, &num);
      if (hasText) SheetWritePlainText(nullptr, tc, tr, text);
      if (op == 2 && !(c - dc >= src.col1 && c - dc <= src.col2 && r - dr >= src.row1 && r - dr <= src.row2))
        SheetClearCell(nullptr, c, r);
      if (c == cEnd) break;
    }
    if (r == rEnd) break;
  }
}

TEST_F(SheetBatch, TextsAndNumbersOfAColumnInOnePassAsOneByOne) {
  Content();
  const std::vector<u8> start = Item();
  const std::string f1 = Tok("=A1+1"), f2 = Tok("=$B$7"), f3 = Tok("=C1");
  // Rows out of order, a row written twice, a formula and a text in one
  // row, rows past the column's last, a column past the text index.
  const SheetTextPut puts[] = {{9, f1.c_str(), kSheetFlagFormula}, {1, "AB", kSheetFlagText},
                               {3, f2.c_str(), kSheetFlagFormula}, {3, "CD", kSheetFlagText},
                               {9, f3.c_str(), kSheetFlagFormula}, {2, "", kSheetFlagText},
                               {999, "END", kSheetFlagText}};
  const i32 rows[] = {7, 1, 2, 999, 7};
  const Value values[] = {V("1"), V("-2.5"), V("1E99"), V("4"), V("8")};
  for (i32 col : {1, 2, 5}) {
    SCOPED_TRACE(col);
    Restore(start);
    for (const SheetTextPut &p : puts) ASSERT_EQ(SheetWriteText(nullptr, col, p.row, p.text, p.kind), 0u);
    for (size_t i = 0; i < std::size(rows); ++i) ASSERT_EQ(SheetWriteValue(nullptr, col, rows[i], &values[i]), 0u);
    const std::vector<u8> one_by_one = Item();
    Restore(start);
    ASSERT_EQ(SheetWriteTexts(nullptr, col, puts, std::size(puts)), 0u);
    ASSERT_EQ(SheetWriteValues(nullptr, col, rows, values, std::size(rows)), 0u);
    EXPECT_EQ(Item(), one_by_one);
  }
  // What does not fit changes nothing: a text too long, too little memory,
  // a row outside the sheet.
  Restore(start);
  const std::string long_text(kSheetTextMax + 1, 'x');
  const SheetTextPut too_long[] = {{1, "OK", kSheetFlagText}, {2, long_text.c_str(), kSheetFlagText}};
  EXPECT_EQ(SheetWriteTexts(nullptr, 1, too_long, 2), kSheetErrText);
  const i32 outside[] = {1, 1000};
  EXPECT_EQ(SheetWriteValues(nullptr, 1, outside, values, 2), kErrRangeLimit);
  EXPECT_EQ(Item(), start);
  FillMemory(16);
  const std::vector<u8> full = Item();
  const std::string wide(200, 'y');
  const SheetTextPut big[] = {{20, wide.c_str(), kSheetFlagText}};
  EXPECT_EQ(SheetWriteTexts(nullptr, 3, big, 1), kSheetErrNoRoom);
  const i32 many[] = {10, 11, 12};
  EXPECT_EQ(SheetWriteValues(nullptr, 3, many, values, 3), kSheetErrNoRoom);
  EXPECT_EQ(Item(), full);
}

TEST_F(SheetBatch, PastedBlocksAsCellByCell) {
  Content();
  const std::vector<u8> start = Item();
  const struct Case {
    const char *what;
    SheetRange src;
    i16 target[2];
    u32 op;
  } cases[] = {
      {"copy apart", {1, 1, 2, 5}, {4, 6}, 1},
      {"copy one row down", {1, 1, 2, 5}, {1, 2}, 1},
      {"copy one row up", {1, 2, 2, 5}, {1, 1}, 1},
      {"copy one column right", {1, 1, 2, 5}, {2, 1}, 1},
      {"copy one column left, one row down", {2, 1, 3, 4}, {1, 2}, 1},
      {"cut apart", {1, 1, 2, 5}, {5, 1}, 2},
      {"cut one row down, one column right", {1, 1, 2, 5}, {2, 2}, 2},
      {"cut one row up", {1, 2, 2, 5}, {1, 1}, 2},
      {"fill", {1, 1, 1, 1}, {3, 7}, 3},
      {"a whole column", {1, 1, 1, 999}, {6, 1}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Restore(start);
    PasteCellByCell(c.target, c.src, c.op);
    const std::vector<u8> cell_by_cell = Item();
    ASSERT_NE(cell_by_cell, start);
    Restore(start);
    SheetView v{};
    v.markCol1 = c.src.col1, v.markRow1 = c.src.row1, v.markCol2 = c.src.col2, v.markRow2 = c.src.row2;
    const i16 source[2] = {c.src.col1, c.src.row1};
    ASSERT_EQ(SheetPasteBlock(c.target, source, &v, c.op), 0u);
    EXPECT_EQ(Item(), cell_by_cell);
  }
}

TEST_F(SheetBatch, FillAsCellByCell) {
  Content();
  const std::vector<u8> start = Item();
  const struct Case {
    const char *what;
    SheetRange range;
    std::string text;
  } cases[] = {
      {"a formula over columns", {2, 2, 4, 6}, Tok("=A1+$A$1")},
      {"a formula over one column", {1, 1, 1, 40}, Tok("=B1*2")},
      {"a text", {2, 3, 3, 9}, "\"TEXT"},
      {"a number", {1, 2, 3, 5}, "42"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Restore(start);
    // FILL cell by cell: the range emptied, then a formula written at the
    // top left and pasted to every cell, a text or number written to each.
    for (i32 col = c.range.col1; col <= c.range.col2; ++col) {
      SheetClearValues(nullptr, col, c.range.row1, c.range.row2 - c.range.row1 + 1);
      SheetRemoveTexts(nullptr, col, c.range.row1, c.range.row2 - c.range.row1 + 1, 1,
                       kSheetFlagText | kSheetFlagFormula);
    }
    const u32 kind = SheetInputKind(c.text.c_str());
    if (kind == 2) {
      ASSERT_EQ(SheetWriteFormula(nullptr, c.range.col1, c.range.row1, c.text.c_str()), 0u);
    }
    for (i32 col = c.range.col1; col <= c.range.col2; ++col)
      for (i32 row = c.range.row1; row <= c.range.row2; ++row) {
        if (kind == 2) {
          const i16 target[2] = {static_cast<i16>(col), static_cast<i16>(row)};
          PasteCellByCell(target, {c.range.col1, c.range.row1, c.range.col1, c.range.row1}, 3);
        } else if (kind == 1) {
          const Value v = V(c.text);
          ASSERT_EQ(SheetWriteValue(nullptr, col, row, &v), 0u);
        } else {
          ASSERT_EQ(SheetWritePlainText(nullptr, col, row, c.text.c_str()), 0u);
        }
      }
    SheetLatchError(0);
    SheetMaskEvalStates(nullptr, 0);
    const u32 recalc = SheetRecalcNow();
    const std::vector<u8> cell_by_cell = Item();
    ASSERT_NE(cell_by_cell, start);
    Restore(start);
    // The circular pair A1, B1 gives the recalculation's error either way.
    EXPECT_EQ(SheetFillRange(nullptr, &c.range, c.text.c_str()), recalc == kSheetErrNone ? 0u : recalc);
    EXPECT_EQ(Item(), cell_by_cell);
  }
}

TEST_F(SheetBatch, ReferencesRewrittenAfterRowsMovedAsOneByOne) {
  Content();
  for (i32 r = 6; r <= 30; ++r) PutFormula(3, r, "=C" + std::to_string(r - 1) + "+A" + std::to_string(r % 7 + 1));
  const std::vector<u8> start = Item();
  const struct Case {
    const char *what;
    u32 rows, del;
    i32 first, count;
  } cases[] = {
      {"rows inserted", 1, 0, 2, 3},
      {"rows deleted", 1, 1, 4, 2},
      {"columns inserted", 0, 0, 2, 1},
      {"columns deleted", 0, 1, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Restore(start);
    i32 col = 0, row = 0;
    char *text = nullptr;
    for (u32 f = SheetFirstFormula(nullptr, &col, &row, &text, 0xFF); f;
         f = SheetNextFormula(nullptr, &col, &row, &text, 0xFF)) {
      char out[kSheetTextMax + 1];
      const i32 len = c.rows ? SheetRewriteRowRefs(text, out, c.first, c.del, c.count)
                             : SheetRewriteColRefs(text, out, c.first, c.del, c.count);
      if (len >= 0 && std::strcmp(out, text) != 0) SheetWriteFormula(nullptr, col, row, out);
    }
    const std::vector<u8> one_by_one = Item();
    ASSERT_NE(one_by_one, start);
    Restore(start);
    SheetRefPass(c.rows, c.first, c.del, c.count);
    EXPECT_EQ(Item(), one_by_one);
  }
}

}  // namespace
