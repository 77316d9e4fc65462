// The list and matrix commands of programs.
#include "eval/prog_matlist.h"

#include <cstring>

#include "eval/prog_internal.h"
#include "memory/item_array.h"
#include "number/value.h"
#include "numeric/array.h"
#include "numeric/list_func.h"
#include "numeric/list_mem.h"
#include "numeric/mat_rowop.h"
#include "numeric/sort.h"

namespace {

// SortCommand takes at most this many lists; reading one more list operand after six raises Syntax
// ERROR.
constexpr int kMaxSortLists = 6;

// Moves *p past a comma only when one is there; otherwise *p is left as it was, so callers can
// check for an optional further argument.
bool Comma(const u8 **p) {
  if (**p != ',') return false;
  ++*p;
  return true;
}

// "Mat" and a letter or Ans: the matrix number (0 Ans, 1-26), or -1.
int MatOperand(const u8 **p) {
  const u8 *q = *p;
  if (!TokIsAt(q, kTokMat)) return -1;
  // The letter or Ans follows the two-byte Mat token. *p moves only on a match, so -1 leaves it at
  // Mat. Example: Mat C gives 3.
  const u8 name = q[2];
  if (name >= 'A' && name <= 'Z') {
    *p = q + 3;
    return name - 'A' + 1;
  }
  if (name == kTokAns) {
    *p = q + 3;
    return 0;
  }
  return -1;
}

// "List1"-"List6", or "List" and a number 1-26: the list number, or -1.
int ListOperand(const u8 **p) {
  const u8 *q = *p;
  if (TokInRange(q, kTokList1, kTokList6)) {
    *p = q + 2;
    // The six fixed list tokens are numbered by their offset from List1, so List3 gives 3.
    return static_cast<int>(TokCodeAt(q) - kTokList1) + 1;
  }
  if (!TokIsAt(q, kTokList)) return -1;
  q += 2;
  if (*q < '1' || *q > '9') return -1;
  int n = *q++ - '0';
  // One or two digits with no leading zero: "List 12" gives 12, while 27 and "List 0" give -1. A
  // third digit is left for the caller.
  if (*q >= '0' && *q <= '9') n = n * 10 + (*q++ - '0');
  if (n > 26) return -1;
  *p = q;
  return n;
}

u32 Raise(u32 code, Value *result) { return ProgRaise(code, result); }

// A row number argument, 1..255 (else Argument ERROR).
bool Row(const u8 **p, Value *result, int *row) {
  u32 r = 0;
  if (!ProgEvalIntArg(p, result, &r, 255)) return false;
  *row = static_cast<int>(r);
  return true;
}

u32 RowCommand(const u8 **p, Value *result, u32 which, u32 *number) {
  Value k;
  std::memset(&k, 0, sizeof k);
  // Only *Row and *Row+ start with the scalar k, which must be real.
  const bool hasK = which == kTokMulRow || which == kTokMulRowPlus;
  if (hasK) {
    if (!ProgEvalAt(p, &k, 0x0F00)) {
      *result = k;
      return 0;
    }
    if (ValKind(&k) != kValKindScalar) {
      ValFreeTemp(&k);
      return Raise(kErrMa, result);
    }
    if (ValIsComplex(&k) == 1) return Raise(kErrMa, result);
    if (!Comma(p)) return Raise(kErrSyntax, result);
  }
  const int mat = MatOperand(p);
  if (mat < 0) return Raise(kErrSyntax, result);
  // The matrix number is reported before the rows are read, so the caller has it even when a row
  // argument fails.
  if (number) *number = static_cast<u32>(mat);
  if (!Comma(p)) return Raise(kErrSyntax, result);
  int m = 0, n = 0;
  if (!Row(p, result, &m)) return 0;
  // *Row takes one row. Row+, *Row+ and Swap take two, and for *Row the value n stays 0.
  if (which != kTokMulRow) {
    if (!Comma(p)) return Raise(kErrSyntax, result);
    if (!Row(p, result, &n)) return 0;
  }
  const u8 code = which == kTokMulRow       ? kMatRowScale
                  : which == kTokMulRowPlus ? kMatRowScaleAdd
                  : which == kTokRowPlus    ? kMatRowAdd
                                            : kMatRowSwap;
  const u32 r = MatRowOperation(static_cast<u8>(mat), code, hasK ? &k : nullptr, m, n);
  // A nonzero result from MatRowOperation is an error code and is raised unchanged.
  if (r != 0) return Raise(r, result);
  return 1;
}

u32 FillCommand(const u8 **p, Value *result, u32 *number) {
  Value v;
  std::memset(&v, 0, sizeof v);
  if (!ProgEvalAt(p, &v, 0x0F00)) {
    *result = v;
    return 0;
  }
  if (ValKind(&v) != kValKindScalar) {
    ValFreeTemp(&v);
    return Raise(kErrMa, result);
  }
  if (!Comma(p)) return Raise(kErrSyntax, result);
  const bool complex = ValIsComplex(&v) == 1;
  const int mat = MatOperand(p);
  // After the value and its comma, a matrix operand is tried first and then a list. When neither
  // matches, the result is Syntax ERROR.
  if (mat >= 0) {
    if (number) *number = static_cast<u32>(mat);
    if (complex) return Raise(kErrMa, result);
    Value m;
    if (!MatFromMemory(mat, &m)) return Raise(kErrDimension, result);
    // A complex matrix takes a real value as a real matrix.
    if (!MatFill(&v, &m)) return Raise(kErrMemory, result);
    // After a real fill the matrix is turned back to real. A result above 1 from that step is
    // raised as Memory ERROR.
    if (ItemMatToReal(static_cast<u8>(mat)) > 1) return Raise(kErrMemory, result);
  } else {
    const int list = ListOperand(p);
    if (list < 0) return Raise(kErrSyntax, result);
    if (number) *number = static_cast<u32>(list);
    Value l;
    if (!ListRecall(list, &l)) return Raise(kErrDimension, result);
    // A complex value first makes the item complex, so the fill has room.
    if (complex && ItemListIsReal(0, static_cast<u8>(list)) && ItemListSet(0, static_cast<u8>(list), 1, &v) != 0) {
      return Raise(kErrMemory, result);
    }
    // The list is recalled again so that the fill works on the item as it stands after the complex
    // set above.
    if (!ListRecall(list, &l) || !ListFill(&v, &l)) return Raise(kErrMemory, result);
    // A real fill returns the list to real storage. A complex fill leaves the list complex.
    if (!complex && ItemListToReal(0, static_cast<u8>(list)) > 1) return Raise(kErrMemory, result);
    ProgListsChanged();
  }
  // The closing parenthesis is optional here, and also in SortCommand.
  if (**p == ')') ++*p;
  return 1;
}

u32 SortCommand(const u8 **p, Value *result, bool descending, u32 *number) {
  int numbers[kMaxSortLists + 1];
  int count = 0;
  for (;;) {
    const int n = ListOperand(p);
    if (n < 0) return Raise(kErrSyntax, result);
    if (count == kMaxSortLists) return Raise(kErrSyntax, result);
    for (int i = 0; i < count; ++i) {
      // Naming the same list twice, as in SortA(List1,List1), is a Dimension ERROR.
      if (numbers[i] == n) return Raise(kErrDimension, result);
    }
    numbers[count++] = n;
    if (!Comma(p)) break;
  }
  if (**p == ')') ++*p;
  if (!ProgTokIsEnd(*p)) return Raise(kErrSyntax, result);
  if (number) *number = static_cast<u32>(numbers[0]);
  Value lists[kMaxSortLists];
  Value *ptrs[kMaxSortLists];
  for (int i = 0; i < count; ++i) {
    if (!ListRecall(numbers[i], &lists[i])) return Raise(kErrDimension, result);
    const ArrInfo a = ArrInfoOf(&lists[i]);
    // Every list must be non-empty and as long as the first. A 3-element List1 with a 4-element
    // List2 is a Dimension ERROR.
    if (a.count == 0 || a.count != ArrInfoOf(&lists[0]).count) return Raise(kErrDimension, result);
    ptrs[i] = &lists[i];
  }
  const u32 r = descending ? SortListsDescending(count, ptrs) : SortListsAscending(count, ptrs);
  if (r != 0) return Raise(r, result);
  return 1;
}

}  // namespace

u32 ProgMatListCommand(const u8 **p, Value *result, u32 *number) {
  // The command is a two-byte token. For any token not handled here, *p is moved back and 0 is
  // returned without raising, so result is left untouched.
  const u32 t = TokCodeAt(*p);
  *p += 2;
  if (t >= kTokMulRow && t <= kTokSwap) return RowCommand(p, result, t, number);
  if (t == kTokFill) return FillCommand(p, result, number);
  if (t == kTokSortA || t == kTokSortD) return SortCommand(p, result, t == kTokSortD, number);
  *p -= 2;
  return 0;
}
