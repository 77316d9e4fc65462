// The SET UP screen: the table of settings with the choices on their
// function keys, each application's list of them, and the screen's key
// loop with its number pop-ups.
#include "ui/setup_screen.h"

#include <cstdio>
#include <cstring>

#include "memory/str.h"
#include "ui/fkey.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/text.h"

namespace {

// What a function-key choice does.
enum ChoiceAct : u8 {
  kSet,        // the item takes the value
  kAsk,        // the item takes a number asked for in a pop-up
  kAskFix,     // Fix with digits asked for
  kAskSci,     // Sci with digits asked for
  kNormFlip,   // Norm 1 <-> Norm 2 (Norm 1 from Fix or Sci)
  kEngFlip,    // engineering notation on <-> off
};

// A number a choice asks for: the pop-up's prompt and the accepted range.
struct Ask {
  const char *prompt;
  u8 low;
  u8 high;
};

constexpr Ask kAskPict = {"Pict[1~20]:", 1, 20};
constexpr Ask kAskList = {"List[1~26]:", 1, 26};
constexpr Ask kAskFile = {"File[1~6]:", 1, 6};
constexpr Ask kAskFixDigits = {"Fix[0~9]:", 0, 9};
constexpr Ask kAskSciDigits = {"Sci[0~9]:", 0, 9};

// One function key of a row: its icon, what it does, the value it sets (the
// lowest value for kAsk) and the text the row shows for that value; a value
// asked for shows as the text followed by the number.
struct Choice {
  i16 icon;
  ChoiceAct act;
  u8 value;
  const char *text;
  const Ask *ask;
};

struct Row {
  const char *name;
  u8 item;
  const Choice *choices;
  u8 count;
};

constexpr Choice kInputChoices[] = {{407, kSet, kInputMath, "Math", nullptr},
                                    {664, kSet, kInputLinear, "Linear", nullptr}};
constexpr Choice kModeChoices[] = {
    {352, kSet, kModeComp, "Comp", nullptr}, {353, kSet, kModeDec, "Dec", nullptr},
    {354, kSet, kModeHex, "Hex", nullptr},   {355, kSet, kModeBin, "Bin", nullptr},
    {356, kSet, kModeOct, "Oct", nullptr}};
constexpr Choice kFracChoices[] = {{408, kSet, kFracImproper, "d/c", nullptr},
                                   {409, kSet, kFracMixed, "ab/c", nullptr}};
constexpr Choice kAngleChoices[] = {
    {359, kSet, kAngleDeg, "Deg", nullptr}, {360, kSet, kAngleRad, "Rad", nullptr}, {361, kSet, kAngleGra, "Gra", nullptr}};
constexpr Choice kComplexChoices[] = {{277, kSet, kComplexReal, "Real", nullptr},
                                      {278, kSet, kComplexRect, "a+bi", nullptr},
                                      {279, kSet, kComplexPolar, "r\x7F\x54\xCE", nullptr}};
constexpr Choice kDisplayChoices[] = {{372, kAskFix, 0, "Fix", &kAskFixDigits},
                                      {373, kAskSci, 0, "Sci", &kAskSciDigits},
                                      {374, kNormFlip, 0, "Norm", nullptr},
                                      {375, kEngFlip, 0, "Eng", nullptr}};
constexpr Choice kPaymentChoices[] = {{815, kSet, 0, "Bgn", nullptr}, {816, kSet, 1, "End", nullptr}};
constexpr Choice kDateModeChoices[] = {{817, kSet, 0, "365", nullptr}, {818, kSet, 1, "360", nullptr}};
// On is 0 for every switch of SET UP.
constexpr Choice kOnOffChoices[] = {{17, kSet, 0, "On", nullptr}, {18, kSet, 1, "Off", nullptr}};
constexpr Choice kDynaTypeChoices[] = {{386, kSet, 0, "Cnt", nullptr},   // runs until a key stops it
                                       {387, kSet, 1, "Stop", nullptr}};  // ten cycles
constexpr Choice kDrawTypeChoices[] = {{357, kSet, 0, "Con", nullptr}, {358, kSet, 1, "Plot", nullptr}};
constexpr Choice kDrawSpeedChoices[] = {{374, kSet, 0, "Norm", nullptr}, {137, kSet, 1, "High", nullptr}};
constexpr Choice kBackgroundChoices[] = {{494, kSet, 0, "None", nullptr}, {495, kAsk, 1, "Pict", &kAskPict}};
// GRAPH's two-graph screens: graph beside graph, graph to table, table
// beside graph (as the graph screen's table leaves it), or one screen.
constexpr Choice kDualScreenChoices[] = {{384, kSet, 0, "G+G", nullptr},
                                         {385, kSet, 1, "GtoT", nullptr},
                                         {705, kSet, 2, "T+G", nullptr},
                                         {422, kSet, 3, "Off", nullptr}};
// TABLE's and RECUR's: the table beside its graph, or the table alone.
constexpr Choice kTableDualChoices[] = {{705, kSet, 0, "T+G", nullptr}, {422, kSet, 1, "Off", nullptr}};
// The x values of a table: the range of Table Setting, or a list's elements.
constexpr Choice kVariableChoices[] = {{500, kSet, 0, "Range", nullptr}, {769, kAsk, 1, "List", &kAskList}};
// The sketch line styles: normal, thick, broken, dotted.
constexpr Choice kSketchLineChoices[] = {{977, kSet, 0, "Normal", nullptr},
                                         {978, kSet, 1, "Thick", nullptr},
                                         {979, kSet, 2, "Broken", nullptr},
                                         {982, kSet, 3, "Dot", nullptr}};
constexpr Choice kStatWindChoices[] = {{492, kSet, 0, "Auto", nullptr}, {493, kSet, 1, "Manual", nullptr}};
constexpr Choice kResidListChoices[] = {{494, kSet, 0, "None", nullptr}, {769, kAsk, 1, "List", &kAskList}};
constexpr Choice kListFileChoices[] = {{947, kAsk, 1, "File", &kAskFile}};
constexpr Choice kShowCellChoices[] = {{973, kSet, 0, "Formula", nullptr}, {974, kSet, 1, "Value", nullptr}};
// Where the cursor goes after a cell is stored.
constexpr Choice kMoveChoices[] = {{976, kSet, 0, "Lower", nullptr}, {975, kSet, 1, "Right", nullptr}};

#define ROW(name, item, choices) \
  Row { name, item, choices, static_cast<u8>(sizeof choices / sizeof choices[0]) }

// Every item the screen sets, with the choices on its function keys.
constexpr Row kInputModeRow = ROW("Input Mode", kSetupInputMode, kInputChoices);
constexpr Row kModeRow = ROW("Mode", kSetupMode, kModeChoices);
constexpr Row kFracResultRow = ROW("Frac Result", kSetupFracResult, kFracChoices);
constexpr Row kAngleRow = ROW("Angle", kSetupAngle, kAngleChoices);
constexpr Row kComplexModeRow = ROW("Complex Mode", kSetupComplexMode, kComplexChoices);
constexpr Row kDisplayRow = ROW("Display", kSetupDisplay, kDisplayChoices);
constexpr Row kPaymentRow = ROW("Payment", kSetupPayment, kPaymentChoices);
constexpr Row kDateModeRow = ROW("Date Mode", kSetupDateMode, kDateModeChoices);
constexpr Row kDynamicTypeRow = ROW("Dynamic Type", kSetupDynamicType, kDynaTypeChoices);
constexpr Row kLocusRow = ROW("Locus", kSetupLocus, kOnOffChoices);
constexpr Row kDrawSpeedRow = ROW("Y=Draw Speed", kSetupDrawSpeed, kDrawSpeedChoices);
constexpr Row kDrawTypeRow = ROW("Draw Type", kSetupDrawType, kDrawTypeChoices);
constexpr Row kGraphFuncRow = ROW("Graph Func", kSetupGraphFunc, kOnOffChoices);
constexpr Row kBackgroundRow = ROW("Background", kSetupBackground, kBackgroundChoices);
constexpr Row kGridRow = ROW("Grid", kSetupGrid, kOnOffChoices);
constexpr Row kAxesRow = ROW("Axes", kSetupAxes, kOnOffChoices);
constexpr Row kLabelRow = ROW("Label", kSetupLabel, kOnOffChoices);
constexpr Row kDualScreenRow = ROW("Dual Screen", kSetupDualScreen, kDualScreenChoices);
constexpr Row kTableDualRow = ROW("Dual Screen", kSetupTableDual, kTableDualChoices);
constexpr Row kSimulGraphRow = ROW("Simul Graph", kSetupSimulGraph, kOnOffChoices);
constexpr Row kDerivativeRow = ROW("Derivative", kSetupDerivative, kOnOffChoices);
constexpr Row kSketchLineRow = ROW("Sketch Line", kSetupSketchLine, kSketchLineChoices);
constexpr Row kCoordRow = ROW("Coord", kSetupCoord, kOnOffChoices);
constexpr Row kVariableRow = ROW("Variable", kSetupVariable, kVariableChoices);
constexpr Row kSumDisplayRow = ROW("\xE5\x51 Display", kSetupSumDisplay, kOnOffChoices);
constexpr Row kSlopeRow = ROW("Slope", kSetupSlope, kOnOffChoices);
constexpr Row kStatWindRow = ROW("Stat Wind", kSetupStatWind, kStatWindChoices);
constexpr Row kResidListRow = ROW("Resid List", kSetupResidList, kResidListChoices);
constexpr Row kListFileRow = ROW("List File", kSetupListFile, kListFileChoices);
constexpr Row kSubNameRow = ROW("Sub Name", kSetupSubName, kOnOffChoices);
constexpr Row kAutoCalcRow = ROW("Auto Calc", kSetupAutoCalc, kOnOffChoices);
constexpr Row kShowCellRow = ROW("Show Cell", kSetupShowCell, kShowCellChoices);
constexpr Row kMoveRow = ROW("Move", kSetupMove, kMoveChoices);
#undef ROW

// Each application's list: the settings its screens and calculations read,
// in the order the screen shows them: those that change what is computed or
// how the application works first, then the read-outs, then what decorates
// a graph, and the number format last.
// RUN-MAT's lines and programs also draw graphs, and its graph screen opens
// this list too: the settings those graphs and their read-outs follow are
// here with the calculation's own.
constexpr const Row *kRunMatRows[] = {
    &kInputModeRow, &kModeRow, &kFracResultRow, &kAngleRow, &kComplexModeRow,
    &kDrawTypeRow, &kSimulGraphRow,
    &kDerivativeRow, &kGraphFuncRow, &kCoordRow,
    &kSketchLineRow, &kBackgroundRow, &kGridRow, &kAxesRow, &kLabelRow,
    &kDisplayRow};
// The matrix editor's: how its elements are calculated and shown.
constexpr const Row *kMatRows[] = {&kInputModeRow, &kModeRow,        &kFracResultRow,
                                   &kAngleRow,     &kComplexModeRow, &kDisplayRow};
// An e-activity's calculation lines, shown in natural display and never in
// Base-N, compute and draw as RUN-MAT's do (its strips have SET UP lists of
// their own).
constexpr const Row *kEactRows[] = {
    &kFracResultRow, &kAngleRow, &kComplexModeRow,
    &kDrawTypeRow, &kSimulGraphRow,
    &kDerivativeRow, &kGraphFuncRow, &kCoordRow,
    &kSketchLineRow, &kBackgroundRow, &kGridRow, &kAxesRow, &kLabelRow,
    &kDisplayRow};
constexpr const Row *kEquaRows[] = {&kInputModeRow, &kAngleRow, &kComplexModeRow, &kDisplayRow};
constexpr const Row *kProgRows[] = {&kModeRow, &kAngleRow, &kComplexModeRow, &kDisplayRow};
constexpr const Row *kFinanceRows[] = {&kPaymentRow, &kDateModeRow, &kLabelRow, &kDisplayRow};
constexpr const Row *kGraphRows[] = {
    &kAngleRow, &kComplexModeRow, &kDrawTypeRow, &kSimulGraphRow, &kDualScreenRow,  // what is drawn, and how
    &kDerivativeRow, &kGraphFuncRow, &kCoordRow,                                     // read-outs
    &kSketchLineRow, &kBackgroundRow, &kGridRow, &kAxesRow, &kLabelRow,              // decoration
    &kDisplayRow};
constexpr const Row *kTableRows[] = {
    &kAngleRow, &kVariableRow, &kTableDualRow,
    &kDerivativeRow, &kGraphFuncRow, &kCoordRow,
    &kBackgroundRow, &kGridRow, &kAxesRow, &kLabelRow,
    &kDisplayRow};
constexpr const Row *kDynaRows[] = {
    &kDynamicTypeRow, &kLocusRow, &kDrawSpeedRow, &kDrawTypeRow, &kGraphFuncRow, &kAngleRow, &kComplexModeRow,
    &kBackgroundRow, &kGridRow, &kAxesRow, &kLabelRow,
    &kDisplayRow};
constexpr const Row *kRecurRows[] = {
    &kAngleRow, &kSumDisplayRow, &kTableDualRow,
    &kGraphFuncRow, &kCoordRow,
    &kBackgroundRow, &kGridRow, &kAxesRow, &kLabelRow,
    &kDisplayRow};
constexpr const Row *kConicsRows[] = {
    &kAngleRow,
    &kSlopeRow, &kGraphFuncRow, &kCoordRow,
    &kBackgroundRow, &kGridRow, &kAxesRow, &kLabelRow,
    &kDisplayRow};
constexpr const Row *kStatRows[] = {
    &kAngleRow, &kComplexModeRow, &kStatWindRow, &kResidListRow, &kListFileRow,
    &kSubNameRow, &kGraphFuncRow, &kCoordRow,
    &kBackgroundRow, &kGridRow, &kAxesRow, &kLabelRow,
    &kDisplayRow};
constexpr const Row *kSheetRows[] = {
    &kAutoCalcRow, &kShowCellRow, &kMoveRow, &kAngleRow, &kStatWindRow, &kResidListRow,
    &kGraphFuncRow, &kCoordRow,
    &kBackgroundRow, &kGridRow, &kAxesRow, &kLabelRow,
    &kDisplayRow};
// Every item the screen knows, for the service mode's check of the screen.
constexpr const Row *kAllRows[] = {
    &kInputModeRow, &kModeRow, &kFracResultRow, &kAngleRow, &kComplexModeRow, &kPaymentRow, &kDateModeRow,
    &kDynamicTypeRow, &kLocusRow, &kDrawSpeedRow, &kDrawTypeRow, &kSimulGraphRow, &kDualScreenRow, &kTableDualRow,
    &kVariableRow, &kSumDisplayRow, &kStatWindRow, &kResidListRow, &kListFileRow, &kAutoCalcRow, &kMoveRow,
    &kDerivativeRow, &kSlopeRow, &kGraphFuncRow, &kCoordRow, &kSubNameRow, &kShowCellRow,
    &kSketchLineRow, &kBackgroundRow, &kGridRow, &kAxesRow, &kLabelRow,
    &kDisplayRow};

struct AppRows {
  const char *app;
  const Row *const *rows;
  u32 count;
};

#define APP(name, rows) \
  AppRows { name, rows, sizeof rows / sizeof rows[0] }
// The lists by the application's folder name, as the application passes it.
// An e-activity's text strip ("@TEXT") holds text alone, which no setting
// changes: it has no list, and SET UP opens nothing there.
constexpr AppRows kApps[] = {
    APP("@RUNMAT", kRunMatRows), APP("@MAT", kMatRows),      APP("@EQUA", kEquaRows),     APP("@PROG", kProgRows),
    APP("@GRAPH", kGraphRows),   APP("@TABLE", kTableRows),  APP("@DYNA", kDynaRows),     APP("@RECUR", kRecurRows),
    APP("@CONICS", kConicsRows), APP("@STAT", kStatRows),    APP("@SSHEET", kSheetRows),  APP("@FINANCE", kFinanceRows),
    APP("@EACT", kEactRows),     APP("All", kAllRows),
};
#undef APP

// The function-key menu of the screen: an application menu id, saved and
// put back around the screen.
constexpr i32 kSetupMenu = 99;
constexpr i32 kNameEnd = 12;    // names in columns 1-12, ':' in 13, the value from 14
constexpr i32 kListRows = 7;

// The mask while the screen runs: no menu group, CLIP or catalog key.
constexpr u16 kSetupMask = kMaskOpt | kMaskVars | kMaskShiftVars | kMaskClip | kMaskShiftGroup |
                           kMaskAlphaGroup | kMaskCatalog;

// The text of a row's value: the choice that sets it, or the choice whose
// pop-up asks for it followed by the number; "" for a value no choice gives.
void ChoiceText(const Row &row, u8 value, char out[16]) {
  out[0] = 0;
  for (u8 i = 0; i < row.count; ++i) {
    const Choice &c = row.choices[i];
    if (c.act == kSet && c.value == value) {
      std::snprintf(out, 16, "%s", c.text);
      return;
    }
    if (c.act == kAsk && value >= c.ask->low && value <= c.ask->high) {
      std::snprintf(out, 16, "%s%u", c.text, value);
      return;
    }
  }
}

void DrawRow(const Row &row, i32 line, bool selected) {
  char value[16];
  SetupValueText(row.item, SetupGetItem(row.item), value);
  // The name padded to 12 characters (a two-byte character is one).
  const i32 chars = static_cast<i32>(StrCharCount(row.name));
  char text[40];
  std::snprintf(text, sizeof text, "%s%*s:%s", row.name, chars < kNameEnd ? kNameEnd - chars : 0, "", value);
  TextLocate(1, line);
  if (selected) {
    TextPrintFieldRev(text, kLcdColumns);
  } else {
    TextPrintField(text, kLcdColumns);
  }
}

void Draw(const AppRows &app, u32 top, u32 cursor) {
  LcdClearVram();
  for (u32 i = 0; i < kListRows && top + i < app.count; ++i)
    DrawRow(*app.rows[top + i], static_cast<i32>(i + 1), top + i == cursor);
}

// The function-key page of a row: its choices, then blanks.
void MakePage(const Row &row, FkeyItem page[6]) {
  for (u32 i = 0; i < 6; ++i) {
    if (i < row.count) {
      page[i] = FkeyItem{row.choices[i].icon, kFkeyKeyCode, kKeyF1 + i};
    } else {
      page[i] = FkeyItem{0, kFkeyBlank, 0};
    }
  }
}

// Asks for a number in the pop-up; a number outside the range is refused
// with the Argument box and asked for again. -1 when the pop-up was left.
i32 AskNumber(const Ask &ask) {
  PopupOpenFramed(1);
  const i32 row = PopupFirstRow(1);
  TextLocate(3, row);
  TextPrint(ask.prompt);
  i32 n = 0;
  const i32 r = TextInputNumber(&n, 3 + static_cast<i32>(std::strlen(ask.prompt)), row, ask.low, ask.high);
  PopupCloseKind5();
  return r == 0 ? n : -1;
}

// The new value of the row's item for a choice; false when nothing is to
// change (a number pop-up left).
bool Apply(const Row &row, const Choice &c, u8 *value) {
  const u8 old = SetupGetItem(row.item);
  switch (c.act) {
    case kSet:
      *value = c.value;
      return true;
    case kAsk: {
      const i32 n = AskNumber(*c.ask);
      if (n < 0) return false;
      *value = static_cast<u8>(n);
      return true;
    }
    case kAskFix:
    case kAskSci: {
      const i32 n = AskNumber(*c.ask);
      if (n < 0) return false;
      *value = static_cast<u8>((old & kDisplayEng) | (c.act == kAskFix ? kDisplayFix : kDisplaySci) | n);
      return true;
    }
    case kNormFlip: {
      const u8 form = (old & kDisplayFormMask) == kDisplayNorm1 ? kDisplayNorm2 : kDisplayNorm1;
      *value = static_cast<u8>((old & kDisplayEng) | form);
      return true;
    }
    case kEngFlip:
      *value = static_cast<u8>(old ^ kDisplayEng);
      return true;
  }
  return false;
}

}  // namespace

bool SetupMathInput() { return SetupGetItem(kSetupInputMode) != kInputLinear && SetupGetItem(kSetupMode) == kModeComp; }

bool SetupIsSetting(u8 item) {
  if (item == kSetupReplayBaseN) return true;
  for (const Row *row : kAllRows)
    if (row->item == item) return true;
  return false;
}

void SetupCopySettings(u8 *to, const u8 *from) {
  for (u8 item = 0; item < kSetupItemCount; ++item)
    if (SetupIsSetting(item)) to[item] = from[item];
}

const char *SetupValueText(u8 item, u8 value, char out[16]) {
  if (item == kSetupDisplay) {
    const char *eng = (value & kDisplayEng) ? "Eng" : "";
    const u8 digits = value & kDisplayDigitsMask;
    switch (value & kDisplayFormMask) {
      case kDisplayFix: std::snprintf(out, 16, "%sFix%u", eng, digits); break;
      case kDisplaySci: std::snprintf(out, 16, "%sSci%u", eng, digits); break;
      case kDisplayNorm2: std::snprintf(out, 16, "%sNorm2", eng); break;
      default: std::snprintf(out, 16, "%sNorm1", eng); break;
    }
    return out;
  }
  for (const AppRows &app : kApps) {
    for (u32 i = 0; i < app.count; ++i) {
      if (app.rows[i]->item != item) continue;
      ChoiceText(*app.rows[i], value, out);
      return out;
    }
  }
  return nullptr;
}

i32 SetupScreen(const char *app, u32 *changed) {
  if (changed) *changed = 0;
  const AppRows *rows = nullptr;
  for (const AppRows &a : kApps)
    if (app && std::strcmp(a.app, app) == 0) rows = &a;
  if (!rows) return 0;

  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(kSetupMask);
  const FkeyItem *saved_page = nullptr;
  FkeySavePages(kSetupMenu, kSetupMenu, &saved_page);
  TextCursorState cursor_state;
  TextGetCursor(&cursor_state);
  TextCursorOff();
  u32 entries = 0;
  FkeyStackEntries(&entries);
  FkeyItem page[6];
  FkeySetPage(kSetupMenu, page);
  FkeyPushLevel(kSetupMenu);

  u32 top = 0, cursor = 0;
  for (;;) {
    if (cursor < top) top = cursor;
    if (cursor >= top + kListRows) top = cursor - kListRows + 1;
    const Row &row = *rows->rows[cursor];
    MakePage(row, page);
    KeyForgetDrawnRow();
    Draw(*rows, top, cursor);
    u32 key = 0;
    if (KeyGetKey(&key)) continue;  // characters do nothing here
    if (key == kKeyExit || key == kKeyQuit || key == kKeyExe) break;
    if (key == kKeyUp) {
      if (cursor > 0) --cursor;
    } else if (key == kKeyDown) {
      if (cursor + 1 < rows->count) ++cursor;
    } else if (KeyIsFkey(key) && key - kKeyF1 < row.count) {
      u8 value = 0;
      if (Apply(row, row.choices[key - kKeyF1], &value) && value != SetupGetItem(row.item)) {
        SetupSetItem(row.item, value);
        if (changed) *changed = 1;
      }
    }
  }

  // A level over an empty stack has its mark at the bottom, which closing a
  // level keeps: the stack is emptied again instead.
  if (entries == 0) {
    FkeyClearStack();
  } else {
    FkeyPopLevel();
  }
  FkeyRestorePages(kSetupMenu, kSetupMenu, &saved_page);
  KeySetMenuMask(mask);
  KeyForgetDrawnRow();
  TextSetCursor(&cursor_state);
  return 0;
}
