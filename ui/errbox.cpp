// The error box: the message lines of each error code in a framed pop-up,
// closed by the keys that close it, with the screen and cursor given back.
#include "ui/errbox.h"

#include <cstdio>
#include <cstring>

#include "data/msg_ids.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/msg.h"
#include "ui/popup.h"
#include "ui/text.h"

namespace {

constexpr i32 kErrBoxKind = 4;

// The first message id of each code's lines (three lines; four for 27).
struct ErrLines {
  i32 code;
  i32 firstMsg;
};

constexpr ErrLines kErrLines[] = {
    {1, 55},   {2, 78},   {3, 81},   {4, 75},   {5, 84},   {6, 87},   {7, 90},   {8, 93},
    {9, 96},   {10, 99},  {11, 102}, {12, 105}, {13, 108}, {14, 111}, {15, 114}, {16, 117},
    {17, 120}, {18, 123}, {19, 126}, {20, 129}, {21, 132}, {22, 135}, {23, 72},  {24, 138},
    {25, 141}, {26, 144}, {27, 147}, {28, 151}, {29, 69},  {30, 66},  {33, 151}, {34, 697},
    {35, 601},
};

// The fixed English first lines of codes 36-38.
const char *const kFixedFirstLine[] = {"Version Error", "SD Card Error", "SD Card Ptotect"};

i32 FirstMessage(i32 code) {
  for (const ErrLines &e : kErrLines)
    if (e.code == code) return e.firstMsg;
  return -1;
}

void PrintAt(const char *text, i32 column, i32 row) {
  TextLocate(column, row);
  TextPrint(text);
}

// Opens the box's window of size k over the screen, the cursor kept in
// *saved (a box may open while another waits for its key).
void OpenBox(i32 k, TextCursorState *saved) {
  TextGetCursor(saved);
  TextCursorOff();
  PopupOpen(kErrBoxKind);
  PopupDrawWindow(k);
  TextLocate(1, 2);
}

// Waits for a key that closes the box, then gives back screen and cursor.
i32 WaitAndClose(const TextCursorState &saved) {
  PopupWaitKey({kKeyExit, kKeyAc, kKeyLeft, kKeyRight, kKeyQuit});
  PopupClose(kErrBoxKind);
  PopupRestoreCursor(saved);
  return 0;
}

}  // namespace

i32 ErrBox(CalcErrorCode code) {
  if (code == kErrNone) return 0;
  const bool solveBox = code == kErrCantSolve;
  TextCursorState saved;
  OpenBox(solveBox ? 5 : 4, &saved);
  const i32 first = FirstMessage(code);
  if (first >= 0) {
    const i32 lines = solveBox ? 4 : 3;
    for (i32 i = 0; i < lines; ++i) TextPrintMessage(first + i, 1, 2 + i);
  } else if (code >= kErrVersion && code <= kErrSdCardProtect) {
    PrintAt(kFixedFirstLine[code - kErrVersion], 3, 2);
    PrintAt("No language", 3, 3);
  } else {
    char number[32];
    std::snprintf(number, sizeof number, "Error No[%d]", static_cast<int>(code));
    PrintAt("Undefinition    ", 3, 2);
    PrintAt("         Error  ", 3, 3);
    PrintAt(number, 3, 4);
  }
  TextPrintMessage(kMsgPressExit, 1, solveBox ? 6 : 5);
  return WaitAndClose(saved);
}

i32 ErrBoxMessages(i32 first_msg) {
  TextCursorState saved;
  OpenBox(4, &saved);
  for (i32 i = 0; i < 3; ++i) TextPrintMessage(first_msg + i, 1, 2 + i);
  TextPrintMessage(kMsgPressExit, 1, 5);
  return WaitAndClose(saved);
}

i32 ErrBoxKeepSlot7(CalcErrorCode code) {
  u8 kept[kLcdVramBytes];
  std::memcpy(kept, LcdScreenSlotAddress(7), sizeof kept);
  ErrBox(code);
  std::memcpy(LcdScreenSlotAddress(7), kept, sizeof kept);
  return 0;
}

i32 ErrBoxFileCode(ErrBoxFileFault fault, u32 code) {
  // The English message without its leading blanks, printed where its text
  // begins inside the box.
  auto english = [](i32 id, char *out, u32 size) -> const char * {
    MsgTextPlainIn(kMsgEnglish, id, out, size);
    const char *p = out;
    while (*p == ' ') ++p;
    return p;
  };
  char memory[32];
  const char *what = fault == kFileFaultTooLarge ? "Data Too Large"
                     : fault == kFileFaultMemory  ? english(kMsgMemoryError, memory, sizeof memory)
                     : fault == kFileFaultStorage ? "Storage ERROR"
                                                  : "Invalid File";
  char number[22];
  std::snprintf(number, sizeof number, "Code:%u", static_cast<unsigned>(code));
  char press[32];
  const char *exit = english(kMsgPressExit, press, sizeof press);

  TextCursorState saved;
  TextGetCursor(&saved);
  const u8 modifier = KeyGetModifier();
  KeySetModifier(kModNone);
  PopupOpenFramed(4);
  PrintAt(what, 3, 2);
  PrintAt(number, 3, 3);
  PrintAt(exit, 4, 5);
  PopupWaitKey({kKeyExit, kKeyQuit, kKeyAc});
  PopupCloseKind5();
  KeySetModifier(modifier);
  PopupRestoreCursor(saved);
  return 0;
}
