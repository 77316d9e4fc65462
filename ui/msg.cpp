// Message texts in every language: the blocks built from the message files,
// the selected language, and a text fetched by its number.
#include "ui/msg.h"

#include <cstring>

#include "memory/token_len.h"
#include "ui/font.h"
#include "ui/lcd.h"

// The texts of each language, made by the table generator from its file.
#define MSG_LANGUAGE_TEXTS(name, file) extern const char *const kMsgTexts_##file[kMsgCount];
// Declares one text array per row of MSG_LANGUAGES, each holding kMsgCount entries indexed by
// message number.
MSG_LANGUAGES(MSG_LANGUAGE_TEXTS)
#undef MSG_LANGUAGE_TEXTS

namespace {

// Each block's getter: a function of its own, as a block's caller keeps it.
#define MSG_LANGUAGE_GETTER(name, file) \
  const char *Get##name(i32 id) { return kMsgTexts_##file[id]; }
// The getters index the array without a range check, so callers must keep id within 0..718 as
// MsgGetText does.
MSG_LANGUAGES(MSG_LANGUAGE_GETTER)
#undef MSG_LANGUAGE_GETTER

constexpr MsgBlock MakeBlock(MsgGetter getter, const char *const *texts) {
  // Every block gets the same header: the model word zero-padded to 8 bytes, version 0x100, ids 0
  // to 718, reserved 0.
  return MsgBlock{{'T', 'Z', '8', '4', '1', 0, 0, 0}, 0x100, kMsgLowestId, kMsgHighestId, 0, getter, texts};
}

// Built in MSG_LANGUAGES row order, so kBlocks[n] belongs to the language whose enum value is n.
const MsgBlock kBlocks[kMsgLanguageCount] = {
#define MSG_LANGUAGE_BLOCK(name, file) MakeBlock(Get##name, kMsgTexts_##file),
    MSG_LANGUAGES(MSG_LANGUAGE_BLOCK)
#undef MSG_LANGUAGE_BLOCK
};

// Selection state: English until something else is chosen.
i32 g_language = kMsgEnglish;
const MsgBlock *g_block = &kBlocks[kMsgEnglish];
// Stays 0, because MsgSelectAltLanguage never changes it.
i32 g_alt_language = 0;
// Holds the getter used by the most recent successful MsgGetText.
MsgGetter g_last_getter = nullptr;

}  // namespace

i32 MsgLanguageCount() { return kMsgLanguageCount; }
i32 MsgAltLanguageCount() { return 1; }

const MsgBlock *MsgLanguageBlock(i32 n) {
  return n >= 0 && n < kMsgLanguageCount ? &kBlocks[n] : nullptr;
}

const MsgBlock *MsgAltLanguageBlock(i32) { return nullptr; }

const MsgBlock *MsgSelectDefaultLanguage() {
  g_language = kMsgEnglish;
  g_block = &kBlocks[kMsgEnglish];
  return g_block;
}

i32 MsgSelectLanguage(i32 n) {
  const MsgBlock *b = MsgLanguageBlock(n);
  // A missing language leaves g_language and g_block as they were.
  if (!b) return 0;
  g_language = n;
  g_block = b;
  return 1;
}

i32 MsgGetLanguage() { return g_language; }

void MsgResetAltLanguage() { g_alt_language = 0; }
i32 MsgSelectAltLanguage(i32) { return 0; }
i32 MsgGetAltLanguage() { return g_alt_language; }

i32 MsgGetText(i32 id, const char **out) {
  if (!out || g_language < 0 || !g_block) return 0;
  // For example, id 719 fails here and *out keeps its old value.
  if (id < g_block->lowest_id || id > g_block->highest_id) return 0;
  g_last_getter = g_block->getter;
  *out = g_last_getter(id);
  return 1;
}

i32 MsgGetAltText(i32, const char **) { return 0; }

i32 MsgGetLanguageInfo(i32 n, MsgLanguageInfo *out) {
  // n is only checked to exist; the header fields below come from the selected block, not from
  // block n.
  if (!out || !MsgLanguageBlock(n) || !g_block) return 0;
  out->version = static_cast<i16>(g_block->version);
  out->lowest_id = g_block->lowest_id;
  out->highest_id = g_block->highest_id;
  std::memcpy(out->name, g_block->model, 8);
  // Terminates name even when all 8 model bytes are nonzero.
  out->name[8] = 0;
  return 1;
}

i32 MsgGetAltLanguageInfo(i32, MsgLanguageInfo *) { return 0; }

char *MsgText(i32 id, char *dst, size_t capacity) {
  const char *text = nullptr;
  if (!dst || capacity == 0 || !MsgGetText(id, &text)) return nullptr;
  size_t n = 0;
  // Steps one whole character at a time. With capacity 3 and "ABC", n becomes 1 and then 2, and at
  // n=2 the check 3 >= 3 stops, so "AB" plus 0 is copied and no multi-byte character is split.
  for (;;) {
    int len = 0;
    FontReadChar(text + n, &len);
    if (len == 0 || n + static_cast<size_t>(len) >= capacity) break;
    n += static_cast<size_t>(len);
  }
  std::memcpy(dst, text, n);
  dst[n] = 0;
  return dst;
}

namespace {

// raw without its layout codes and trailing blanks, into out.
void Plain(const char *raw, char *out, u32 size) {
  u32 n = 0;
  for (const char *p = raw; *p && n + 1 < size; ++p) {
    // Skips the code byte and the byte after it: the ++p here and the loop's ++p.
    if (TokCodeAt(p) == kLcdCodeAdvance) {
      ++p;
      continue;
    }
    out[n++] = *p;
  }
  while (n > 0 && out[n - 1] == ' ') --n;
  out[n] = 0;
}

}  // namespace

void MsgTextPlain(i32 id, char *out, u32 size) {
  if (size == 0) return;
  char raw[64];
  // Texts longer than 63 bytes are cut by MsgText, and a failed fetch gives empty output.
  if (!MsgText(id, raw)) raw[0] = 0;
  Plain(raw, out, size);
}

void MsgTextPlainIn(i32 language, i32 id, char *out, u32 size) {
  if (size == 0) return;
  const MsgBlock *b = MsgLanguageBlock(language);
  // Reads the block's texts directly, so the current selection is neither used nor changed.
  const bool known = b != nullptr && id >= b->lowest_id && id <= b->highest_id;
  Plain(known ? b->texts[id] : "", out, size);
}
