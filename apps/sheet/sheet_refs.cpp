// Reference rewriting in formula texts.
#include "apps/sheet/sheet_refs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

bool IsLead(u8 b) { return b == 0x7F || b == 0xF7 || b == 0xF9 || (b >= 0xE5 && b <= 0xE7); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

struct Ref {
  bool colAbs, rowAbs;
  i32 col, row;
};

// What becomes of one reference: the new reference, or "??" when whole is
// set.
struct Edit {
  // Copy shifts only the non-$ parts by dc/dr; move shifts both parts of references inside range;
  // rows and columns shift references at or after first by count.
  u32 kind;  // 1 move, 2 copy, 3 rows, 4 columns
  i32 dc, dr;
  SheetRange range;
  i32 first, count;
  bool del;
};

bool Apply(const Edit &e, Ref *r) {
  switch (e.kind) {
    case kSheetRefCopy:
      if (!r->colAbs) r->col += e.dc;
      if (!r->rowAbs) r->row += e.dr;
      return true;
    case kSheetRefMove:
      if (r->col >= e.range.col1 && r->col <= e.range.col2 && r->row >= e.range.row1 && r->row <= e.range.row2) {
        r->col += e.dc;
        r->row += e.dr;
      }
      return true;
    case 3:
      if (e.del) {
        if (r->row >= e.first && r->row < e.first + e.count) return false;
        if (r->row >= e.first + e.count) r->row -= e.count;
      } else if (r->row >= e.first) {
        r->row += e.count;
      }
      return true;
    default:
      if (e.del) {
        if (r->col >= e.first && r->col < e.first + e.count) return false;
        if (r->col >= e.first + e.count) r->col -= e.count;
      } else if (r->col >= e.first) {
        r->col += e.count;
        if (r->col > kSheetCols) return false;
      }
      return true;
  }
}

i32 Rewrite(const char *in, char *out, const Edit &e) {
  std::string s;
  size_t i = 0;
  const size_t n = std::strlen(in);
  // The leading '=' is kept as it stands.
  if (n > 0 && in[0] == '=') {
    s += '=';
    i = 1;
  }
  while (i < n) {
    const u8 b = static_cast<u8>(in[i]);
    // A lead byte takes its following byte along, so that byte is never read as a column letter.
    if (IsLead(b) && i + 1 < n) {
      s.append(in + i, 2);
      i += 2;
      continue;
    }
    size_t j = i;
    Ref r{};
    // A '$' with no reference after it falls through and is copied as plain text.
    if (in[j] == '$') {
      r.colAbs = true;
      ++j;
    }
    if (j < n && in[j] >= 'A' && in[j] <= 'Z') {
      r.col = in[j] - 'A' + 1;
      size_t k = j + 1;
      if (k < n && in[k] == '$') {
        r.rowAbs = true;
        ++k;
      }
      if (k < n && Digit(in[k])) {
        i32 row = 0;
        size_t d = k;
        while (d < n && d < k + 3 && Digit(in[d])) row = row * 10 + (in[d++] - '0');
        r.row = row;
        if (!Apply(e, &r)) {
          s += "??";
        } else {
          if (r.colAbs) s += '$';
          s += r.col >= 1 && r.col <= kSheetCols ? static_cast<char>('A' + r.col - 1) : '?';
          if (r.rowAbs) s += '$';
          s += r.row >= 1 && r.row <= kSheetRows ? std::to_string(r.row) : std::string("?");
        }
        i = d;
        continue;
      }
    }
    // Not a reference: the character (or the '$') goes over unchanged.
    s += in[i];
    ++i;
  }
  // A result longer than kSheetTextMax returns -1 and out is left untouched.
  if (s.size() > kSheetTextMax) return -1;
  std::memcpy(out, s.c_str(), s.size() + 1);
  return static_cast<i32>(s.size());
}

}  // namespace

i32 SheetRewriteRefs(const char *in, char *out, const SheetRange *range, u32 mode, i32 dc, i32 dr) {
  Edit e{};
  e.kind = mode;
  e.dc = dc;
  e.dr = dr;
  if (range) e.range = *range;
  return Rewrite(in, out, e);
}

i32 SheetMoveRefs(const char *in, char *out, const SheetRange *range, i32 dc, i32 dr) {
  // Corners are ordered so Apply's range test works whichever corners were given.
  SheetRange r = *range;
  if (r.col1 > r.col2) std::swap(r.col1, r.col2);
  if (r.row1 > r.row2) std::swap(r.row1, r.row2);
  return SheetRewriteRefs(in, out, &r, kSheetRefMove, dc, dr);
}

i32 SheetCopyRefs(const char *in, char *out, i32 dc, i32 dr) {
  return SheetRewriteRefs(in, out, nullptr, kSheetRefCopy, dc, dr);
}

i32 SheetRewriteRowRefs(const char *in, char *out, i32 first, u32 del, i32 count) {
  Edit e{};
  e.kind = 3;
  e.first = first;
  e.count = count;
  e.del = del != 0;
  return Rewrite(in, out, e);
}

i32 SheetRewriteColRefs(const char *in, char *out, i32 first, u32 del, i32 count) {
  Edit e{};
  e.kind = 4;
  e.first = first;
  e.count = count;
  e.del = del != 0;
  return Rewrite(in, out, e);
}

char *SheetRowText(i32 row, char *out) {
  // The four-byte limit keeps three digits plus the terminator.
  std::snprintf(out, 4, "%d", static_cast<int>(row));
  return out;
}

char *SheetCellName(i32 col, i32 row, char *out) {
  // Column 1 gives 'A'; out needs room for the letter plus four bytes.
  out[0] = static_cast<char>('@' + col);
  SheetRowText(row, out + 1);
  return out;
}

u32 SheetCheckRefPass(u32 rows, i32 first, u32 del, i32 count, u32 reserve) {
  i32 c = 0, r = 0;
  char *text = nullptr;
  // Every formula as the pass rewrites it; its room summed by the store's
  // plan, with the reserve.
  std::vector<std::pair<std::pair<i32, i32>, std::string>> changed;
  for (u32 f = SheetFirstFormula(nullptr, &c, &r, &text, 0xFF); f; f = SheetNextFormula(nullptr, &c, &r, &text, 0xFF)) {
    char out[kSheetTextMax + 1];
    const i32 len = rows ? SheetRewriteRowRefs(text, out, first, del, count)
                         : SheetRewriteColRefs(text, out, first, del, count);
    // A formula that would grow past kSheetTextMax fails the check as a memory error.
    if (len < 0) return kErrMemory;
    // Only formulas whose text actually changes are planned.
    if (std::strcmp(out, text) != 0) changed.push_back({{c, r}, out});
  }
  std::vector<SheetCellPlan> plan;
  for (const auto &[at, formula] : changed)
    plan.push_back({static_cast<i16>(at.first), static_cast<i16>(at.second), kSheetFlagFormula, false,
                    formula.c_str(), nullptr});
  return SheetPlanRoom(nullptr, plan.data(), static_cast<u32>(plan.size()), reserve);
}

namespace {

// Rewritten formulas of one column written back in one pass: 0, or the
// store's error when they do not fit (the column then as it was).
u32 StoreColumnFormulas(i32 col, std::vector<std::pair<i32, std::string>> *changed) {
  if (changed->empty()) return 0;
  std::vector<SheetTextPut> puts;
  for (const auto &[row, text] : *changed) puts.push_back({row, text.c_str(), kSheetFlagFormula});
  // The batch is emptied so the next column starts fresh.
  changed->clear();
  return SheetWriteTexts(nullptr, col, puts.data(), static_cast<u32>(puts.size()));
}

}  // namespace

u32 SheetRefPass(u32 rows, i32 first, u32 del, i32 count) {
  i32 c = 0, r = 0, col = 0;
  char *text = nullptr;
  std::vector<std::pair<i32, std::string>> changed;
  // The formulas are walked column by column; each column's rewritten ones
  // are written when the walk leaves it.
  for (u32 f = SheetFirstFormula(nullptr, &c, &r, &text, 0xFF); f; f = SheetNextFormula(nullptr, &c, &r, &text, 0xFF)) {
    char out[kSheetTextMax + 1];
    const i32 len = rows ? SheetRewriteRowRefs(text, out, first, del, count)
                         : SheetRewriteColRefs(text, out, first, del, count);
    if (len < 0) return kErrMemory;
    if (std::strcmp(out, text) == 0) continue;
    // When the walk reaches a new column, the previous column's batch is written; the first call,
    // for col 0, has nothing to write. If a write fails, columns already written stay rewritten.
    if (c != col)
      if (StoreColumnFormulas(col, &changed) != 0) return kErrMemory;
    col = c;
    changed.emplace_back(r, out);
  }
  // The last column's batch is written after the walk ends.
  return StoreColumnFormulas(col, &changed) != 0 ? kErrMemory : 0;
}
