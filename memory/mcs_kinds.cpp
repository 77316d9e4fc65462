// The table of item kinds a group file or backup may carry, and the
// matching of an item read from a file against it.
#include "memory/mcs_kinds.h"

#include <cstdio>
#include <cstring>

#include "kernel/task_glue.h"

namespace {

const McsFileItemRow kRows[kMcsItemKindCount] = {
#define MCS_KIND_ROW(id, folder, name, rule, low, high, type, group, convert, check) \
  {folder, name, rule, low, high, type, group, convert},
    MCS_FILE_ITEM_KINDS(MCS_KIND_ROW)
#undef MCS_KIND_ROW
};

// The decimal number that makes up all of text (at least one digit, no
// leading zero but in "0"), or -1.
i32 WholeNumber(const char *text) {
  const size_t n = std::strlen(text);
  if (n == 0 || n > 4 || (text[0] == '0' && n > 1)) return -1;
  i32 v = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

bool InRange(i32 v, const McsFileItemRow &r) { return v >= r.low && v <= r.high; }

bool NameTaken(const McsFileItemRow &r, const char *name) {
  const size_t prefix = std::strlen(r.name);
  switch (r.rule) {
    case kMcsNameExact:
      return std::strcmp(name, r.name) == 0;
    case kMcsNameNumbered:
      return std::strncmp(name, r.name, prefix) == 0 && InRange(WholeNumber(name + prefix), r);
    case kMcsNameLetter:
      return std::strncmp(name, r.name, prefix) == 0 && name[prefix] >= 'A' && name[prefix] <= 'Z' &&
             name[prefix + 1] == 0;
    case kMcsNameListFile: {
      const char *list = std::strstr(name, "LIST");
      if (list == nullptr || list != name + 1 || name[0] < '1' || name[0] > '6') return false;
      return InRange(WholeNumber(list + 4), r);
    }
    case kMcsNameAny:
      return true;
  }
  return false;
}

}  // namespace

const McsFileItemRow *McsFileItemRowOf(u32 kind) { return kind < kMcsItemKindCount ? &kRows[kind] : nullptr; }

u32 McsFileItemKindOf(const char *folder, const char *name) {
  for (u32 k = 0; k < kMcsItemKindCount; ++k)
    if (std::strcmp(folder, kRows[k].folder) == 0 && NameTaken(kRows[k], name)) return k;
  return kMcsItemKindCount;
}

bool McsFileItemKindOk(u32 kind, u8 type, const u8 *data, u32 size) {
  if (kind >= kMcsItemKindCount || type != kRows[kind].type) return false;
  return SysGlueFileItemOk(kind, data, size);
}

bool McsFileItemOk(const char *folder, const char *name, u8 type, const u8 *data, u32 size) {
  return McsFileItemKindOk(McsFileItemKindOf(folder, name), type, data, size);
}

u32 McsFileItemTableFault() {
  for (u32 k = 0; k < kMcsItemKindCount; ++k) {
    const McsFileItemRow &r = kRows[k];
    const size_t folder = std::strlen(r.folder), prefix = std::strlen(r.name);
    bool sound = folder >= 1 && folder <= 8 && r.low <= r.high;
    // The names that must reach this row: the exact name, the first and
    // last number, the letters A and Z, the lists of file 1 and 6.
    char names[2][16] = {};
    switch (r.rule) {
      case kMcsNameExact:
        sound = sound && prefix >= 1 && prefix <= 8;
        std::memcpy(names[0], r.name, prefix);
        std::memcpy(names[1], r.name, prefix);
        break;
      case kMcsNameNumbered:
        std::snprintf(names[0], sizeof names[0], "%s%u", r.name, static_cast<unsigned>(r.low));
        std::snprintf(names[1], sizeof names[1], "%s%u", r.name, static_cast<unsigned>(r.high));
        break;
      case kMcsNameLetter:
        std::snprintf(names[0], sizeof names[0], "%sA", r.name);
        std::snprintf(names[1], sizeof names[1], "%sZ", r.name);
        break;
      case kMcsNameListFile:
        std::snprintf(names[0], sizeof names[0], "1LIST%u", static_cast<unsigned>(r.low));
        std::snprintf(names[1], sizeof names[1], "6LIST%u", static_cast<unsigned>(r.high));
        break;
      case kMcsNameAny:
        // A name no other row of the folder takes.
        std::memcpy(names[0], "~", 1);
        std::memcpy(names[1], "~", 1);
        break;
    }
    for (const char *name : names) sound = sound && std::strlen(name) <= 8 && McsFileItemKindOf(r.folder, name) == k;
    if (!sound) return k + 1;
  }
  return 0;
}
