#include "tests/support/list_values.h"

#include "memory/item_array.h"
#include "number/numtext.h"

std::vector<std::string> CalcListValues(u8 n) {
  std::vector<std::string> out;
  for (u32 i = 1; i <= ItemListSize(0, n); ++i) {
    Value v{};
    char t[kNumTextSize];
    if (ItemListGet(0, n, i, &v) != 0) return {"unreadable"};
    NumToText(&v, t);
    const std::string s = t;
    out.push_back(s.substr(s.find_first_not_of(' ')));
  }
  return out;
}
