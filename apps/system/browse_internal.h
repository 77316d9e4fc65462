// What the file browser's sources share: text and path helpers, the rows
// of a box, and the calls one part of the browser makes into another.
// Included only by apps/system/browse*.cpp.
#pragma once
#include <initializer_list>

#include "apps/system/browse.h"
#include "storage/fls.h"
#include "storage/wstr.h"
#include "ui/fkey.h"
#include "ui/text.h"

inline void Narrow(const u16 *w, char *out, u32 cap) {
  u32 i = 0;
  for (; i + 1 < cap && !WstrIsEnd(w[i]); ++i) out[i] = w[i] < 0x100 ? static_cast<char>(w[i]) : '?';
  out[i] = 0;
}

// Whether a search ended where its matches end (or on the card, which has
// no files to search), not at a read the storage refused.
inline bool BrowseSearchEnded(i32 r) { return r == 0 || r == FlsErrNotFound || r == FlsErrWrongDevice; }

inline void Widen(const char *s, u16 *out) {
  u32 i = 0;
  for (; s[i] && i + 1 < kBrowsePathMax; ++i) out[i] = static_cast<u8>(s[i]);
  out[i] = 0;
}

inline const char *BrowseDevicePrefix(u8 kind) { return (kind & 0x0F) == 2 ? "\\\\crd0\\" : "\\\\fls0\\"; }

inline const FkeyItem kBlankKey = {0, kFkeyBlank, 0};

inline void Rows(std::initializer_list<i32> ids, i32 first_row) {
  i32 row = first_row;
  for (i32 id : ids) TextPrintMessage(id, 1, row++);
}

// The title row: the title and the folder shown.
void BrowseTitle(const BrowseList *list, i32 title_msg);
// Lists the folder (pattern path: prefix, folder and "\\" when in one,
// pattern); 0, or the code of a search or of Bytes Free the storage refused.
i32 BrowseBuildList(const char *path, const char *prefix, BrowseList *list);
// The full path of entry index of the list.
void EntryPath(const BrowseList *list, u32 index, u16 *out);
bool AnyMarked(const BrowseList *list);
// COPY: the marked entries into main memory, or to the other device.
void BrowseCopyMarked(BrowseList *list);
