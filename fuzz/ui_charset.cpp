// The character conversion between the PC's UTF-8 and the calculator's text:
// every output stays inside its capacity, is terminated, never ends in a
// cut two-byte character, and the calculator's text reads as valid UTF-8,
// whole within kCharsetUtf8PerChar bytes a byte. A copy and its paste are
// inverses: what a paste into a formula line wrote, copied to the PC and
// pasted again into a formula line or a text line, is the same bytes. A
// paste into a text line keeps the same bounds.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "ui/charset.h"
#include "memory/token_len.h"

namespace {


// Strict UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool ValidUtf8(const u8 *s, size_t n) {
  for (size_t i = 0; i < n;) {
    const u8 c = s[i];
    size_t len;
    u32 cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = cp << 6 | (s[i + k] & 0x3F);
    }
    static const u32 kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// Calculator text of n bytes into UTF-8: the same whole text in a buffer of
// the bound as in a roomier one, and valid UTF-8.
void ReadsWithinTheBound(const char *text, u32 n) {
  for (auto convert : {CharsetToUtf8, CharsetToPcText}) {
    std::vector<char> bounded(static_cast<size_t>(n) * kCharsetUtf8PerChar + 1);
    std::vector<char> roomy(4 * bounded.size());
    const u32 a = convert(text, n, bounded.data(), static_cast<u32>(bounded.size()));
    const u32 b = convert(text, n, roomy.data(), static_cast<u32>(roomy.size()));
    FUZZ_CHECK(a == b && std::memcmp(bounded.data(), roomy.data(), a) == 0, "%u bytes cut to %u of %u", n, a, b);
    FUZZ_CHECK(ValidUtf8(reinterpret_cast<const u8 *>(bounded.data()), a), "invalid UTF-8 written");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Reader in(data, size);
  const u32 cap = in.Byte() % 200;
  size_t n;
  const u8 *src = in.Take(4096, &n);
  const std::vector<char> text(src, src + n);  // exactly the input's bytes
  const char *p = text.empty() ? "" : text.data();
  constexpr u32 kGuard = 16;

  // PC text to calculator text.
  std::vector<char> calc(cap + kGuard, 0x5A);
  const u32 got = CharsetFromUtf8(p, static_cast<u32>(n), calc.data(), cap);
  for (u32 i = cap; i < cap + kGuard; ++i) FUZZ_CHECK(calc[i] == 0x5A, "write past the capacity %u", cap);
  if (cap > 0) {
    FUZZ_CHECK(got < cap, "%u bytes in a capacity of %u", got, cap);
    FUZZ_CHECK(calc[got] == 0, "not terminated");
    FUZZ_CHECK(TokTextLen(calc.data(), cap) == got, "the text ends before its length");
    // Every two-byte character is whole.
    for (u32 i = 0; i < got; ++i)
      if (TokIsLeadByte(static_cast<u8>(calc[i]))) FUZZ_CHECK(++i < got, "a cut two-byte character");
  }

  // A paste's text copied out and pasted back is the same text.
  if (cap > 0) {
    std::vector<char> out(static_cast<size_t>(got) * kCharsetUtf8PerChar + 1);
    const u32 m = CharsetToPcText(calc.data(), got, out.data(), static_cast<u32>(out.size()));
    std::vector<char> back(cap + 1);
    const u32 b = CharsetFromUtf8(out.data(), m, back.data(), static_cast<u32>(back.size()));
    FUZZ_CHECK(b == got && std::memcmp(back.data(), calc.data(), got) == 0, "copied and pasted back: %u bytes of %u",
               b, got);
    // The same tokens typed on a text line (which holds any of them), copied
    // and pasted back onto a text line, are the same text.
    const u32 t = CharsetFromUtf8(out.data(), m, back.data(), static_cast<u32>(back.size()), kCharsetIntoProse);
    FUZZ_CHECK(t == got && std::memcmp(back.data(), calc.data(), got) == 0,
               "a calculation's tokens on a text line copied and pasted back: %u bytes of %u", t, got);
  }

  // The same text pasted into a text line.
  std::vector<char> prose(cap + kGuard, 0x5A);
  const u32 got_prose = CharsetFromUtf8(p, static_cast<u32>(n), prose.data(), cap, kCharsetIntoProse);
  for (u32 i = cap; i < cap + kGuard; ++i) FUZZ_CHECK(prose[i] == 0x5A, "prose written past the capacity %u", cap);
  if (cap > 0) {
    FUZZ_CHECK(got_prose < cap && prose[got_prose] == 0, "prose not terminated inside the capacity");
    FUZZ_CHECK(TokTextLen(prose.data(), cap) == got_prose, "the prose text ends before its length");
    // A text line copied out and pasted back onto a text line is the same.
    std::vector<char> out(static_cast<size_t>(got_prose) * kCharsetUtf8PerChar + 1);
    const u32 m = CharsetToPcText(prose.data(), got_prose, out.data(), static_cast<u32>(out.size()));
    std::vector<char> back(cap + 1);
    const u32 b = CharsetFromUtf8(out.data(), m, back.data(), static_cast<u32>(back.size()), kCharsetIntoProse);
    FUZZ_CHECK(b == got_prose && std::memcmp(back.data(), prose.data(), got_prose) == 0,
               "a text line copied and pasted back: %u bytes of %u", b, got_prose);
  }

  // Calculator text (the input's bytes as they stand) to PC text, as it
  // reads and as the copy writes it.
  for (auto convert : {CharsetToUtf8, CharsetToPcText}) {
    const u32 cap2 = cap * 8;
    std::vector<char> utf8(cap2 + kGuard, 0x5A);
    const u32 got2 = convert(p, static_cast<u32>(n), utf8.data(), cap2);
    for (u32 i = cap2; i < cap2 + kGuard; ++i) FUZZ_CHECK(utf8[i] == 0x5A, "write past the capacity %u", cap2);
    if (cap2 > 0) {
      FUZZ_CHECK(got2 < cap2, "%u bytes in a capacity of %u", got2, cap2);
      FUZZ_CHECK(utf8[got2] == 0, "not terminated");
      FUZZ_CHECK(ValidUtf8(reinterpret_cast<const u8 *>(utf8.data()), got2), "invalid UTF-8 written");
    }
  }

  // The bound: n bytes of calculator text read whole in n *
  // kCharsetUtf8PerChar bytes and a terminator, as in a buffer four times
  // that size; for the input's bytes as they stand and for the text the
  // calculator wrote.
  FUZZ_CHECK(CharsetLongestReading() <= kCharsetUtf8PerChar, "a reading of %u bytes", CharsetLongestReading());
  ReadsWithinTheBound(p, static_cast<u32>(n));
  if (cap > 0) ReadsWithinTheBound(calc.data(), got);
  return 0;
}
