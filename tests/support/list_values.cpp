/*
 * Reads lists, matrices and Ans through the item and variable accessors, and turns each value into
 * the display's text with NumToText, leading blanks cut.
 */
#include "tests/support/list_values.h"

#include "memory/item_array.h"
#include "number/numtext.h"
#include "ui/sysvar.h"

namespace {

std::string Shown(const Value &v) {
  char t[kNumTextSize];
  NumToText(&v, t);
  const std::string s = t;
  return s.substr(s.find_first_not_of(' '));
}

}  // namespace

std::vector<std::string> CalcListValues(u8 n) {
  std::vector<std::string> out;
  for (u32 i = 1; i <= ItemListSize(0, n); ++i) {
    Value v{};
    // One unreadable element replaces the whole result, dropping the texts already read.
    if (ItemListGet(0, n, i, &v) != 0) return {"unreadable"};
    out.push_back(Shown(v));
  }
  return out;
}

std::string CalcAnsValue() {
  Value v{};
  return Shown(*SysReadVariable(kTokAns, &v));
}

std::vector<std::string> CalcMatValues(u8 m) {
  std::vector<std::string> out;
  u32 rows = 0, cols = 0;
  // A matrix whose size cannot be read gives the same single marker, with no elements.
  if (ItemMatDims(m, &rows, &cols) != 0) return {"unreadable"};
  for (u32 r = 1; r <= rows; ++r) {
    for (u32 c = 1; c <= cols; ++c) {
      Value v{};
      if (ItemMatGet(m, r, c, &v) != 0) return {"unreadable"};
      out.push_back(Shown(v));
    }
  }
  return out;
}
