// What the group table and the file writer and reader share inside memory/.
#pragma once
#include <vector>

#include "kernel/types.h"
#include "memory/mcs_group.h"

extern const char kMcsGlobalFolder[];  // "$GLOBAL"

// An item a group member takes: a store item, or a "$GLOBAL" area.
struct McsItemRef {
  char folder[9];
  char name[9];
};

struct McsMember {
  char title[13];
  char file[13];
  std::vector<McsItemRef> items;
};

// What a "$GLOBAL" item stands for.
enum : u32 {
  kMcsSpecialNone = 0,  // not in "$GLOBAL": a store item
  kMcsSpecialAlphaMem = 1,
  kMcsSpecialSetup = 2,
  kMcsSpecialAppName = 3,
  kMcsSpecialOther = 4,
};
u32 McsGroupSpecial(const char *folder, const char *name);

// The members of a group row (a plain group has one, or none when it holds
// nothing), each with the items that exist now.
void McsGroupMembers(u32 row, std::vector<McsMember> *out);
// The descriptor of an item; false when it has gone.
bool McsGroupResolve(const McsItemRef &ref, const char *file, McsGroupDesc *out);
// Descriptors of the whole group (member null or empty) or of one member;
// false when there is nothing to write.
bool McsGroupCollect(const char *group, const char *member, std::vector<McsGroupDesc> *out);
// Converts item data read from a host file to memory order.
void McsConvertItemDataFromHost(u8 *data, u32 size, u16 code);

// Checks of data read from files, shared by the group files and the
// e-activity work areas (a SET UP array is McsSetupItemOk's, one variable
// slot McsVariableBytesOk's): an item's data by its type and place: an item of a kind the file item
// table names passes that kind's check (its type byte the kind's), any
// other (an application's work item) the list, matrix and program checks
// by its kind. A name field refuses control codes, 0x7F, 0xFF and a lead
// byte standing last without its second byte.
// A folder or item name field of 8 bytes: 1-8 bytes without control codes,
// zeros after the name; the name, ended, into out.
bool McsNameFieldOk(const u8 *field, char out[9]);
bool McsItemBytesOk(const char *folder, const char *name, u8 type, const u8 *data, u32 size);
