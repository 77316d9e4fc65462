// Group table, member walks, descriptors and the host-file conversion of
// item data.
#include <cstdio>
#include <cstring>
#include <utility>

#include "memory/byte_order.h"
#include "memory/mcs_api.h"
#include "memory/mcs_group.h"
#include "memory/mcs_group_internal.h"
#include "memory/mcs_kinds.h"
#include "memory/mcs_store.h"
#include "kernel/task.h"
#include "ui/setup.h"

namespace {

// What a plain group takes besides the items of its kinds (memory/mcs_kinds.h):
// an item no file restore takes (folder and name), or every item of a folder
// (a null name; with a type, only items of that type). A kind's row whose
// folder (and type) a walk of its group covers is taken by the walk, in the
// store's order, and not listed again.
struct GroupExtra {
  const char *folder;
  const char *name;
  u8 type;     // with a null name: 0 any type
  u32 before;  // taken before the items of this kind; kMcsItemKindCount: last
};

struct GroupRow {
  const char *title;
  u8 numbered;
  const char *file;  // plain groups: the file name
  GroupExtra extras[2];
  // 1: an application's workspace (its functions, ranges, tables,
  // coefficients, records), which each e-activity strip keeps for itself;
  // 0: the user's named data (variables, lists, matrices, memories,
  // programs) or the system's, which a document shares with its strips.
  u8 workspace;
};

constexpr u32 kLast = kMcsItemKindCount;
constexpr u8 kTypeGraphFunc = 0xC8;

const GroupRow kGroups[kMcsGroupCount] = {
    {"ALPHA MEM", 0, "ALPHAMEM.MCS", {}, 0},
    {"CAPTURE", 0, "CAPTURE.MCS", {{"@REV2", "CAPT", 0, kLast}}, 0},
    {"CONICS", 0, "CONICS.MCS", {}, 1},
    {"DRAW MEM", 0, "DRAWMEM.MCS", {}, 1},
    {"DYNA MEM", 0, "DYNAMEM.MCS", {}, 1},
    {"EQUATION", 0, "EQUATION.MCS", {}, 1},
    {"F-MEM", 1, nullptr, {}, 0},
    {"FINANCIAL", 0, "FINANCE.MCS", {}, 1},
    {"G-MEM", 1, nullptr, {}, 1},
    {"LISTFILE", 1, nullptr, {}, 0},
    {"MATRIX", 1, nullptr, {}, 0},
    {"PICTURE", 1, nullptr, {}, 0},
    {"PROGRAM", 1, nullptr, {}, 0},
    {"RECURSION", 0, "RECUR.MCS", {{"main", "RECRG", 0, kLast}, {"@RECUR", nullptr, 0, kLast}}, 1},
    {"S-SHEET", 1, nullptr, {}, 1},
    {"SETUP", 0, "SETUP.MCS", {}, 0},
    {"STAT", 0, "STAT.MCS", {{"main", "G_CND", 0, kMcsItemStatSettings}, {"main", "C_CND", 0, kMcsItemStatSettings}}, 1},
    {"SYSTEM", 0, "SYSTEM.MCS", {}, 0},
    {"TABLE", 0, "TABLE.MCS", {}, 1},
    {"V-WIN", 1, nullptr, {}, 0},
    {"Y=DATA", 0, "Y=DATA.MCS", {{"main", nullptr, kTypeGraphFunc, kLast}}, 1},
};
static_assert(kMcsGroupNone == kMcsGroupCount, "one group id a row of the group table");

// The kinds whose items a numbered group lists, one member an item (or one
// member a list file), and the kind a group's member walk reads.
struct NumberedRow {
  McsGroupId group;
  u32 kind;
  const char *title_fmt;  // null: the member is titled by its item's name
  const char *file_fmt;
};

const NumberedRow kNumbered[] = {
    {kMcsGroupFmem, kMcsItemFuncMem, "F-MEM  %u", "F-MEM_%u.MCS"},
    {kMcsGroupGmem, kMcsItemGraphMem, "G-MEM  %u", "G-MEM_%u.MCS"},
    {kMcsGroupListFile, kMcsItemListFile, "LIST FILE  %u", "L-LIST_%u.MCS"},
    {kMcsGroupMatrix, kMcsItemMatrix, nullptr, "%s.MCS"},
    {kMcsGroupMatrix, kMcsItemMatrixAns, nullptr, "%s.MCS"},
    {kMcsGroupPicture, kMcsItemPicture, "PICT  %u", "PICT_%u.MCS"},
    {kMcsGroupProgram, kMcsItemProgram, nullptr, "%s.MCS"},
    {kMcsGroupSSheet, kMcsItemSheet, nullptr, "%s.MCS"},
    {kMcsGroupVwin, kMcsItemVwinMem, "V-WIN  %u", "V-WIN_%u.MCS"},
};

const McsFileItemRow &Kind(u32 kind) { return *McsFileItemRowOf(kind); }

// Whether a walk of the group (an extra with a null name) takes the kind's
// items.
bool WalkCovers(const GroupRow &g, const McsFileItemRow &r) {
  for (const GroupExtra &e : g.extras)
    if (e.folder && !e.name && !std::strcmp(e.folder, r.folder) && (e.type == 0 || e.type == r.type)) return true;
  return false;
}

void CopyName(char *dst, const char *src, size_t cap) {
  size_t n = 0;
  for (; n + 1 < cap && src[n]; ++n) dst[n] = src[n];
  dst[n] = 0;
}

// The 8-byte name of an item record as text.
void RecordName(const McsItemRecord &r, char out[9]) {
  std::memcpy(out, r.name, 8);
  out[8] = 0;
}

void AddRef(McsMember *m, const char *folder, const char *name) {
  McsItemRef ref{};
  CopyName(ref.folder, folder, sizeof ref.folder);
  CopyName(ref.name, name, sizeof ref.name);
  m->items.push_back(ref);
}

bool AddStoreItem(McsMember *m, const char *folder, const char *name) {
  if (McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr) != 0) return false;
  AddRef(m, folder, name);
  return true;
}

// Every item of a folder (type 0: any type) whose name begins with prefix,
// in record order.
template <typename Fn>
void ForEachItem(const char *folder, const char *prefix, u8 type, Fn fn) {
  McsFolderRecord *rec = nullptr;
  if (McsFindFolder(folder, &rec, nullptr) != 0 || !rec) return;
  const McsItemRecord *items = McsFolderItems(rec);
  const size_t n = std::strlen(prefix);
  const u16 count = rec->count;
  for (u16 i = 0; i < count; ++i) {
    if (type != 0 && items[i].type != type) continue;
    char name[9];
    RecordName(items[i], name);
    if (std::strncmp(name, prefix, n) != 0) continue;
    fn(name, items[i]);
  }
}

// One member per item of the folder: the item's name is the title, and the
// file is named after it.
void ItemMembers(const char *folder, std::vector<McsMember> *out) {
  ForEachItem(folder, "", 0, [&](const char *name, const McsItemRecord &) {
    // The walk found the item: it is taken without a second look-up.
    McsMember m{};
    AddRef(&m, folder, name);
    CopyName(m.title, name, sizeof m.title);
    std::snprintf(m.file, sizeof m.file, "%s.MCS", name);
    out->push_back(m);
  });
}

// A member named after its one item (a matrix): when the item exists.
void NamedMember(const char *folder, const char *name, const char *file_fmt, std::vector<McsMember> *out) {
  McsMember m{};
  if (!AddStoreItem(&m, folder, name)) return;
  CopyName(m.title, name, sizeof m.title);
  std::snprintf(m.file, sizeof m.file, file_fmt, name);
  out->push_back(m);
}

// The members a numbered group takes from one kind, in number order: one a
// numbered or lettered item, one a list file (its lists in number order),
// one a item of a folder that takes any name.
void KindMembers(const NumberedRow &n, std::vector<McsMember> *out) {
  const McsFileItemRow &r = Kind(n.kind);
  char name[16];
  switch (r.rule) {
    case kMcsNameNumbered:
      for (u32 v = r.low; v <= r.high; ++v) {
        std::snprintf(name, sizeof name, "%s%u", r.name, static_cast<unsigned>(v));
        if (std::strlen(name) > 8) break;
        McsMember m{};
        if (!AddStoreItem(&m, r.folder, name)) continue;
        std::snprintf(m.title, sizeof m.title, n.title_fmt, static_cast<unsigned>(v));
        std::snprintf(m.file, sizeof m.file, n.file_fmt, static_cast<unsigned>(v));
        out->push_back(m);
      }
      return;
    case kMcsNameListFile:
      for (u32 file = 1; file <= 6; ++file) {
        McsMember m{};
        for (u32 list = r.low; list <= r.high; ++list) {
          std::snprintf(name, sizeof name, "%uLIST%u", static_cast<unsigned>(file), static_cast<unsigned>(list));
          AddStoreItem(&m, r.folder, name);
        }
        if (m.items.empty()) continue;
        std::snprintf(m.title, sizeof m.title, n.title_fmt, static_cast<unsigned>(file));
        std::snprintf(m.file, sizeof m.file, n.file_fmt, static_cast<unsigned>(file));
        out->push_back(m);
      }
      return;
    case kMcsNameLetter:
      for (char c = 'A'; c <= 'Z'; ++c) {
        std::snprintf(name, sizeof name, "%s%c", r.name, c);
        NamedMember(r.folder, name, n.file_fmt, out);
      }
      return;
    case kMcsNameExact:
      NamedMember(r.folder, r.name, n.file_fmt, out);
      return;
    case kMcsNameAny:
      ItemMembers(r.folder, out);
      return;
  }
}

// The folder whose items are the members of a numbered group one for one
// (programs, sheets), or null.
const char *ItemMembersFolder(u32 row) {
  for (const NumberedRow &n : kNumbered)
    if (n.group == row && Kind(n.kind).rule == kMcsNameAny) return Kind(n.kind).folder;
  return nullptr;
}

void TakeItem(McsMember *m, const char *folder, const char *name) {
  if (!std::strcmp(folder, kMcsGlobalFolder)) AddRef(m, folder, name);
  else AddStoreItem(m, folder, name);
}

void TakeExtra(McsMember *m, const GroupExtra &e) {
  if (e.name) {
    TakeItem(m, e.folder, e.name);
    return;
  }
  ForEachItem(e.folder, "", e.type, [&](const char *name, const McsItemRecord &) { AddStoreItem(m, e.folder, name); });
}

// A plain group's one member: the items of its kinds in table order (an
// exact name, or a numbered name low..high), each extra before the kind it
// names.
void PlainMember(u32 group, std::vector<McsMember> *out) {
  const GroupRow &row = kGroups[group];
  McsMember m{};
  CopyName(m.title, row.title, sizeof m.title);
  CopyName(m.file, row.file, sizeof m.file);
  for (u32 k = 0; k <= kMcsItemKindCount; ++k) {
    for (const GroupExtra &e : row.extras)
      if (e.folder && e.before == k) TakeExtra(&m, e);
    if (k == kMcsItemKindCount) break;
    const McsFileItemRow &r = Kind(k);
    if (r.group != group || WalkCovers(row, r)) continue;
    if (r.rule == kMcsNameExact) {
      TakeItem(&m, r.folder, r.name);
      continue;
    }
    for (u32 v = r.low; v <= r.high; ++v) {
      char name[16];
      std::snprintf(name, sizeof name, "%s%u", r.name, static_cast<unsigned>(v));
      TakeItem(&m, r.folder, name);
    }
  }
  if (!m.items.empty()) out->push_back(m);
}

// A plain group holds something only through items of the store or the
// "$GLOBAL" areas (which always exist).
}  // namespace

const char kMcsGlobalFolder[] = "$GLOBAL";

namespace {
// The running application's name as the "SYSTEM" item writes it.
char g_app_name[kMcsAppNameSize];
}  // namespace

void McsGroupMembers(u32 row, std::vector<McsMember> *out) {
  out->clear();
  if (row >= kMcsGroupCount) return;
  if (!kGroups[row].numbered) {
    PlainMember(row, out);
    return;
  }
  for (const NumberedRow &n : kNumbered)
    if (n.group == row) KindMembers(n, out);
}

u32 McsGroupSpecial(const char *folder, const char *name) {
  if (std::strcmp(folder, kMcsGlobalFolder) != 0) return kMcsSpecialNone;
  if (!std::strcmp(name, "ALPHAMEM")) return kMcsSpecialAlphaMem;
  if (!std::strcmp(name, "SETUP")) return kMcsSpecialSetup;
  if (!std::strcmp(name, "SYSTEM")) return kMcsSpecialAppName;
  return kMcsSpecialOther;
}

bool McsGroupResolve(const McsItemRef &ref, const char *file, McsGroupDesc *out) {
  std::memset(out, 0, sizeof *out);
  CopyName(out->file, file, sizeof out->file);
  CopyName(out->folder, ref.folder, sizeof out->folder);
  CopyName(out->name, ref.name, sizeof out->name);
  switch (McsGroupSpecial(ref.folder, ref.name)) {
    case kMcsSpecialAlphaMem: {
      u32 size = 0;
      Value *slots = nullptr;
      McsVariablePtr('A', &size, &slots);
      out->data = reinterpret_cast<const u8 *>(slots);
      out->size = kMcsAlphaMemSize;
      out->convert = Kind(kMcsItemAlphaMem).convert;
      return slots != nullptr;
    }
    case kMcsSpecialSetup:
      out->data = SetupItemAddress(0);
      out->size = kMcsSetupSize;
      out->convert = Kind(kMcsItemSetup).convert;
      return true;
    case kMcsSpecialAppName:
      out->data = reinterpret_cast<const u8 *>(SysGetAppName(g_app_name));
      out->size = kMcsAppNameSize;
      out->convert = Kind(kMcsItemAppName).convert;
      return true;
    case kMcsSpecialNone: {
      u8 *data = nullptr;
      u32 size = 0;
      u8 type = 0;
      if (McsFindItem(ref.folder, ref.name, &type, nullptr, &data, &size) != 0) return false;
      out->type = type;
      out->data = data;
      out->size = size;
      out->convert = McsItemConvertCode(type, ref.folder, ref.name);
      return true;
    }
    default:
      return false;
  }
}

namespace {

bool KindRowSound(u32 k) {
  const McsFileItemRow &r = Kind(k);
  if (r.group > kMcsGroupNone) return false;
  if (r.group == kMcsGroupNone) return true;
  const GroupRow &g = kGroups[r.group];
  if (!g.numbered) return r.rule == kMcsNameExact || r.rule == kMcsNameNumbered || WalkCovers(g, r);
  // A numbered group reads the row, or walks its folder.
  for (const NumberedRow &n : kNumbered)
    if (n.group == r.group && (n.kind == k || (Kind(n.kind).rule == kMcsNameAny && !std::strcmp(Kind(n.kind).folder, r.folder))))
      return true;
  return false;
}

bool GroupRowSound(u32 group) {
  const GroupRow &g = kGroups[group];
  if (!g.title || std::strlen(g.title) > 12 || g.numbered != (g.file == nullptr)) return false;
  for (const GroupExtra &e : g.extras) {
    if (!e.folder) continue;
    // An extra names no kind (a kind says its group in its row) and comes
    // before a kind of its group.
    if (g.numbered || (e.name && McsFileItemKindOf(e.folder, e.name) != kMcsItemKindCount)) return false;
    if (e.before != kLast && (e.before > kLast || Kind(e.before).group != group)) return false;
  }
  for (const NumberedRow &n : kNumbered)
    if (n.group == group && (!g.numbered || Kind(n.kind).group != group)) return false;
  return true;
}

}  // namespace

u32 McsGroupTableFault() {
  for (u32 k = 0; k < kMcsItemKindCount; ++k)
    if (!KindRowSound(k)) return 1 + k;
  for (u32 group = 0; group < kMcsGroupCount; ++group)
    if (!GroupRowSound(group)) return 1 + kMcsItemKindCount + group;
  return 0;
}

i32 McsGroupRow(const char *group) {
  if (!group) return -1;
  for (u32 i = 0; i < kMcsGroupCount; ++i)
    if (!std::strncmp(group, kGroups[i].title, 12)) return static_cast<i32>(i);
  return -1;
}

const char *McsGroupTitle(u32 row) { return row < kMcsGroupCount ? kGroups[row].title : nullptr; }
u8 McsGroupNumbered(u32 row) { return row < kMcsGroupCount ? kGroups[row].numbered : 0; }

u32 McsItemGroupOf(const char *folder, const char *name, u8 type) {
  // A kind's item; in "main", whose items are told apart by type, only
  // with the kind's type.
  const McsFileItemRow *r = McsFileItemRowOf(McsFileItemKindOf(folder, name));
  if (r && (type == r->type || std::strcmp(folder, "main") != 0)) return r->group;
  // An item a group takes beside its kinds: by name, or by a walk of its
  // folder (of one type).
  for (u32 g = 0; g < kMcsGroupCount; ++g)
    for (const GroupExtra &e : kGroups[g].extras) {
      if (!e.folder || std::strcmp(e.folder, folder) != 0) continue;
      if (e.name ? std::strcmp(e.name, name) == 0 : (e.type == 0 || e.type == type)) return g;
    }
  return kMcsGroupNone;
}

bool McsItemIsWorkspace(const char *folder, const char *name, u8 type) {
  const u32 g = McsItemGroupOf(folder, name, type);
  return g < kMcsGroupCount && kGroups[g].workspace != 0;
}

namespace {

u32 MemberSize(const McsMember &m) {
  u32 total = 0;
  for (const McsItemRef &ref : m.items) {
    McsGroupDesc d;
    if (McsGroupResolve(ref, m.file, &d)) total += d.size;
  }
  return total;
}

}  // namespace

namespace {

// Each group row's members with their titles and sizes as last listed, kept
// until main memory's change count moves (an item made, removed, renamed or
// resized): MEMORY asks every group for its size and then the numbered ones
// for their members.
struct ListedRow {
  u64 count = 0;  // 0: not listed yet (the change count is never 0)
  std::vector<McsGroupMemberInfo> members;
};
ListedRow g_listed[kMcsGroupCount];

const std::vector<McsGroupMemberInfo> &Listed(u32 row) {
  ListedRow &l = g_listed[row];
  const u64 count = McsChangeCount();
  if (l.count == count) return l.members;
  l.members.clear();
  l.count = count;
  if (const char *folder = ItemMembersFolder(row)) {
    // One member per item: its name and size straight from the walk.
    ForEachItem(folder, "", 0, [&](const char *name, const McsItemRecord &record) {
      McsGroupMemberInfo info{};
      CopyName(info.title, name, sizeof info.title);
      info.size = record.size;
      l.members.push_back(info);
    });
    return l.members;
  }
  std::vector<McsMember> members;
  McsGroupMembers(row, &members);
  for (const McsMember &m : members) {
    McsGroupMemberInfo info{};
    CopyName(info.title, m.title, sizeof info.title);
    info.size = MemberSize(m);
    l.members.push_back(info);
  }
  return l.members;
}

}  // namespace

i32 McsGroupInfo(const char *group, char *title, u32 *size) {
  const i32 row = McsGroupRow(group);
  if (row < 0) return -1;
  const std::vector<McsGroupMemberInfo> &members = Listed(static_cast<u32>(row));
  if (members.empty()) return -1;
  u32 total = 0;
  for (const McsGroupMemberInfo &m : members) total += m.size;
  if (title) CopyName(title, kGroups[row].title, 13);
  if (size) *size = total;
  return kGroups[row].numbered ? 1 : 0;
}

i32 McsGroupItemInfo(const char *group, i32 member, char *title, u32 *size) {
  const i32 row = McsGroupRow(group);
  if (row < 0 || member < 1 || !kGroups[row].numbered) return -1;
  const std::vector<McsGroupMemberInfo> &members = Listed(static_cast<u32>(row));
  if (static_cast<size_t>(member) > members.size()) return -1;
  const McsGroupMemberInfo &m = members[static_cast<size_t>(member - 1)];
  if (title) CopyName(title, m.title, 13);
  if (size) *size = m.size;
  return static_cast<size_t>(member) < members.size() ? member + 1 : 0;
}

i32 McsGroupItemList(const char *group, McsGroupMemberInfo *out, u32 cap) {
  const i32 row = McsGroupRow(group);
  if (row < 0 || !kGroups[row].numbered) return -1;
  const std::vector<McsGroupMemberInfo> &members = Listed(static_cast<u32>(row));
  u32 n = 0;
  for (; n < members.size() && n < cap; ++n) out[n] = members[n];
  return static_cast<i32>(n);
}

bool McsGroupCollect(const char *group, const char *member, std::vector<McsGroupDesc> *out) {
  out->clear();
  const i32 row = McsGroupRow(group);
  if (row < 0) return false;
  std::vector<McsMember> members;
  McsGroupMembers(static_cast<u32>(row), &members);
  const bool whole = !member || !member[0];
  bool found = false;
  for (const McsMember &m : members) {
    if (!whole && std::strncmp(m.title, member, 12) != 0) continue;
    found = true;
    for (const McsItemRef &ref : m.items) {
      McsGroupDesc d;
      if (McsGroupResolve(ref, m.file, &d)) out->push_back(d);
    }
  }
  return found && !out->empty();
}

i32 McsGroupFileDesc(const char *group, const char *member, McsGroupDesc *out) {
  return McsGroupItemFileDesc(group, member, 0, out) < 0 ? -1 : 1;
}

i32 McsGroupItemFileDesc(const char *group, const char *member, i32 position, McsGroupDesc *out) {
  if (position < 0) return -1;
  std::vector<McsGroupDesc> items;
  if (!McsGroupCollect(group, member, &items)) return -1;
  if (static_cast<size_t>(position) >= items.size()) return -1;
  *out = items[static_cast<size_t>(position)];
  return position + 1;
}

// ---- conversion ----------------------------------------------------------------

void SysSwapRealBytes(void *dst, const void *src) { std::memmove(dst, src, 12); }

void *SysSwapValueBytes(void *dst, const void *src) {
  SysSwapRealBytes(dst, src);
  SysSwapRealBytes(static_cast<u8 *>(dst) + 12, static_cast<const u8 *>(src) + 12);
  return dst;
}

namespace {

// The conversion code of an item no kind names: an application's work item
// or an item of a folder's other names, by folder (in "main" by type).
// Names that look like a kind's ("VWIN2", "factor") convert as the kind.
u16 OtherItemConvertCode(u8 type, const char *folder, const char *name) {
  auto is = [&](const char *s) { return !std::strcmp(name, s); };
  auto begins = [&](const char *s) { return !std::strncmp(name, s, std::strlen(s)); };
  if (!std::strcmp(folder, "system")) return Kind(kMcsItemProgram).convert;
  if (!std::strcmp(folder, "main")) {
    if (type == kTypeGraphFunc) return Kind(kMcsItemGraphFunc).convert;
    if (type == Kind(kMcsItemListFile).type) {
      if (begins("VWIN")) return Kind(kMcsItemVwin).convert;
      if (begins("VMEM")) return Kind(kMcsItemVwinMem).convert;
      if (is("factor")) return Kind(kMcsItemZoomFactors).convert;
      return Kind(kMcsItemListFile).convert;
    }
    if (type == Kind(kMcsItemMatrix).type) return Kind(kMcsItemMatrix).convert;
    return 0x801A;
  }
  if (!std::strcmp(folder, "@REV2")) return begins("NAT") ? Kind(kMcsItemNatClip).convert : 27;
  if (!std::strcmp(folder, "@APLWORK")) {
    if (is("SCREEN")) return 0x801C;
    if (is("PREVWIN")) return 29;
    if (is("ORIGVWIN")) return 30;
    if (is("COMGRAPH")) return 0x801F;
    if (begins("COM")) return 32;
    if (is("GRPMODE")) return 0x8021;
    if (is("PLOT")) return 34;
    return 35;
  }
  if (!std::strcmp(folder, kMcsGlobalFolder)) return 0x8000;
  if (!std::strcmp(folder, "@STAT")) return is("G_CND") ? 39 : is("C_CND") ? 40 : Kind(kMcsItemStatSettings).convert;
  // A folder's other items convert as the folder's last kind does.
  u16 code = 0x8000;
  for (u32 k = 0; k < kMcsItemKindCount; ++k)
    if (!std::strcmp(folder, Kind(k).folder)) code = Kind(k).convert;
  return code;
}

}  // namespace

u16 McsItemConvertCode(u8 type, const char *folder, const char *name) {
  // An item of a kind converts as its row says; in "main", whose items are
  // told apart by type, only with the row's type.
  const McsFileItemRow *r = McsFileItemRowOf(McsFileItemKindOf(folder, name));
  if (r && (type == r->type || std::strcmp(folder, "main") != 0)) return r->convert;
  return OtherItemConvertCode(type, folder, name);
}

namespace {

void Swap16(u8 *p) { std::swap(p[0], p[1]); }
void Swap32(u8 *p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

// Swaps n numbers of width w from offset at, as far as they lie inside size.
void SwapRun(u8 *data, u32 size, u32 at, u32 n, u32 w) {
  for (u32 i = 0; i < n; ++i) {
    const u64 p = u64{at} + u64{i} * w;
    if (p + w > size) return;
    if (w == 2) Swap16(data + p);
    else Swap32(data + p);
  }
}

// n stored reals from offset at: their bytes are in a fixed order already.
void RealRun(u8 *data, u32 size, u32 at, u64 n) {
  for (u64 i = 0; i < n; ++i) {
    const u64 p = at + i * 12;
    if (p + 12 > size) return;
    SysSwapRealBytes(data + p, data + p);
  }
}

// The sheet record: a table of a + b + c entry sizes from byte 16, the
// entries behind it.
void ConvertSheet(u8 *data, u32 size, bool to_host) {
  if (size < 16) return;
  // The three counts are the low bytes of u16 words: in memory order on a
  // little-endian machine at 2, 4 and 6, in the stored form at 3, 5 and 7.
  const u32 lo = to_host ? 0 : 1;
  const u32 a = data[2 + lo], b = data[4 + lo], c = data[6 + lo];
  const u32 n = a + b + c;
  const u64 table = 16;
  u64 at = table + u64{n} * 4;
  for (u32 i = 0; i < n && at <= size; ++i) {
    if (table + u64{i} * 4 + 4 > size) return;
    u8 *sp = data + table + i * 4;
    // The sizes are read in memory order: before swapping when writing a
    // host file, after it when reading one (still big-endian then).
    u32 entry = byteorder::Get32(sp, !to_host);
    if (at + entry > size) return;
    if (entry != 0 && i >= a + b && entry >= 4) {
      u8 *e = data + at;
      u32 count = byteorder::Get32(e, !to_host);
      if (u64{count} * 4 + 4 > entry) count = (entry - 4) / 4;
      for (u32 k = 0; k < count; ++k) Swap16(e + 4 + k * 4);
      Swap32(e);
    }
    at += entry;
  }
  SwapRun(data, size, 2, 3, 2);
  SwapRun(data, size, 8, n + 2, 4);
}

}  // namespace

void McsConvertItemData(u8 *data, u32 size, u16 code) {
  if (!data || (code & 0x8000)) return;
  switch (code) {
    case 1:
      for (u32 i = 0; i + 24 <= size; i += 24) SysSwapValueBytes(data + i, data + i);
      return;
    case 3: case 4: case 32:
      SwapRun(data, size, 0, 1, 2);
      return;
    case 10: case 11: case 12: case 13:
      // Lists: the element count at byte 8 (the reals need no change).
      if (size >= 16) RealRun(data, size, 16, (size - 16) / 12);
      SwapRun(data, size, 8, 1, 2);
      return;
    case 15: case 16: case 17: case 29: case 30:
      RealRun(data, size, 0, 11);
      return;
    case 18: case 48:
      RealRun(data, size, 0, 2);
      return;
    case 19: case 20: case 21: case 22: case 23: case 24: case 25:
      if (size >= 16) RealRun(data, size, 16, (size - 16) / 12);
      SwapRun(data, size, 8, 2, 2);
      return;
    case 27:
      SwapRun(data, size, 0, 2, 2);
      return;
    case 34:
      SwapRun(data, size, 0, 4, 4);
      return;
    case 35: case 47:
      RealRun(data, size, 0, 14);
      return;
    case 37: case 38: case 54:
      if (size >= 1) SwapRun(data, size, 4, u32{data[0]} + 1, 4);
      return;
    case 39:
      RealRun(data, size, 0, 2);
      SwapRun(data, size, 24, 35, 2);
      return;
    case 40:
      SwapRun(data, size, 0, 6, 2);
      return;
    case 41:
      SwapRun(data, size, 0, 18, 2);
      RealRun(data, size, 36, 23);
      return;
    case 42:
      RealRun(data, size, 20, 22);
      return;
    case 43:
      RealRun(data, size, 16, 3);
      SwapRun(data, size, 52, 4, 2);
      RealRun(data, size, 60, 56);
      RealRun(data, size, 732, 11);
      return;
    case 45:
      RealRun(data, size, 0, 3);
      SwapRun(data, size, 36, 4, 2);
      return;
    case 46:
      RealRun(data, size, 0, 3);
      return;
    case 49:
      RealRun(data, size, 0, 19);
      SwapRun(data, size, 228, 12, 2);
      return;
    case 51:
      RealRun(data, size, 0, 2);
      SwapRun(data, size, 24, 80, 2);
      return;
    case 52:
      SwapRun(data, size, 0, 21, 2);
      return;
    case 53:
      ConvertSheet(data, size, true);
      return;
    case 55:
      if (size >= 1) data[0] = 0;
      return;
    default:
      return;
  }
}

void McsConvertItemDataFromHost(u8 *data, u32 size, u16 code) {
  if (code == 53) {
    if (data) ConvertSheet(data, size, false);
    return;
  }
  McsConvertItemData(data, size, code);
}

