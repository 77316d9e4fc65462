// The digit fields: a short number typed at a place on the screen, with its
// own cursor and keys, for the prompts that ask for one.
#include <cstdlib>
#include <cstring>

#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/text.h"

namespace {

// The field's characters and the cursor within them.
struct DigitField {
  // Holds at most 21 digits and a terminator: DigitsLoop keeps width no larger than the columns
  // left on the row.
  char text[kLcdColumns + 1];
  i32 length;
  // Ranges from 0 to length; the digit at it is the one DEL removes.
  i32 cursor;
  i32 width;
};

void Insert(DigitField *f, char c) {
  // A digit typed into a full field is dropped.
  if (f->length >= f->width) return;
  // Shifts the digits after the cursor right by one, then writes the terminator again. For
  // example, "123" with the cursor at 2 and 9 inserted gives "1293".
  std::memmove(f->text + f->cursor + 1, f->text + f->cursor, static_cast<size_t>(f->length - f->cursor));
  f->text[f->cursor++] = c;
  f->text[++f->length] = 0;
}

void DeleteAtCursor(DigitField *f) {
  // With the cursor after the last digit, DEL removes the digit before it; on an empty field at is
  // -1 and nothing happens. The move includes the terminator.
  i32 at = f->cursor < f->length ? f->cursor : f->length - 1;
  if (at < 0) return;
  std::memmove(f->text + at, f->text + at + 1, static_cast<size_t>(f->length - at));
  --f->length;
  f->cursor = at;
}

void Show(const DigitField &f, i32 col, i32 row) {
  TextLocate(col, row);
  TextPrintField(f.text, col + f.width - 1);
  // A full field's cursor is drawn on its last digit: width 2 holding "12" shows it at column col
  // + 1.
  i32 at = f.cursor < f.width ? f.cursor : f.width - 1;
  TextLocate(col + at, row);
  KeyCursorFromState();
}

}  // namespace

namespace {

// The digit field's key loop, starting with the digits of `start`.
i32 DigitsLoop(char *buffer, i32 col, i32 row, i32 width, const char *start) {
  // Bad arguments return the EXIT result without touching the screen or the mask.
  if (!buffer || width < 1) return -2;
  // Cuts the field at column 21: col 20 with width 5 becomes width 2.
  if (width > kLcdColumns - col + 1) width = kLcdColumns - col + 1;
  if (width < 1) return -2;
  TextCursorState saved;
  TextGetCursor(&saved);
  // Saved here and restored after the loop; every exit path leaves through the single break.
  u16 mask = KeyGetMenuMask();
  KeyAddMenuMask(144);
  DigitField f{};
  f.width = width;
  // Characters of start that are not digits are skipped, and digits beyond width are dropped by
  // Insert.
  for (const char *p = start; *p; ++p)
    if (*p >= '0' && *p <= '9') Insert(&f, *p);
  i32 result;
  for (;;) {
    Show(f, col, row);
    u32 key = 0;
    u32 typed = KeyGetKey(&key);
    // A typed character goes in only when it is a digit; other characters are ignored.
    if (typed) {
      if (key >= '0' && key <= '9') Insert(&f, static_cast<char>(key));
      continue;
    }
    if (key == kKeyExit) {
      result = -2;
      break;
    }
    if (key == kKeyQuit) {
      result = -1;
      break;
    }
    if (key == kKeyExe) {
      if (f.length == 0) continue;
      // Copies the terminator too, so buffer needs width + 1 bytes.
      std::memcpy(buffer, f.text, static_cast<size_t>(f.length) + 1);
      result = 0;
      break;
    }
    if (key == kKeyAc) {
      f.length = f.cursor = 0;
      f.text[0] = 0;
    } else if (key == kKeyLeft) {
      if (f.cursor > 0) --f.cursor;
    } else if (key == kKeyRight) {
      if (f.cursor < f.length) ++f.cursor;
    } else if (key == kKeyDel) {
      DeleteAtCursor(&f);
    }
  }
  KeySetMenuMask(mask);
  TextSetCursor(&saved);
  return result;
}

}  // namespace

i32 TextInputDigits(char *buffer, i32 col, i32 row, i32 width, i32 first) {
  // A first that is not a digit starts the field empty.
  const char start[2] = {first >= '0' && first <= '9' ? static_cast<char>(first) : '\0', 0};
  return DigitsLoop(buffer, col, row, width, start);
}

i32 TextEditDigits(char *buffer, i32 col, i32 row, i32 width) {
  char start[kLcdColumns + 1] = {};
  // start is zero-filled and one byte longer than the copy, so it always ends in a 0 byte.
  if (buffer) std::strncpy(start, buffer, kLcdColumns);
  return DigitsLoop(buffer, col, row, width, start);
}

i32 TextInputDigitsField(char *buffer, i32 col, i32 row, i32 width) {
  return TextInputDigits(buffer, col, row, width, 0);
}

i32 TextInputTwoDigits(char *buffer, i32 col, i32 row) { return TextInputDigits(buffer, col, row, 2, 0); }

i32 TextInputNumber(i32 *out, i32 col, i32 row, i32 low, i32 high) {
  for (;;) {
    char digits[3] = {0, 0, 0};
    i32 r = TextInputTwoDigits(digits, col, row);
    if (r != 0) return r;
    // The field's digits as a number: "07" gives 7.
    i32 n = std::atoi(digits);
    if (n >= low && n <= high) {
      *out = n;
      return 0;
    }
    // A number out of range shows the error box and asks again with an empty field.
    ErrBox(kErrArgument);
  }
}
