// The Solver: one equation typed in the variables A-Z, r and theta, the
// values of its variables and the bounds, and the root of the variable
// under the cursor.
#include <cstdio>
#include <cstring>

#include "apps/calc/equa.h"
#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "graph/app/graph_fmem.h"
#include "graph/app/graph_list.h"
#include "kernel/keyqueue.h"
#include "memory/str.h"
#include "number/numtext.h"
#include "number/realop.h"
#include "number/value.h"
#include "numeric/equa_solve.h"
#include "ui/edit.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/msg.h"
#include "ui/popup.h"
#include "ui/setup_screen.h"
#include "ui/sysvar.h"
#include "ui/text.h"

namespace {

// Runs the Solver screen as a loop of rounds. Each round loads the stored equation, or one just
// recalled from the graph functions, scans its variables and makes them real. It then draws the
// equation line over one row per variable and the Lower and Upper rows. Inside a round, keys move
// the list cursor (0 is the equation, k is codes[k-1]), edit the equation in buf until EXE stores
// it, read a number into a variable or bound, or call EquaSolverResult to solve for the variable
// under the cursor. A key that changes stored items jumps to round, so the next round rebuilds the
// screen from memory. The menu mask, F-key groups and pages are saved on entry and restored on
// leaving.
constexpr u32 kEditSize = 255;
constexpr u32 kShownLines = 6;
constexpr size_t kLineBytes = 96;

// B is an empty slot. K makes a slot that returns a key code, so RCL gives 1, DEL 2 and SOLV 3,
// the codes the screen's switch handles.
constexpr FkeyItem B{0, kFkeyBlank, 0};
constexpr FkeyItem K(i16 icon, u32 key) { return {icon, kFkeyKeyCode, key}; }
const FkeyItem kSolverPage[6] = {K(kIconRCL, 1), K(kIconDEL, 2), B, B, B, K(kIconSOLV, 3)};
const FkeyItem kBlankPage[6] = {B, B, B, B, B, B};
const FkeyItem kResultPage[6] = {K(kIconREPT, 1), B, B, B, B, B};

bool IsBound(u8 c) { return c == kEquaLineLower || c == kEquaLineUpper; }

// Replaces the current F-key level with page 0 (the Solver's keys) or page 1 (blank).
void Reopen(u32 menu) {
  FkeyPopLevel();
  FkeyPushLevel(menu);
  KeyForgetDrawnRow();
}

// "A", "r", "θ": the variable's name as text.
void NameOf(u8 code, char *out) {
  out[0] = static_cast<char>(code);
  out[1] = 0;
}

// The variable's value made real (a complex value keeps its real part).
Value RealValue(u8 code) {
  // Unlike EquaSolverRealVars, this makes a single variable real and also returns its value.
  Value v;
  SysReadVariable(code, &v);
  if (ValIsComplex(&v) == 1) {
    v.re.b[0] &= 0x7F;
    RealSetZero(&v.im);
    SysStoreVariable(code, &v);
  }
  return v;
}

void EquationLine(const u8 *text, bool reversed) {
  char line[96] = "Eq:";
  char expanded[2 * 42 + 1];
  // At most 42 tokens are expanded, each into 2 bytes or fewer, into the 85-byte buffer. The
  // strncat bound keeps "Eq:" plus the text inside 96 bytes.
  StrExpandTokens(reinterpret_cast<const char *>(text), expanded, 42);
  std::strncat(line, expanded, sizeof line - 4);
  TextLocate(1, 1);
  if (reversed) TextPrintFieldRev(line, 21);
  else TextPrintField(line, 21);
}

// The text of line entry `code` (a variable or a bound).
void EntryText(u8 code, const BcdReal *lower, const BcdReal *upper, char *out) {
  char value[kNumTextSize];
  // A bound shows the full number text. The prefixes " Lower=", " Upper=" and "     A=" all put
  // '=' in column 7, so the values line up.
  if (IsBound(code)) {
    Value v;
    std::memset(&v, 0, sizeof v);
    v.re = code == kEquaLineLower ? *lower : *upper;
    NumToText(&v, value);
    std::snprintf(out, kLineBytes, "%s%s", code == kEquaLineLower ? " Lower=" : " Upper=", value);
    return;
  }
  Value v = RealValue(code);
  NumFormatCell10(&v, value);
  // "ERROR" is the cell text of a value that cannot be shown.
  if (std::strcmp(value, "ERROR") == 0) {
    // A variable that cannot be shown is set to 0.
    std::memset(&v, 0, sizeof v);
    SysStoreVariable(code, &v);
    NumFormatCell10(&v, value);
  }
  char name[2];
  NameOf(code, name);
  std::snprintf(out, kLineBytes, "     %s=%s", name, value);
}

}  // namespace

// Cursor 0 is the equation line, and 1 to n are the entries; six entries are shown from top. UP
// from 0 wraps to entry n with top n-6: with 8 entries, top is 2 and codes[2] to codes[7] are
// shown. DOWN from n wraps to 0. Any other key only redraws.
void EquaSolverDrawLines(u32 *top, u32 *cursor, const u8 *codes, i16 count, const u8 *text, u32 key) {
  const u32 n = count > 0 ? static_cast<u32>(count) : 0;
  if (key == kKeyUp) {
    if (*cursor == 0) {
      *cursor = n;
      *top = n > kShownLines ? n - kShownLines : 0;
    } else {
      --*cursor;
      // This keeps the cursor's entry, codes[cursor-1], at or below the first shown entry.
      if (*cursor >= 1 && *cursor - 1 < *top) *top = *cursor - 1;
    }
  } else if (key == kKeyDown) {
    if (*cursor >= n) {
      *cursor = 0;
      *top = 0;
    } else {
      ++*cursor;
      // For example, with top 0 and the cursor moving to 7, 6 >= 0+6, so top becomes 1.
      if (*cursor - 1 >= *top + kShownLines) *top = *cursor - kShownLines;
    }
  }
  BcdReal lower, upper;
  EquaSolverShownLimits(&lower, &upper);
  EquationLine(text, *cursor == 0);
  EquaClearLines(2, 7);
  u32 row = 2;
  // Entries fill text rows 2 to 7. The arrows at column 21 mark entries hidden above (row 2) or
  // below (row 7).
  for (u32 k = *top; k < n && row <= 7; ++k) {
    char line[96];
    EntryText(codes[k], &lower, &upper, line);
    TextLocate(1, static_cast<i32>(row));
    if (k + 1 == *cursor) TextPrintFieldRev(line, 21);
    else TextPrintField(line, 21);
    if (row == 2 && *top > 0) {
      TextLocate(21, 2);
      TextPrint(kTextArrowUp);
    }
    if (row == 7 && k + 1 < n) {
      TextLocate(21, 7);
      TextPrint(kTextArrowDown);
    }
    ++row;
  }
}

// Returns the key that ended the list; only EXE copies the chosen function part into text.
u32 EquaSolverRecall(u8 *text) {
  // The list shows no F-keys: the Solver's blank page stands on the row.
  Reopen(1);
  char title[32] = "";
  MsgTextPlain(kMsgGraphFunc, title, sizeof title);
  GraphListCursor c{1, 0, 1, 0};
  const u32 key = GraphPickFunc(title, &c, "@EQUA");
  if (key == kKeyExe) GraphFuncPartText(c.slot, c.part, reinterpret_cast<char *>(text));
  Reopen(0);
  return key;
}

// Shows the result page with REPT as key 1 and solves for variable, passing the upper bound before
// the lower. A time-out still shows the values and offers EXE to solve again; any other error
// shows its box and returns. The value is 0 when QUIT ends the screen, so that the Solver leaves
// as well, and 1 for REPT, EXIT or an error.
u32 EquaSolverResult(const u8 *text, u8 variable) {
  const FkeyItem *saved[1];
  FkeySavePages(0, 0, saved);
  FkeySetPage(0, kResultPage);
  Reopen(0);
  u32 back = 1;
  bool solve = true;
  u32 code = 0;
  Value lft, rgt;
  std::memset(&lft, 0, sizeof lft);
  std::memset(&rgt, 0, sizeof rgt);
  for (;;) {
    if (solve) {
      solve = false;
      BcdReal lower, upper;
      // The caller has already read, and if needed created, the bounds, so the return here is not
      // checked.
      EquaSolverReadLimits(&lower, &upper);
      KeyBreakArm();
      LcdShowBusyIndicator();
      const u8 *pos = text;
      code = NumericSolveEquation(&pos, variable, &upper, &lower, &lft, &rgt);
      KeyBreakDisarm();
      if (code != 0 && code != kErrTimeOut) {
        ErrBox(ErrCodeOf(code));
        break;
      }
    }
    EquaClearLines(2, 7);
    char value[kNumTextSize], line[96], name[2];
    Value x;
    SysReadVariable(variable, &x);
    NameOf(variable, name);
    NumToText(&x, value);
    std::snprintf(line, sizeof line, "  %s=%s", name, value);
    TextLocate(1, 2);
    TextPrintField(line, 21);
    NumToText(&lft, value);
    std::snprintf(line, sizeof line, "Lft=%s", value);
    TextLocate(1, 3);
    TextPrintField(line, 21);
    NumToText(&rgt, value);
    std::snprintf(line, sizeof line, "Rgt=%s", value);
    TextLocate(1, 4);
    TextPrintField(line, 21);
    if (code == kErrTimeOut) {
      char retry[64];
      if (MsgText(kMsgRetryExe, retry)) {
        TextLocate(2, 7);
        TextPrint(retry);
      }
    }
    FkeyDrawRow();
    u32 key = 0;
    // A failed key read goes round again, which redraws the lines.
    if (KeyGetKey(&key) != 0) continue;
    if (key == kKeyExe && code == kErrTimeOut) {
      solve = true;
    } else if (key == 1 || key == kKeyExit) {
      break;
    } else if (key == kKeyQuit) {
      back = 0;
      break;
    } else if (key == kKeySetup) {
      u32 changed = 0;
      SetupScreen("@EQUA", &changed);
      // SET UP took the whole screen: the equation line comes back above
      // the result.
      EquationLine(text, false);
    }
  }
  FkeyRestorePages(0, 0, saved);
  Reopen(0);
  return back;
}

// The mask read after setting 8 is the one put back when the screen closes, while 102 holds for
// the screen itself.
void EquaSolverScreen() {
  KeyClearMenuMask();
  KeySetMenuMask(8);
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(102);
  u16 groups[6];
  FkeySaveGroups(groups);
  FkeyBuildOptGroup(2);
  const FkeyItem *pages[2];
  FkeySavePages(0, 1, pages);
  FkeySetPage(0, kSolverPage);
  FkeySetPage(1, kBlankPage);
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
  TextCursorOff();
  u32 cursor = 0, top = 0;
  bool leave = false;
  // A function recalled from the graph-function list: the next round shows
  // it and edits it; EXE stores it.
  u8 recalled[kEditSize + 1];
  // recalled lives outside the rounds so that a function picked in one round can be shown by the
  // next.
  bool haveRecalled = false;
  while (!leave) {
    // A round: the stored equation, its variables and the screen afresh.
    u8 text[kEditSize + 1];
    u8 codes[kEquaSolverMaxVars];
    u16 count = 0;
    if (haveRecalled) {
      std::memcpy(text, recalled, sizeof text);
      haveRecalled = false;
      cursor = top = 0;
      // The queued RIGHT arrives as the round's first key, with the cursor on the equation, so it
      // copies the recalled text into buf for editing.
      KeyPost(kKeyRight);
    } else {
      EquaSolverLoadEquation(text);
    }
    // An equation that fails the scan leaves only the equation line.
    if (EquaSolverScanVars(text, codes, &count) != 0) count = 0;
    EquaSolverRealVars(codes, static_cast<i16>(count));
    // A shorter list than before sends the cursor back to the equation line.
    if (cursor > count) cursor = top = 0;
    EquaSolverDrawLines(&top, &cursor, codes, static_cast<i16>(count), text, 0);
    bool editing = false;
    u8 buf[kEditSize + 1] = {};
    u32 edCursor = 0, edStart = 0;
    for (;;) {
      if (editing) edStart = EditRedrawLine(buf, edStart, edCursor, 4, 1);
      FkeyDrawRow();
      u32 key = 0;
      const u32 isChar = KeyGetKeyTypingX(&key);
      const bool onEquation = cursor == 0;
      const u8 entry = onEquation ? 0 : codes[cursor - 1];
      // A typed character or RIGHT while not editing starts an input on the cursor's row.
      const bool startLine = !editing && (isChar || key == kKeyRight);
      // Typed characters 13 and 14 are ignored.
      if (isChar && (key == 13 || key == 14)) continue;
      if (startLine && !onEquation) {
        static const u32 kRefused[] = {' ', '"', ',', '[', ']', '=', '{', '}', kTokAns, kTokMat, kTokList};
        bool refused = false;
        for (u32 r : kRefused) refused = refused || (isChar && key == r);
        if (refused) continue;
        // A number for a variable or a bound on its own row.
        const i32 row = static_cast<i32>(2 + (cursor - 1 - top));
        char prompt[16];
        BcdReal lower, upper, value;
        EquaSolverShownLimits(&lower, &upper);
        if (IsBound(entry)) {
          std::strcpy(prompt, entry == kEquaLineLower ? " Lower=" : " Upper=");
          value = entry == kEquaLineLower ? lower : upper;
        } else {
          char name[2];
          NameOf(entry, name);
          std::strcpy(prompt, "     ");
          std::strcat(prompt, name);
          std::strcat(prompt, "=");
          value = RealValue(entry).re;
        }
        Reopen(1);
        u32 k2 = key;
        // A typed character is passed in as the first of the number, while RIGHT opens the input
        // on the current value. -1 leaves the Solver, 0 accepts, and anything else keeps the old
        // value.
        const i32 got = EditReadNumber(isChar ? 1 : 0, &k2, row, &value, prompt);
        Reopen(0);
        TextCursorOff();
        if (got == -1) {
          leave = true;
          break;
        }
        if (got == 0) {
          if (IsBound(entry)) {
            EquaSolverWriteLimit(entry == kEquaLineLower ? 0 : 1, &value);
            // After Upper, the break ends the round, so the whole screen is rebuilt. Lower and the
            // variables instead move the cursor down one row.
            if (entry == kEquaLineUpper) break;
          } else {
            Value v;
            std::memset(&v, 0, sizeof v);
            v.re = value;
            SysStoreVariable(entry, &v);
          }
          EquaSolverDrawLines(&top, &cursor, codes, static_cast<i16>(count), text, kKeyDown);
        } else {
          EquaSolverDrawLines(&top, &cursor, codes, static_cast<i16>(count), text, 0);
        }
        continue;
      }
      if (startLine) {
        // The equation line: a typed character starts a new equation, RIGHT
        // edits the stored one.
        editing = true;
        Reopen(1);
        TextLocate(1, 1);
        TextPrintField("Eq:", 21);
        std::memset(buf, 0, sizeof buf);
        edCursor = edStart = 0;
        // RIGHT edits a copy of the stored equation, while a typed character starts from an empty
        // buffer holding just that character.
        if (!isChar) std::memcpy(buf, text, sizeof buf);
        KeyCursorFromState();
        if (isChar) edCursor = EditPutChar(buf, kEditSize, edCursor, key);
        continue;
      }
      if (editing) {
        if (isChar) {
          Reopen(1);
          edCursor = EditPutChar(buf, kEditSize, edCursor, key);
          continue;
        }
        switch (key) {
          case kKeyExe: {
            // Reading the bounds first creates them when missing. If the scan or store then fails,
            // a bounds item created here is deleted again.
            const bool hadLimits = EquaSolverLimitsExist();
            BcdReal lower, upper;
            u8 scan[kEquaSolverMaxVars];
            u16 n = 0;
            u32 code = EquaSolverReadLimits(&lower, &upper);
            if (code == 0) {
              code = EquaSolverScanVars(buf, scan, &n);
              if (code == 0) code = EquaSolverStoreEquation(buf);
              if (code != 0 && !hadLimits) EquaSolverDeleteLimits();
            }
            // On error, buf is kept and only the edit cursor goes back to its start.
            if (code != 0) {
              ErrBox(ErrCodeOf(code));
              edCursor = edStart = 0;
              KeyCursorFromState();
              break;
            }
            EquaSolverRealVars(scan, static_cast<i16>(n));
            editing = false;
            TextCursorOff();
            Reopen(0);
            // A stored equation puts the cursor on its first variable.
            cursor = 1;
            top = 0;
            goto round;
          }
          case kKeyExit:
            editing = false;
            TextCursorOff();
            Reopen(0);
            goto round;
          case kKeyQuit:
            leave = true;
            goto round;
          case kKeyLeft:
          case kKeyRight:
          case kKeyDel:
          case kKeyAc:
          case kKeyPaste:
          case kKeyClipLeft:
          case kKeyClipRight:
            EquaLineKey(buf, &edStart, &edCursor, key, 4, 1);
            break;
          default:
            EquaFmemKey(key, true, buf, &edCursor);
            break;
        }
        continue;
      }
      if (isChar) continue;
      switch (key) {
        case 3:
        case kKeyExe:
          // SOLV (3) and EXE solve only on a variable row. An upper bound less than or equal to
          // the lower one shows the Ma error box.
          if (onEquation || IsBound(entry)) break;
          {
            BcdReal lower, upper;
            if (u32 code = EquaSolverReadLimits(&lower, &upper)) {
              ErrBox(ErrCodeOf(code));
              break;
            }
            if (RealIsLessEqual(&upper, &lower) == 1) {
              ErrBox(kErrMa);
              break;
            }
            if (EquaSolverResult(text, entry) == 0) leave = true;
            goto round;
          }
        // QUIT from the list leaves the Solver, and EXE hands the pick to the next round.
        case 1: {
          const u32 end = EquaSolverRecall(recalled);
          if (end == kKeyQuit) leave = true;
          haveRecalled = end == kKeyExe;
          goto round;
        }
        // Both the equation and its bounds go only after confirmation; the round then reloads an
        // empty equation.
        case 2:
          if (EquaConfirmDeleteFormula()) {
            EquaSolverDeleteEquation();
            cursor = top = 0;
          }
          goto round;
        case kKeyUp:
        case kKeyDown:
          EquaSolverDrawLines(&top, &cursor, codes, static_cast<i16>(count), text, key);
          break;
        case kKeyExit:
        case kKeyQuit:
          leave = true;
          goto round;
        case kKeySetup: {
          u32 changed = 0;
          SetupScreen("@EQUA", &changed);
          goto round;
        }
        default:
          EquaFmemKey(key, false, buf, &edCursor);
          break;
      }
      // OPTN and keys with a nonzero GraphFmemModeOfKey keep the F-key level they opened; any
      // other key puts the Solver page back.
      if (key != 0 && key != kKeyOptn && GraphFmemModeOfKey(key) == 0) Reopen(0);
    }
  round:;
  }
  // The level pushed on entry is popped before the saved groups and pages are restored.
  FkeyPopLevel();
  FkeyRestoreGroups(groups);
  FkeyRestorePages(0, 1, pages);
  KeySetMenuMask(mask);
  KeyForgetDrawnRow();
  TextCursorOff();
}
