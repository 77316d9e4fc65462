// The parameter screen of the statistics commands: one row per parameter,
// selectors changed with the function keys and pop-ups, numbers edited in
// place; every change is saved in "STATap" at once.
#include <cstdio>
#include <cstring>

#include "apps/calc/mat_edit.h"
#include "apps/stat/stat_cmd.h"
#include "apps/stat/stat_error.h"
#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "graph/screen/vwin_screen.h"
#include "number/numtext.h"
#include "number/real_value.h"
#include "number/realop.h"
#include "ui/edit.h"
#include "ui/errbox.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/msg.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"
#include "ui/text.h"

using namespace realvalue;

namespace {

// Row kinds. Each decides how RowText shows a row and which F-key page PageOf gives it; only
// kNumber and kLevel rows take typed numbers.
enum Kind {
  kNumber, kLevel, kData, kPooled, kFreq1, kFreq2, kFactorA, kFactorB, kDependent, kHowMany, kLabel, kCond,
  kList1, kList2, kObserved, kExpected, kSaveRes, kSaveRes22, kExec, kExecNoGraph, kTail,
};

// One table row: the id matched by Find, the label printed before the value, and, for number rows,
// the StatAp member edited through a pointer to member.
struct Param {
  u32 id;
  const char *label;
  Kind kind;
  BcdReal StatAp::*field;  // number rows
  const char *after;       // condition rows: the text after the sign
};

#define MU "\xE6\x4B"
#define SIGMA "\xE6\x51"
#define XBAR "\xC2"
#define SUBN "\xE5\xDE"
#define SUBM1 "\xE5\xDA"

// Several ids share one StatAp member: 13 and 14 both edit x1, and 17 and 18 both edit n1. A value
// typed for one command is therefore seen by the others. Ids absent here, such as 16, make Find
// return null, and the row draws blank.
const Param StatParamTable[] = {
    {1, "Data    :", kData, nullptr, nullptr},
    {2, "p0      :", kNumber, &StatAp::p0, nullptr},
    {3, "p       :", kNumber, &StatAp::p, nullptr},
    {4, "Numtrial:", kNumber, &StatAp::numtrial, nullptr},
    {5, "Lower   :", kNumber, &StatAp::lower, nullptr},
    {6, "Upper   :", kNumber, &StatAp::upper, nullptr},
    {7, "n:df    :", kNumber, &StatAp::ndf, nullptr},
    {8, "d:df    :", kNumber, &StatAp::ddf, nullptr},
    {9, "df      :", kNumber, &StatAp::df, nullptr},
    {10, "Area    :", kNumber, &StatAp::area, nullptr},
    {11, "C-Level :", kLevel, &StatAp::level, nullptr},
    {12, "Pooled  :", kPooled, nullptr, nullptr},
    {13, "x       :", kNumber, &StatAp::x1, nullptr},
    {14, "x1      :", kNumber, &StatAp::x1, nullptr},
    {15, "x2      :", kNumber, &StatAp::x2, nullptr},
    {17, "n       :", kNumber, &StatAp::n1, nullptr},
    {18, "n1      :", kNumber, &StatAp::n1, nullptr},
    {19, "n2      :", kNumber, &StatAp::n2, nullptr},
    {20, SIGMA "       :", kNumber, &StatAp::sigma1, nullptr},
    {21, SIGMA "1      :", kNumber, &StatAp::sigma1, nullptr},
    {22, SIGMA "2      :", kNumber, &StatAp::sigma2, nullptr},
    {23, XBAR "       :", kNumber, &StatAp::mean1, nullptr},
    {24, XBAR "1      :", kNumber, &StatAp::mean1, nullptr},
    {25, XBAR "2      :", kNumber, &StatAp::mean2, nullptr},
    {26, "Freq    :", kFreq1, nullptr, nullptr},
    {40, "Freq(1) :", kFreq1, nullptr, nullptr},
    {41, "Freq(2) :", kFreq2, nullptr, nullptr},
    {27, "Factor A:", kFactorA, nullptr, nullptr},
    {30, "Factor A:", kFactorA, nullptr, nullptr},
    {31, "Factor B:", kFactorB, nullptr, nullptr},
    {28, "Dependnt:", kDependent, nullptr, nullptr},
    {29, "How Many:", kHowMany, nullptr, nullptr},
    {33, "Interact:", kLabel, nullptr, nullptr},
    {34, SIGMA "1      :", kCond, nullptr, SIGMA "2"},
    {35, "List    :", kList1, nullptr, nullptr},
    {36, "List(1) :", kList1, nullptr, nullptr},
    {38, "XList   :", kList1, nullptr, nullptr},
    {37, "List(2) :", kList2, nullptr, nullptr},
    {39, "YList   :", kList2, nullptr, nullptr},
    {43, "x" SIGMA SUBN SUBM1 "    :", kNumber, &StatAp::sx1, nullptr},
    {44, "x1" SIGMA SUBN SUBM1 "   :", kNumber, &StatAp::sx1, nullptr},
    {45, "x2" SIGMA SUBN SUBM1 "   :", kNumber, &StatAp::sx2, nullptr},
    {49, "Observed:", kObserved, nullptr, nullptr},
    {50, "Expected:", kExpected, nullptr, nullptr},
    {51, "\xE6\x41 & \xE6\x50   :", kCond, nullptr, "0"},
    {53, MU "0      :", kNumber, &StatAp::mu0, nullptr},
    {54, MU "1      :", kNumber, &StatAp::mu, nullptr},
    {55, MU "       :", kNumber, &StatAp::mu, nullptr},
    {57, "Prop    :", kCond, nullptr, "p0"},
    {58, "p1      :", kCond, nullptr, "p2"},
    {59, MU "       :", kCond, nullptr, MU "0"},
    {60, MU "1      :", kCond, nullptr, MU "2"},
    {61, "Save Res:", kSaveRes, nullptr, nullptr},
    {65, "Save Res:", kSaveRes22, nullptr, nullptr},
    {62, "Execute", kExec, nullptr, nullptr},
    {63, "Execute", kExecNoGraph, nullptr, nullptr},
    {64, "Tail    :", kTail, nullptr, nullptr},
};

// Searches linearly in table order and returns null for an unknown id. Callers treat that as an
// empty row without keys.
const Param *Find(u32 id) {
  for (const Param &p : StatParamTable)
    if (p.id == id) return &p;
  return nullptr;
}

// The F-key page slot used for the whole screen, pushed as its own level in StatParamScreen.
constexpr i32 kMenu = 0;
constexpr FkeyItem kBlank{0, kFkeyBlank, 0};
constexpr FkeyItem Code(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }

// F-key values of the rows.
enum : u32 {
  // The page items carry these values as key codes. StatParamScreen matches them only after its
  // first switch on navigation keys, so a value equal to one of those key codes would be taken by
  // that switch instead. Numbering starts at 1, with gaps before kFPooledOn and kFFreqOne.
  kFList = 1, kFVariable, kFNotEqual, kFLess, kFGreater, kFChooseList, kFPooledOn = 9, kFPooledOff,
  kFDependent, kFOne, kFTwo, kFNone, kFSaveList, kFCalc, kFDraw, kFFreqOne = 19, kFFreqList, kFFreq2One,
  kFFreq2List, kFObserved, kFMatEdit, kFExpected, kFLeft, kFRight, kFCentral, kFSaveList22,
};

// All six slots are blanked first, so a kind with fewer keys keeps nothing from the previous page.
// Execute puts CALC on the first key and Draw on the sixth.
void PageOf(Kind kind, FkeyItem page[6]) {
  for (int i = 0; i < 6; ++i) page[i] = kBlank;
  switch (kind) {
    case kData: page[0] = Code(kIconListParam, kFList), page[1] = Code(kIconVar, kFVariable); break;
    case kCond: page[0] = Code(kIconNotEqualCond, kFNotEqual), page[1] = Code(kIconLessTail, kFLess),
    page[2] = Code(kIconGreaterTail, kFGreater); break;
    case kList1: case kList2: case kFactorA: case kFactorB: page[0] = Code(kIconLISTOptn, kFChooseList); break;
    case kPooled: page[0] = Code(kIconOn, kFPooledOn), page[1] = Code(kIconOff, kFPooledOff); break;
    case kDependent: page[0] = Code(kIconLISTOptn, kFDependent); break;
    case kHowMany: page[0] = Code(kIcon1, kFOne), page[1] = Code(kIcon2Samples, kFTwo); break;
    case kSaveRes: page[0] = Code(kIconNone, kFNone), page[1] = Code(kIconLISTOptn, kFSaveList); break;
    case kSaveRes22: page[0] = Code(kIconNone, kFNone), page[1] = Code(kIconLISTOptn, kFSaveList22); break;
    case kExec: page[0] = Code(kIconCALCOptn, kFCalc), page[5] = Code(kIconDraw, kFDraw); break;
    case kExecNoGraph: page[0] = Code(kIconCALCOptn, kFCalc); break;
    case kFreq1: page[0] = Code(kIcon1, kFFreqOne), page[1] = Code(kIconLISTOptn, kFFreqList); break;
    case kFreq2: page[0] = Code(kIcon1, kFFreq2One), page[1] = Code(kIconLISTOptn, kFFreq2List); break;
    case kObserved: page[0] = Code(kIconMat, kFObserved), page[1] = Code(kIconMATEditor, kFMatEdit); break;
    case kExpected: page[0] = Code(kIconMat, kFExpected), page[1] = Code(kIconMATEditor, kFMatEdit); break;
    case kTail: page[0] = Code(kIconLEFT, kFLeft), page[1] = Code(kIconRIGHT, kFRight),
    page[2] = Code(kIconCNTR, kFCentral); break;
    default: break;
  }
}

// Null-tolerant. Every table row of these two kinds has a field, which the edit lambda in
// StatParamScreen relies on.
bool IsNumber(const Param *p) { return p && (p->kind == kNumber || p->kind == kLevel); }

// Resets a cond outside -1..1 to 0 in ap itself. A cond of 1 shows '<' and -1 shows '>', matching
// what kFLess and kFGreater store.
const char *Sign(StatAp *ap) {
  if (ap->cond < -1 || ap->cond > 1) ap->cond = 0;
  return ap->cond == 0 ? "\x11" : ap->cond == 1 ? "<" : ">";
}

// For example, 3 gives List3; the number is not range-checked here.
void ListText(i16 n, char *out, u32 size) { std::snprintf(out, size, "List%d", n); }

// The value is built into v and then printed after the label. Freq and Save Res show 1 and None
// for a stored 0. A matrix number n shows as the character 64 + n, so 1 is Mat A.
void RowText(const Param *p, StatAp *ap, char *out, u32 size) {
  char v[40] = "";
  switch (p->kind) {
    case kNumber:
    case kLevel: {
      Value x{};
      x.re = ap->*(p->field);
      NumFormatCell10(&x, v);
      break;
    }
    case kData: std::snprintf(v, sizeof v, "%s", ap->data == 1 ? "List" : "Variable"); break;
    case kPooled: std::snprintf(v, sizeof v, "%s", ap->pooled == 1 ? "On" : "Off"); break;
    case kFreq1:
    case kFreq2: {
      const i16 f = p->kind == kFreq1 ? ap->freq1 : ap->freq2;
      if (f) ListText(f, v, sizeof v);
      else std::snprintf(v, sizeof v, "1");
      break;
    }
    case kFactorA: ListText(ap->factorA, v, sizeof v); break;
    case kFactorB: ListText(ap->factorB, v, sizeof v); break;
    case kDependent: ListText(ap->dependent, v, sizeof v); break;
    case kList1: ListText(ap->list1, v, sizeof v); break;
    case kList2: ListText(ap->list2, v, sizeof v); break;
    case kHowMany: std::snprintf(v, sizeof v, "%d", ap->howMany); break;
    case kCond: std::snprintf(v, sizeof v, "%s%s", Sign(ap), p->after); break;
    case kObserved: std::snprintf(v, sizeof v, "Mat %c", 64 + ap->observed); break;
    case kExpected: std::snprintf(v, sizeof v, "Mat %c", 64 + ap->expected); break;
    case kSaveRes:
    case kSaveRes22:
      if (ap->saveRes) ListText(ap->saveRes, v, sizeof v);
      else std::snprintf(v, sizeof v, "None");
      break;
    case kTail: std::snprintf(v, sizeof v, "%s", ap->tail < 0 ? "Left" : ap->tail > 0 ? "Right" : "Central"); break;
    default: break;
  }
  std::snprintf(out, size, "%s%s", p->label, v);
}

void Draw(i32 first, i32 cursor, StatAp *ap, const u32 *desc) {
  LcdClearVram();
  StatShowTitle(static_cast<u32>(ap->command));
  const i32 count = ap->rows;
  for (i32 r = 0; r < 6; ++r) {
    const i32 row = first + r, y = r + 2;
    const bool rev = row == cursor;
    char text[128] = "";
    if (row <= count)
      if (const Param *p = Find(desc[row - 1])) RowText(p, ap, text, sizeof text);
    TextLocate(1, y);
    if (rev) TextPrintFieldRev(text, 20);
    else TextPrintField(text, 20);
    const char *arrow = " ";
    if (r == 0 && first > 1) arrow = kTextArrowUp;
    if (r == 5 && first + 6 <= count) arrow = kTextArrowDown;
    TextLocate(21, y);
    if (rev) TextPutCharRev(arrow);
    else TextPutChar(arrow);
  }
}

// Wraps at both ends and keeps the cursor within the six shown rows. With count 10, first 1 and
// cursor 6, moving down gives cursor 7 and first 2. Moving up from row 1 gives cursor 10 and first
// 5.
void MoveCursor(i32 *first, i32 *cursor, i32 count, bool down) {
  if (down) {
    if (*cursor >= count) {
      *cursor = 1;
      *first = 1;
      return;
    }
    ++*cursor;
    if (*cursor > *first + 5) *first = *cursor - 5;
  } else {
    if (*cursor <= 1) {
      *cursor = count;
      *first = count > 6 ? count - 5 : 1;
      return;
    }
    --*cursor;
    if (*cursor < *first) *first = *cursor;
  }
}

// Chooses a list into *word: nothing changes when the pop-up is left.
void ChooseList(i16 *word, i32 max) {
  i32 n = 0;
  if (StatSelectListPopup(&n, max) == 0) *word = static_cast<i16>(n);
}

// Same rule as ChooseList, for a matrix number from 1 to 26 taken from StatSelectMatPopup.
void ChooseMat(i16 *word) {
  i32 n = 0;
  if (StatSelectMatPopup(&n) == 0) *word = static_cast<i16>(n);
}

}  // namespace

// Stores only when the id has a field, but every call clears resultValid and saves the settings. A
// fieldless id therefore still discards the last result.
void StatStoreParam(StatAp *ap, u32 paramId, const BcdReal *value) {
  const Param *p = Find(paramId);
  if (p && p->field) RealNormalize(value, &(ap->*(p->field)));
  ap->resultValid = 0;
  StatSaveSettings(ap);
}

// Runs the number editor on the cursor's screen line, cursor - first + 2 as in Draw. A nonzero
// editor return is passed on, with the old value put back only on the C-Level row; the caller
// treats -1 as QUIT. On success, the value is stored and the cursor moves one row down.
i32 StatEditParamNumber(u32 typed, u32 firstKey, i32 *first, i32 *cursor, BcdReal *value, const char *label,
                        u32 paramId, StatAp *ap, u32 levelRow) {
  const BcdReal old = *value;
  u32 key = firstKey;
  for (;;) {
    const i32 r = EditReadNumber(typed, &key, *cursor - *first + 2, value, label);
    if (r != 0) {
      if (levelRow) *value = old;
      return r;
    }
    if (levelRow) {
      // A C-Level of 1 up to 100 is read as a percentage.
      const R v = *value;
      // For example, 95 becomes 0.95.
      if (Ge(v, One()).Holds() && Lt(v, Int(100)).Holds()) {
        *value = Div(v, Int(100));
      } else if (!(Ge(v, Zero()).Holds() && Lt(v, One()).Holds())) {
        ErrBox(kErrMa);
        typed = 0;
        key = kKeyRight;
        continue;
      }
    }
    StatStoreParam(ap, paramId, value);
    MoveCursor(first, cursor, ap->rows, true);
    return 0;
  }
}

i32 StatSelectListPopup(i32 *out, i32 max) {
  char text[40];
  PopupOpenFramed(4);
  MsgTextPlain(kMsgSelectListNo, text, sizeof text);
  TextLocate(1, 3);
  TextPrint(text);
  MsgTextPlain(kMsgSelectListNoLine2, text, sizeof text);
  TextLocate(1, 4);
  TextPrint(text);
  std::snprintf(text, sizeof text, "  List[1~%d]:%s", static_cast<int>(max), max < 10 ? " " : "");
  TextLocate(3, 5);
  TextPrint(text);
  const i32 r = TextInputNumber(out, 17, 5, 1, max);
  PopupCloseKind5();
  return r;
}

// Reads one matrix letter, redrawing it after each key. A-Z character keys and the codes listed in
// kAlpha set the letter; other character keys leave it unchanged. kKeyXThetaT gives A, and AC and
// DEL clear it. EXE with a letter returns 0 and stores 1 to 26 (A is 1). EXIT returns -2, QUIT
// returns -1, and other keys are ignored.
i32 StatReadMatLetter(i32 *out, i32 column, i32 row) {
  static const struct {
    u16 key;
    char letter;
  } kAlpha[] = {{48, 'Z'}, {49, 'U'},  {50, 'V'},  {51, 'W'},  {52, 'P'},  {53, 'Q'},  {54, 'R'},  {55, 'M'},
                {56, 'N'}, {57, 'O'},  {169, 'S'}, {185, 'T'}, {137, 'X'}, {153, 'Y'}, {149, 'B'}, {133, 'C'},
                {129, 'D'}, {130, 'E'}, {131, 'F'}, {139, 'H'}, {14, 'L'},  {40, 'I'},  {41, 'J'},  {44, 'K'},
                {187, 'G'}};
  char letter = 0;
  for (;;) {
    TextLocate(column, row);
    const char shown[2] = {letter ? letter : ' ', 0};
    TextPrint(shown);
    u32 key = 0;
    const u32 isChar = KeyGetKey(&key);
    if (isChar) {
      if (key >= 'A' && key <= 'Z') letter = static_cast<char>(key);
      for (const auto &a : kAlpha)
        if (a.key == key) letter = a.letter;
      continue;
    }
    if (key == kKeyXThetaT) letter = 'A';
    if (key == kKeyAc || key == kKeyDel) letter = 0;
    if (key == kKeyExe && letter) {
      *out = letter - 'A' + 1;
      return 0;
    }
    if (key == kKeyExit) return -2;
    if (key == kKeyQuit) return -1;
  }
}

i32 StatSelectMatPopup(i32 *out) {
  char text[40];
  PopupOpenFramed(4);
  MsgTextPlain(kMsgSelectMatName, text, sizeof text);
  TextLocate(1, 3);
  TextPrint(text);
  MsgTextPlain(kMsgSelectMatNameLine2, text, sizeof text);
  TextLocate(1, 4);
  TextPrint(text);
  TextLocate(3, 5);
  TextPrint("    Mat[A~Z]:");
  const i32 r = StatReadMatLetter(out, 17, 5);
  PopupCloseKind5();
  return r;
}

// Loops until result is set: 1 after Data or How Many changes, 2 on QUIT (including from the
// editor), 3 on EXIT, 4 on EXE or CALC, 5 on DRAW, 6 on the graph-table key. The menu mask, F-key
// groups and pages are saved first and restored in reverse after the loop.
i32 StatParamScreen(i32 *first, i32 *cursor, StatAp *ap, const u32 *desc) {
  // The caller's menu keys, and SHIFT's row of graph tools for V-WIN; the
  // list editor's function-memory keys have no line to act on here.
  const u16 mask = KeyGetMenuMask();
  KeyRemoveMenuMask(kMaskShiftGroup);
  u16 groups[6];
  FkeySaveGroups(groups);
  FkeyBuildShiftGroup(2);
  FkeyBuildOptGroup(0);
  const FkeyItem *saved[1];
  FkeySavePages(kMenu, kMenu, saved);
  // A menu level of our own on top of the caller's, taken off on return.
  FkeyPushLevel(kMenu);
  const i32 count = ap->rows;
  // first and cursor come from the caller and are clamped so that the cursor row is one of the six
  // shown.
  if (*cursor < 1 || *cursor > count) *cursor = 1;
  if (*first < 1 || *first > *cursor) *first = 1;
  if (*cursor > *first + 5) *first = *cursor - 5;
  i32 result = 0;
  FkeyItem page[6];
  i32 pageKind = -1;
  while (result == 0) {
    const Param *p = Find(desc[*cursor - 1]);
    // The row's own keys; a row of another kind closes a menu left open.
    const Kind kind = p ? p->kind : kLabel;
    // The page is rebuilt only when the row kind changes, not on every key.
    if (kind != pageKind) {
      PageOf(kind, page);
      FkeySetPage(kMenu, page);
      FkeyBackToLevelRoot();
      pageKind = kind;
    }
    KeyForgetDrawnRow();
    Draw(*first, *cursor, ap, desc);
    u32 key = 0;
    const u32 isChar = KeyGetKey(&key);
    const u32 id = p ? p->id : 0;
    // Reads the field through p; the lambda is only called after IsNumber(p) has held, so p and
    // its field are set.
    auto edit = [&](u32 typed, u32 firstKey) {
      BcdReal v = ap->*(p->field);
      if (StatEditParamNumber(typed, firstKey, first, cursor, &v, p->label, id, ap, p->kind == kLevel) == -1)
        result = 2;
    };
    // On a number row, a typed character starts the editor with that character; on other rows
    // characters are ignored.
    if (isChar) {
      if (IsNumber(p)) edit(1, key);
      continue;
    }
    switch (key) {
      case kKeyExit: result = 3; continue;
      case kKeyExe: result = 4; continue;
      case kKeyQuit: result = 2; continue;
      case kKeyGraphTable: result = 6; continue;
      case kKeyUp: MoveCursor(first, cursor, count, false); continue;
      case kKeyDown: MoveCursor(first, cursor, count, true); continue;
      // RIGHT opens the editor on the current value without a first character.
      case kKeyRight: if (IsNumber(p)) edit(0, kKeyRight); continue;
      // Types the setup's graph variable character as the editor's first key.
      case kKeyXThetaT: if (IsNumber(p)) edit(1, SetupGraphVarChar()); continue;
      case kKeyVWindow: GraphOpenVwinScreen(); continue;
      case kKeySetup: {
        u32 changed = 0;
        SetupScreen("@STAT", &changed);
        continue;
      }
      default: break;
    }
    // F-key codes need a row, so a row without a table entry gets no action from them.
    if (!p) continue;
    switch (key) {
      case kFList: ap->data = 1; result = 1; break;
      case kFVariable: ap->data = 0; result = 1; break;
      case kFNotEqual: ap->cond = 0; break;
      case kFLess: ap->cond = 1; break;
      case kFGreater: ap->cond = -1; break;
      case kFChooseList:
        ChooseList(p->kind == kList1 ? &ap->list1 : p->kind == kList2 ? &ap->list2
                   : p->kind == kFactorA ? &ap->factorA : &ap->factorB, 26);
        break;
      case kFPooledOn: ap->pooled = 1; break;
      case kFPooledOff: ap->pooled = 0; break;
      case kFDependent: ChooseList(&ap->dependent, 26); break;
      case kFOne: ap->howMany = 1; result = 1; break;
      case kFTwo: ap->howMany = 2; result = 1; break;
      case kFNone: ap->saveRes = 0; break;
      case kFSaveList: ChooseList(&ap->saveRes, 26); break;
      case kFSaveList22: ChooseList(&ap->saveRes, 22); break;
      case kFCalc: result = 4; break;
      case kFDraw: result = 5; break;
      case kFFreqOne: ap->freq1 = 0; break;
      case kFFreqList: ChooseList(&ap->freq1, 26); break;
      case kFFreq2One: ap->freq2 = 0; break;
      case kFFreq2List: ChooseList(&ap->freq2, 26); break;
      case kFObserved: ChooseMat(&ap->observed); break;
      case kFExpected: ChooseMat(&ap->expected); break;
      case kFMatEdit: MatEditMain(); break;
      case kFLeft: ap->tail = -1; break;
      case kFRight: ap->tail = 1; break;
      case kFCentral: ap->tail = 0; break;
      // Any other key leaves the settings untouched and skips the save below.
      default: continue;
    }
    // CALC and DRAW leave the loop at once without clearing resultValid or saving. Every other
    // handled key clears it and saves, including those that set result 1.
    if (result == 4 || result == 5) break;
    ap->resultValid = 0;
    StatSaveSettings(ap);
  }
  // Undoes the setup in reverse order before returning the result.
  FkeyPopLevel();
  FkeyRestorePages(kMenu, kMenu, saved);
  FkeyRestoreGroups(groups);
  KeyForgetDrawnRow();
  KeySetMenuMask(mask);
  return result;
}
