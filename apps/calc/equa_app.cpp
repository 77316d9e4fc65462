// The EQUA application's key loops: the type menu, the size screens, the
// coefficient editors and the result screens of the simultaneous and
// polynomial tools.
#include <cstring>

#include "apps/calc/equa.h"
#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "eval/eval.h"
#include "memory/token_len.h"
#include "graph/app/graph_fmem.h"
#include "kernel/apps.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/numparse.h"
#include "number/numtext.h"
#include "number/value.h"
#include "ui/edit.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"
#include "ui/text.h"

namespace {

// ResultScreen returns this when the solve fails or its window cannot be opened, and CoefEditor
// checks for it so that it keeps the cursor where it was after a failed solve.
constexpr u32 kSolveFailed = 65535;
// The input line holds at most this many bytes; CoefEditor's buffer has one byte more, so the line
// always ends in a zero.
constexpr u32 kEditSize = 255;

// The soft keys of the pages below send these codes: F1 to F4 of the editor page are SOLV, DEL,
// CLR and EDIT, and F1 of the result page is REPT.
enum EquaKey : u32 { kKey1 = 1, kKey2 = 2, kKey3 = 3, kKey4 = 4 };

constexpr FkeyItem B{0, kFkeyBlank, 0};
// A soft key that sends `key` as its key code when pressed.
constexpr FkeyItem K(i16 icon, u32 key) { return {icon, kFkeyKeyCode, key}; }

// Keys 1 to 3 are the SIML, POLY and Solver cases of EquaTypeMenu.
const FkeyItem kTypePage[6] = {K(kIconSIML, 1), K(kIconPOLY, 2), K(kIconSOLVType, 3), B, B, B};
// SizeScreen turns key n into size n + 1, so these five keys pick 2 to 6 unknowns.
const FkeyItem kSimlSizePage[6] = {K(kIcon2Degree, 1), K(kIcon3, 2), K(kIcon4, 3), K(kIcon5, 4), K(kIcon6, 5), B};
// Key 1 gives degree 2 and key 2 gives degree 3.
const FkeyItem kPolySizePage[6] = {K(kIcon2Degree, 1), K(kIcon3, 2), B, B, B, B};
const FkeyItem kEditorPage[6] = {K(kIconSOLV, 1), K(kIconDEL, 2), K(kIconCLREqua, 3), K(kIconEDIT, 4), B, B};
// Page 1 of the editor, shown while a line is typed so that F1 to F4 do not act as SOLV, DEL, CLR
// or EDIT.
const FkeyItem kBlankPage[6] = {B, B, B, B, B, B};
const FkeyItem kResultPage[6] = {K(kIconREPT, 1), B, B, B, B, B};

// The menu state a screen changes, saved on entry and put back on every
// way out.
struct MenuSave {
  // The menu mask, the key groups and pages 0 and 1 as they were before Save.
  u16 mask;
  u16 groups[6];
  const FkeyItem *pages[2];
  // Sets the new mask but pushes no menu level; the caller pushes one after setting its pages, and
  // Restore pops exactly one, so Save and Restore must enclose a single net push.
  void Save(u16 newMask) {
    mask = KeyGetMenuMask();
    FkeySaveGroups(groups);
    FkeySavePages(0, 1, pages);
    KeySetMenuMask(newMask);
  }
  void Restore() {
    FkeyPopLevel();
    FkeyRestoreGroups(groups);
    FkeyRestorePages(0, 1, pages);
    KeySetMenuMask(mask);
    KeyForgetDrawnRow();
  }
};

// Swaps the top menu level for `menu` without changing the level count, so MenuSave::Restore still
// pops the right one; the editor switches between page 0 and the blank page 1 this way.
void Reopen(i32 menu) {
  FkeyPopLevel();
  FkeyPushLevel(static_cast<u32>(menu));
  KeyForgetDrawnRow();
}


// The result item that belongs to a coefficient item.
u8 ResultOf(u8 coef) { return coef == kEquaSimlCoef ? kEquaSimlResult : kEquaPolyResult; }

// Draws a coefficient or result window: row 1 the header, the cells with
// their labels, rules and brackets, the value line. The value line is shown
// twice: first to learn whether it takes two rows (the window follows the
// cursor by that), then over the drawn window. A conversion key acts once:
// the state its first showing leaves is put back before the second.
void DrawWindow(EquaCellWindow *w, u8 coef, u32 size, u32 convKey) {
  // The first showing may change the display setting and the engineering exponents; they are saved
  // here and put back so that the conversion is applied only once, by the second showing.
  const u8 state = SetupGetItem(kSetupDisplayState);
  const i16 expRe = NumGetEngExpRe(), expIm = NumGetEngExpIm();
  EquaShowCellValue(w, convKey);
  SetupSetItem(kSetupDisplayState, state);
  NumSetEngExpRe(expRe);
  NumSetEngExpIm(expIm);
  // Uses whether the first showing took two rows, so that the window scrolls to keep the cursor
  // cell above the value line.
  EquaWindowFollow(w);
  EquaDrawHeader(coef, size);
  EquaClearLines(2, 7);
  EquaDrawCells(w);
  EquaDrawLabels(w);
  EquaDrawLabelRules(w);
  if (w->matrix == kEquaPolyResult) {
    // Polynomial results also get the multiplicity column and an X label, whose column depends on
    // whether the window is wide for complex roots.
    EquaPolyDrawMultiplicity(w);
    TextPrintMiniChar(w->wide ? 46 : 27, 8, 'X', 16);
  }
  if (w->matrix == kEquaSimlCoef) EquaSimlDrawBrackets(w);
  else if (w->matrix == kEquaPolyCoef) EquaPolyDrawBrackets(w);
  else EquaDrawResultBrackets(w);
  // This second showing draws the value line over the finished window.
  EquaShowCellValue(w, convKey);
}

// The TEST key on the polynomial result: a value read in a pop-up goes to
// the first root; the item grows a column only for a complex value.
void TestKeyValue() {
  PopupOpen(5);
  PopupDrawWindow(3);
  TextLocate(1, 3);
  TextPrint(">");
  Value v;
  std::memset(&v, 0, sizeof v);
  // The field starts empty, with the first character typed.
  u32 key = 0;
  // Stays -2 when EXIT or SHIFT+EXIT closes the pop-up, so nothing is stored.
  i32 got = -2;
  for (;;) {
    // Only a typed character opens the field, and that character becomes its first input.
    if (KeyGetKey(&key) != 0) {
      got = EditReadValue(1, &key, 3, &v, ">");
      break;
    }
    if (key == kKeyExit || key == kKeyQuit) break;
  }
  PopupClose(5);
  if (got != 0) return;
  u32 rows = 0, cols = 0;
  if (ItemMatDims(kEquaPolyResult, &rows, &cols) != 0) return;
  CplxPair parts;
  ValSplit(&v, &parts);
  Value re, im;
  std::memset(&re, 0, sizeof re);
  std::memset(&im, 0, sizeof im);
  re.re = parts.re;
  im.re = parts.im;
  const bool complex = ValIsComplex(&v) == 1;
  u32 code = 0;
  // A complex value needs a second column; a real value leaves the item as it is. For example,
  // with one column and a real value only cell (1,1) is written.
  if (complex && cols < 2) code = ItemMatInsertCols(kEquaPolyResult, 0, 1);
  if (code <= 2) code = ItemMatSet(kEquaPolyResult, 1, 1, &re);
  // When the item already has two columns, (1,2) is overwritten even for a real value, with the
  // imaginary part ValSplit gave.
  if (code <= 2 && (complex || cols >= 2)) code = ItemMatSet(kEquaPolyResult, 1, 2, &im);
  // Item codes above 2 are failures, as in EquaItemOk.
  if (code > 2) ErrBox(kErrMemory);
}

u32 ResultScreen(u8 coef, u32 size) {
  MenuSave save;
  save.Save(231);
  FkeySetPage(0, kResultPage);
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
  TextCursorOff();
  const u8 result = ResultOf(coef);
  u32 ended = kSolveFailed;
  // Solves only when no results are stored; changing the coefficients or the setup removes them,
  // so they are solved again.
  if (!EquaResultsPresent(coef)) {
    // Break is armed only around the solve, so the key can interrupt a long solve.
    KeyBreakArm();
    LcdShowBusyIndicator();
    const u32 code = coef == kEquaSimlCoef ? NumericSolveSimultaneous(size) : NumericSolvePolynomial(size);
    KeyBreakDisarm();
    if (code != 0) {
      ErrBox(ErrCodeOf(code));
      save.Restore();
      return kSolveFailed;
    }
  }
  EquaCellWindow w;
  if (!EquaWindowOpen(&w, result)) {
    ErrBox(kErrMemory);
    save.Restore();
    return kSolveFailed;
  }
  w.wide = EquaResultIsComplex(result) ? 1 : 0;
  u32 conv = 0;
  for (;;) {
    DrawWindow(&w, coef, size, conv);
    FkeyDrawRow();
    u32 key = 0;
    if (KeyGetKey(&key) != 0) continue;
    // A conversion lasts for one drawing; any later key shows the plain value again.
    conv = 0;
    if (key == kKeyUp || key == kKeyDown || key == kKeyLeft || key == kKeyRight) {
      EquaWindowMove(&w, key);
    } else if (key == kKeyFracForm || key == kKeyFracDec) {
      conv = key;
    } else if (key == kKey1 || key == kKeyExit || key == kKeyQuit) {
      ended = key;
      break;
    } else if (key == kKeyTest && coef == kEquaPolyCoef) {
      TestKeyValue();
      // The test value may have added a column, so the window is opened again; if that fails the
      // screen ends with kSolveFailed.
      if (!EquaWindowOpen(&w, result)) break;
      w.wide = EquaResultIsComplex(result) ? 1 : 0;
    }
  }
  save.Restore();
  return ended;
}

u32 CoefEditor(u8 coef, u32 *size) {
  MenuSave save;
  // Mask 100 differs from the 231 of the other screens, leaving the OPT and VARS groups built
  // below in reach.
  save.Save(100);
  FkeyBuildOptGroup(1);
  FkeyBuildVarsGroup(2);
  FkeySetPage(0, kEditorPage);
  FkeySetPage(1, kBlankPage);
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
  TextCursorOff();
  EquaCellWindow w;
  u32 ended = kKeyExit;
  if (!EquaWindowOpen(&w, coef)) {
    save.Restore();
    return ended;
  }
  // The cell window is drawn only when redraw is set and no line is being typed, so the input line
  // on row 7 is not overwritten.
  bool editing = false, redraw = true;
  u8 buf[kEditSize + 1] = {};
  u32 cursor = 0, start = 0, conv = 0;
  auto startEditing = [&](bool keep) {
    if (!keep) std::memset(buf, 0, sizeof buf);
    cursor = start = 0;
    editing = true;
    Reopen(1);
    EquaClearLines(6, 6);
    KeyCursorFromState();
  };
  auto stopEditing = [&] {
    editing = false;
    TextCursorOff();
    Reopen(0);
    redraw = true;
  };
  // Cursor rows and columns count from 0: true on the bottom right cell, after which EXE does not
  // move the cursor.
  auto lastCell = [&] { return w.row + 1 == w.rows && w.col + 1 == w.cols; };
  for (;;) {
    if (redraw && !editing) {
      if (!EquaWindowReload(&w)) break;
      DrawWindow(&w, coef, *size, conv);
      redraw = false;
    }
    // The line is redrawn every pass; EditRedrawLine returns the new scroll start, which keeps the
    // cursor visible.
    if (editing) start = EditRedrawLine(buf, start, cursor, 1, 7);
    FkeyDrawRow();
    u32 key = 0;
    const u32 isChar = KeyGetKeyTypingX(&key);
    if (isChar) {
      if (key == 13 || key == 14 || key == 0) continue;
      // The first character typed on a cell starts an empty line, so typing replaces the value
      // instead of adding to it.
      if (!editing) startEditing(false);
      else Reopen(1);
      cursor = EditPutChar(buf, kEditSize, cursor, key);
      continue;
    }
    if (editing) {
      switch (key) {
        case kKeyExe: {
          // EXE on an empty line leaves the cell unchanged and moves on, as a stored value would.
          if (buf[0] == 0) {
            stopEditing();
            if (!lastCell()) EquaWindowMove(&w, kKeyRight);
            break;
          }
          TokPos pos = buf;
          Value v;
          // On failure the line stays open, with an error the value holds or else Syntax ERROR,
          // and the cursor at the place where evaluation stopped.
          if (EvalFormula(&pos, 2, &v) == 0) {
            if (EquaShowValueError(&v) == 0) ErrBox(kErrSyntax);
            cursor = EvalStopCursor(buf, pos);
            KeyCursorFromState();
            break;
          }
          // Coefficients must be real: a complex result gives Ma ERROR and the line stays open.
          if (ValIsComplex(&v) == 1) {
            ErrBox(kErrMa);
            KeyCursorFromState();
            break;
          }
          if (EquaStoreCell(&w, &v) != 0) {
            ErrBox(kErrMemory);
            KeyCursorFromState();
            break;
          }
          stopEditing();
          if (!lastCell()) EquaWindowMove(&w, kKeyRight);
          break;
        }
        case kKeyExit:
          stopEditing();
          break;
        case kKeyQuit:
          ended = kKeyQuit;
          goto out;
        case kKeyAc:
        case kKeyUp:
        case kKeyDown:
        case kKeyLeft:
        case kKeyRight:
        case kKeyDel:
        case kKeyFracForm:
        case kKeyPaste:
        case kKeySetup:
        case kKeyClipLeft:
        case kKeyClipRight:
        case kKeyFracDec:
          // These editing keys go to the line; any key it hands back is posted again for this
          // loop.
          EquaLineKey(buf, &start, &cursor, key, 1, 7);
          break;
        default:
          EquaFmemKey(key, true, buf, &cursor);
          break;
      }
      continue;
    }
    // As in ResultScreen, a conversion lasts only until the next key.
    conv = 0;
    switch (key) {
      case kKey1:
      case kKeyExe: {
        const u32 r = ResultScreen(coef, *size);
        if (r == kKeyQuit) {
          ended = kKeyQuit;
          goto out;
        }
        // After a result screen that showed results, the cursor goes back to the first cell.
        if (r != kSolveFailed) {
          w.row = w.col = w.top = w.left = 0;
        }
        redraw = true;
        break;
      }
      case kKey2:
        if (EquaConfirmDeleteCoefs()) {
          EquaDeleteTool(coef);
          *size = 0;
          ended = kKeyDel;
          goto out;
        }
        redraw = true;
        break;
      case kKey3:
        // A failed clear reaches EquaItemOk as kErrMemory.
        EquaItemOk(EquaClearCoefs(coef) == 0 ? 0 : kErrMemory);
        w.row = w.col = w.top = w.left = 0;
        redraw = true;
        break;
      case kKey4: {
        Value v = EquaCellValue(&w, w.row, w.col);
        u8 text[45];
        // The cell's value as tokens is copied into the cleared line, so EDIT starts from the
        // stored value with the cursor at its start.
        NumToTokens(&v, text);
        startEditing(false);
        std::memcpy(buf, text, sizeof text);
        break;
      }
      case kKeyUp:
      case kKeyDown:
      case kKeyLeft:
      case kKeyRight:
        EquaWindowMove(&w, key);
        redraw = true;
        break;
      case kKeyFracForm:
      case kKeyFracDec:
      case kKeyDms:
      case kKeyEngDown:
      case kKeyEngUp:
        conv = key;
        redraw = true;
        break;
      case kKeyExit:
      case kKeyQuit:
        ended = key;
        goto out;
      case kKeySetup: {
        u32 changed = 0;
        SetupScreen("@EQUA", &changed);
        // A changed setup removes the polynomial results, so the next SOLV solves again with the
        // new settings.
        if (changed && coef == kEquaPolyCoef) EquaDeleteResults(coef);
        redraw = true;
        break;
      }
      default:
        EquaFmemKey(key, false, buf, &cursor);
        break;
    }
    // Any key other than OPTN, VARS or a function-memory key puts page 0 back, so the menus those
    // keys open stay up only for them.
    if (!editing && key != 0 && key != kKeyOptn && key != kKeyVars && GraphFmemModeOfKey(key) == 0) Reopen(0);
  }
out:
  TextCursorOff();
  save.Restore();
  return ended;
}

// The size screens of both tools.
void SizeScreen(u8 coef) {
  const bool siml = coef == kEquaSimlCoef;
  MenuSave save;
  save.Save(231);
  FkeySetPage(0, siml ? kSimlSizePage : kPolySizePage);
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
  TextCursorOff();
  // Polynomial results are removed on entry, so each visit solves again.
  if (!siml) EquaDeleteResults(coef);
  const u32 most = siml ? 5 : 2;
  for (;;) {
    // Read again on every pass, so a deletion or size change made in the editor shows on return.
    u32 stored = siml ? EquaSimlSize() : EquaPolySize();
    EquaClearLines(1, 7);
    TextPrintMessage(siml ? kMsgSimultaneous : kMsgPolynomial, 1, 1);
    if (stored == 0) {
      TextPrintMessage(kMsgNoDataInMemory, 1, 2);
      TextPrintMessage(kMsgNoDataInMemoryLine2, 1, 3);
    } else {
      TextPrintMessage(kMsgDataExistsInMemory, 1, 2);
      TextPrintMessage(kMsgDataExistsInMemoryLine2, 1, 3);
      TextPrintMessage(siml ? kMsgUnknowns : kMsgDegree, 1, 4);
      // One digit is enough, as the stored size is at most 6.
      char n[4] = {':', static_cast<char>('0' + stored % 10), 0, 0};
      TextLocate(19, 4);
      TextPrint(n);
    }
    TextPrintMessage(siml ? kMsgUnknownsLine2 : kMsgDegreeLine2, 1, 6);
    TextPrintMessage(siml ? kMsgNumberOfUnknowns : kMsgDegreeAsk, 1, 7);
    FkeyDrawRow();
    u32 key = 0;
    if (KeyGetKey(&key) != 0) continue;
    u32 open = 0;
    if (key >= 1 && key <= most) {
      const u32 size = key + 1;
      // Choosing the stored size again keeps the coefficients; only a new size calls EquaNewSize.
      if (size != stored) {
        const u32 code = EquaNewSize(coef, size);
        if (code != 0) {
          // On failure the editor is not opened and the old size stays shown.
          ErrBox(ErrCodeOf(code));
          continue;
        }
        stored = size;
      }
      open = 1;
    } else if (key == kKeyExe && stored != 0) {
      open = 1;
    } else if (key == kKeyExit || key == kKeyQuit) {
      break;
    } else if (key == kKeySetup) {
      u32 changed = 0;
      SetupScreen("@EQUA", &changed);
      if (changed && !siml) EquaDeleteResults(coef);
    }
    if (open) {
      u32 r;
      if (siml) {
        i32 n = static_cast<i32>(stored);
        r = EquaSimlCoefEditor(&n);
      } else {
        i16 d = static_cast<i16>(stored);
        r = EquaPolyCoefEditor(&d);
      }
      // SHIFT+EXIT from the editor leaves the size screen as well; EXIT and DEL come back here.
      if (r == kKeyQuit) break;
    }
  }
  save.Restore();
}

}  // namespace

void EquaLineKey(u8 *buf, u32 *start, u32 *cursor, u32 key, i32 col, i32 row) {
  // EditMoveCursor may replace key with the key it hands back.
  const i32 r = EditMoveCursor(buf, kEditSize, start, cursor, &key, col, row);
  // A key the line hands back is read again by the screen's loop.
  if (r == kEditHandBackKey || r == kEditHandBackChar) KeyPost(key);
}

bool EquaFmemKey(u32 key, bool editing, u8 *buf, u32 *cursor) {
  const i32 mode = GraphFmemModeOfKey(key);
  if (mode == 0) return false;
  if (editing) {
    // The pop-up gives the screen back; the caller draws the line again.
    GraphFmemPopup(mode, buf, cursor, kEditSize);
  } else if (key == kKeyFmemSee && GraphFmemListPopup() == kGraphFmemAskFn) {
    // SEE closed with a request for fn types the fn token as if it had been keyed.
    KeyPost(kTokFn);
  }
  return true;
}

u32 EquaItemOk(u32 code) {
  // Codes 0 to 2 count as success, as for the item writes elsewhere.
  if (code <= 2) return 1;
  ErrBox(kErrMemory);
  return 0;
}

u32 EquaShowValueError(const Value *v) {
  u32 code = ValErrorCode(&v->re);
  // The imaginary part is examined only when the real part holds no error code and the top bit of
  // its first byte is set.
  if (code == 0 && (v->re.b[0] & 0x80)) code = ValErrorCode(&v->im);
  if (code != 0) ErrBox(ErrCodeOf(code));
  return code;
}

namespace {

// Messages start on row 2 of the pop-up, followed by the Yes and No lines; for deleting
// coefficients the two messages take rows 2 and 3, Yes row 4 and No row 5.
u32 Confirm(i32 size, std::initializer_list<i32> messages) {
  TextCursorState saved;
  TextGetCursor(&saved);
  TextCursorOff();
  PopupOpen(5);
  PopupDrawWindow(size);
  i32 row = 2;
  for (i32 id : messages) TextPrintMessage(id, 1, row++);
  TextPrintMessage(kMsgYesF1, 1, row++);
  TextPrintMessage(kMsgNoF6, 1, row);
  // Waits only for these four keys; all but F1 count as No.
  const u32 key = PopupWaitKey({kKeyF1, kKeyExit, kKeyF6, kKeyQuit});
  PopupClose(5);
  // The text cursor is put back as it was before the pop-up.
  PopupRestoreCursor(saved);
  return key == kKeyF1 ? 1 : 0;
}

}  // namespace

u32 EquaConfirmDeleteCoefs() { return Confirm(5, {kMsgDeleteCoefficients, kMsgDeleteCoefficientsLine2}); }
u32 EquaConfirmDeleteFormula() { return Confirm(4, {kMsgDeleteFormula}); }

u32 EquaSimlCoefEditor(i32 *unknowns) {
  // The editor may set the size to 0 after a deletion, which is written back to the caller.
  u32 size = static_cast<u32>(*unknowns);
  const u32 r = CoefEditor(kEquaSimlCoef, &size);
  *unknowns = static_cast<i32>(size);
  return r;
}

u32 EquaPolyCoefEditor(i16 *degree) {
  u32 size = static_cast<u32>(*degree);
  const u32 r = CoefEditor(kEquaPolyCoef, &size);
  *degree = static_cast<i16>(size);
  return r;
}

u32 EquaSimlResultScreen(u32 n) { return ResultScreen(kEquaSimlCoef, n); }
u32 EquaPolyResultScreen(u32 degree) { return ResultScreen(kEquaPolyCoef, degree); }

void EquaSimlSizeScreen() { SizeScreen(kEquaSimlCoef); }
void EquaPolyDegreeScreen() { SizeScreen(kEquaPolyCoef); }

// Takes no MenuSave, as it never returns.
void EquaTypeMenu(u32 fromMainMenu, u16 submode) {
  KeySetMenuMask(231);
  FkeySetPage(0, kTypePage);
  FkeyPushLevel(0);
  KeyForgetDrawnRow();
  bool first = fromMainMenu == 0;
  for (;;) {
    TextCursorOff();
    EquaDrawTypeMenu();
    FkeyDrawRow();
    u32 key = 0;
    // Entered from elsewhere than the main menu, the first pass opens the tool picked by submode:
    // 0 SIML, 1 POLY, any other value the Solver.
    if (first) {
      key = submode == 0 ? 1 : submode == 1 ? 2 : 3;
      first = false;
    } else if (KeyGetKey(&key) != 0) {
      continue;
    }
    switch (key) {
      case 1:
        EquaSimlSizeScreen();
        break;
      case 2:
        EquaPolyDegreeScreen();
        break;
      case 3:
        EquaSolverScreen();
        break;
      case kKeySetup: {
        u32 changed = 0;
        SetupScreen("@EQUA", &changed);
        break;
      }
      default:
        break;
    }
  }
}

u32 EquaAppMain(u32 from_main_menu, u16 submode) {
  EquaTypeMenu(from_main_menu, submode);
  // Not reached, since EquaTypeMenu never returns.
  return 0;
}
