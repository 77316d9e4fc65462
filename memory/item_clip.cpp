// The clipboard items "CLIP" and "NAT_CLIP": both written in one step that
// leaves them as they were when it fails, and their text carried to and
// from the PC clipboard.
#include "memory/item_clip.h"

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "memory/token_len.h"
#include "kernel/host.h"
#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "ui/charset.h"
#include "ui/mprint.h"

namespace {

constexpr const char *kFolder = "@REV2";
constexpr const char *kClip = "CLIP";
constexpr const char *kNatClip = "NAT_CLIP";
constexpr u32 kNoRoom = 48;

// An item's bytes, none when there is no such item.
using ItemImage = std::optional<std::string>;

// The UTF-8 text the calculator last put on the PC clipboard, and the
// "CLIP" and "NAT_CLIP" it came from.
std::string g_last_put;
ItemImage g_last_put_clip;
ItemImage g_last_put_nat;

u8 ClipType() { return McsKindToType(kMcsKindRev2); }

// Writes one clipboard item: the text, its terminator (two zeros when the
// text's last token takes the first as its second byte), zeros up to a
// multiple of 4. The item's type is one that creating cannot replace, so an
// existing item is resized and overwritten; on failure it is left as it was.
u32 WriteItem(const char *name, const char *text, u32 n) {
  const u32 size = (TokStoredSize(reinterpret_cast<const u8 *>(text), n) + 3) & ~3u;
  u32 old = 0;
  if (McsFindItem(kFolder, name, nullptr, nullptr, nullptr, &old) != 0) {
    return McsCreateItemFrom(kFolder, name, ClipType(), size, text, n);
  }
  if (size > old) {
    if (u32 r = McsInsertBytesFrom(kFolder, name, 0, size - old, nullptr, 0)) return r;
  } else if (size < old) {
    if (u32 r = McsCutBytes(kFolder, name, 0, old - size)) return r;
  }
  std::vector<char> padded(size, '\0');
  if (n != 0) std::memcpy(padded.data(), text, n);
  return McsWriteBytes(kFolder, name, 0, size, padded.data());
}

// The code a failed store gives the caller: 48 when main memory has no room,
// else the store's own cause as an application code.
u32 ClipError(u32 store_code) {
  switch (store_code) {
    case kMcsNoRoomInsert:
    case kMcsNoRoom:
    case kMcsNoRoomMove:
    case kMcsFolderFull:
    case kMcsNoFolderSlot:
      return kNoRoom;
    default:
      return McsMapError(store_code);
  }
}

// The refusal an existing item's flags give a change (0 when there is no
// such item or it may change).
u32 ItemRefusal(const char *name) {
  u8 flags = 0;
  if (McsGetItemFlags(kFolder, name, &flags) != 0) return 0;
  return McsFlagError(flags);
}

// Stores the n bytes of text as both items; the PC clipboard is not touched.
// The text may lie in main memory itself (even in "CLIP"): it is taken aside
// first, as writing the first item can move it. A read-only or protected
// item refuses the text before anything changes.
u32 StoreBoth(const char *bytes, u32 n) {
  if (n >= kMcsAreaSize) return kNoRoom;
  const std::vector<char> copy(bytes, bytes + n);
  const char *text = copy.data();
  if (McsFindFolder(kFolder, nullptr, nullptr) != 0) {
    if (u32 r = McsCreateFolder(kFolder)) return ClipError(r);
  }
  for (const char *name : {kClip, kNatClip})
    if (u32 r = ItemRefusal(name)) return ClipError(r);
  if (u32 r = WriteItem(kClip, text, n)) return ClipError(r);
  if (WriteItem(kNatClip, text, n) != 0) {
    // No room for the second copy: an older "NAT_CLIP" must not outlive the
    // new text; when there is none, nothing is left to remove.
    u32 size = 0;
    if (McsFindItem(kFolder, kNatClip, nullptr, nullptr, nullptr, &size) == 0) {
      if (u32 r = McsDeleteItem(kFolder, kNatClip)) return ClipError(r);
    }
  }
  return 0;
}

// The text of "CLIP" and its length before the terminator, from one lookup;
// null and 0 when there is none.
const char *ClipText(u32 *length) {
  u8 *data = nullptr;
  u32 size = 0;
  if (McsFindItem(kFolder, kClip, nullptr, nullptr, &data, &size) != 0) {
    *length = 0;
    return nullptr;
  }
  const char *text = reinterpret_cast<const char *>(data);
  *length = TokTextLen(text, size);
  return text;
}

// The whole of clipboard item name as it stands.
ItemImage ItemBytes(const char *name) {
  u8 *data = nullptr;
  u32 size = 0;
  if (McsFindItem(kFolder, name, nullptr, nullptr, &data, &size) != 0) return std::nullopt;
  return std::string(reinterpret_cast<const char *>(data), size);
}

// Whether the PC text (got bytes at utf8) is the calculator's own last copy
// and both clipboard items still hold what that copy came from: the items
// then stand, as the PC text could not give them back whole (a textbook
// copy went out in its linear form). Once either item has changed since
// (a paste from the PC replaced it, memory was reset, a file loaded it), the
// PC text is what the user means.
bool IsOwnCopyStillHeld(const char *utf8, u32 got) {
  return g_last_put.size() == got && std::memcmp(g_last_put.data(), utf8, got) == 0 &&
         ItemBytes(kClip) == g_last_put_clip && ItemBytes(kNatClip) == g_last_put_nat;
}

}  // namespace

const char *ItemClipData() {
  u32 n = 0;
  return ClipText(&n);
}

u32 ItemClipLength() {
  u32 n = 0;
  ClipText(&n);
  return n;
}

bool ItemClipItemOk(const u8 *data, u32 size) { return TokTextLen(data, size) < size; }

u32 ItemClipStore(const char *bytes, u32 length) {
  if (u32 r = StoreBoth(bytes, TokTextLen(bytes, length))) return r;
  ItemClipToHost();
  return 0;
}

void ItemClipToHost() {
  u32 n = 0;
  const char *text = ClipText(&n);
  if (text == nullptr) return;
  std::vector<char> utf8(static_cast<size_t>(n) * kCharsetUtf8PerChar + 1);
  CharsetToPcText(text, n, utf8.data(), static_cast<u32>(utf8.size()));
  g_last_put = utf8.data();
  g_last_put_clip = ItemBytes(kClip);
  g_last_put_nat = ItemBytes(kNatClip);
  HostClipboardPut(utf8.data());
}

u32 ItemClipFromHost(bool *cut, CharsetPasteInto into) {
  if (cut != nullptr) *cut = false;
  // One byte of calculator text comes from at most kCharsetUtf8PerChar bytes
  // of PC text (a token's name with its blanks, a character's reading, or a
  // character without a code, at most four bytes), so this much PC text
  // fills the calculator text's bound unless blanks that give no byte (as
  // between operators) fill it, when the text is taken as cut.
  std::vector<char> utf8(static_cast<size_t>(kItemClipHostMax) * kCharsetUtf8PerChar + 1);
  const u32 got = HostClipboardGet(utf8.data(), static_cast<u32>(utf8.size()));
  if (got == 0) return 0;
  if (IsOwnCopyStillHeld(utf8.data(), got)) return 0;
  std::vector<char> text(kItemClipHostMax);
  const u32 n = CharsetFromUtf8(utf8.data(), got, text.data(), kItemClipHostMax, into);
  // The PC text did not fit when converting the whole of it gives more than
  // the bound took (or the PC text itself filled the buffer read).
  if (cut != nullptr) {
    std::vector<char> whole(static_cast<size_t>(got) + 1);
    *cut = CharsetFromUtf8(utf8.data(), got, whole.data(), static_cast<u32>(whole.size()), into) > n ||
           got + 1 >= utf8.size();
  }
  return StoreBoth(text.data(), n);
}

u32 ItemClipStorePair(const char *natural, u32 length) {
  const u32 n = TokTextLen(natural, length);
  if (n >= kMcsAreaSize) return kNoRoom;
  // Taken aside first: the text may lie in main memory itself.
  std::vector<u8> text(n + 1, 0);
  if (n != 0) std::memcpy(text.data(), natural, n);
  std::vector<u8> linear(kItemClipHostMax);
  const i32 got = MprintToLinear(text.data(), linear.data(), kItemClipHostMax, 0, kMprLinearWhole);
  if (got < 0) return kNoRoom;
  if (McsFindFolder(kFolder, nullptr, nullptr) != 0) {
    if (u32 r = McsCreateFolder(kFolder)) return ClipError(r);
  }
  for (const char *name : {kClip, kNatClip})
    if (u32 r = ItemRefusal(name)) return ClipError(r);
  if (u32 r = WriteItem(kClip, reinterpret_cast<const char *>(linear.data()), static_cast<u32>(got)))
    return ClipError(r);
  if (WriteItem(kNatClip, reinterpret_cast<const char *>(text.data()), n) != 0) {
    if (u32 r = McsDeleteItem(kFolder, kNatClip)) return ClipError(r);
  }
  ItemClipToHost();
  return 0;
}
