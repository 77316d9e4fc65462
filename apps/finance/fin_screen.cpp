// The financial application's entry, its menu pages, and the list, input
// and result screens every sub-application runs through.
#include "apps/finance/fin_screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/fkey_icon_codes.h"
#include "data/msg_ids.h"
#include "graph/screen/vwin_screen.h"
#include "kernel/apps.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "number/numparse.h"
#include "number/numtext.h"
#include "number/realop.h"
#include "ui/edit.h"
#include "ui/errbox.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/msg.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/setup_screen.h"
#include "ui/sysvar.h"
#include "ui/text.h"

namespace {

// Function-key menus of the application's screens.
constexpr i32 kMenuPages = 20;
constexpr i32 kListMenu = 21;
constexpr i32 kInputMenu = 22;
constexpr i32 kResultMenu = 23;

// Menu-key masks: the menu pages leave the SHIFT group's keys to the key
// reader; the screens keep every group and the catalog off.
constexpr u16 kMenuMask = 199;
constexpr u16 kScreenMask = 231;

constexpr u32 kRows = 6;  // variable lines on rows 2-7

constexpr FkeyItem Blank{0, kFkeyBlank, 0};
constexpr FkeyItem Code(i16 icon, u32 code) { return {icon, kFkeyKeyCode, code}; }

const FkeyItem kPage1[6] = {Code(kIconSMPL, 1), Code(kIconCMDP, 2), Code(kIconCASH, 3), Code(kIconAMT, 4),
                            Code(kIconCNVT, 5), Code(kIconMore, 6)};
const FkeyItem kPage2[6] = {Code(kIconCOST, 1), Code(kIconDAYS, 2), Blank, Blank, Blank, Code(kIconMore, 6)};
const FkeyItem kBlankPage[6] = {Blank, Blank, Blank, Blank, Blank, Blank};

// Sets a page as the only level of the menu stack.
void UsePage(i32 id, const FkeyItem *page) {
  FkeySetPage(id, page);
  FkeyClearStack();
  FkeyPushLevel(static_cast<u32>(id));
  KeyForgetDrawnRow();
}

void RunSetup() {
  u32 changed = 0;
  SetupScreen("@FINANCE", &changed);
}

// ---- the list screen ----

u32 LineIndex(const FinScreenState *st) { return static_cast<u32>(st->row - 2 + st->top - 1); }

// The title row of every sub-application's screens (FinSimpleTitle,
// FinAmortTitle, FinCostTitle, FinDaysTitle): its message, then the SET UP
// item its suffix shows.
void TitleText(const FinSubApp &app, char *out, u32 size) {
  char msg[32];
  FinMessage(app.title_msg, msg, sizeof msg);
  const char *suffix = nullptr;
  if (app.title_suffix == kFinTitlePayment) {
    const u8 v = SetupGetItem(kSetupPayment);
    suffix = v == 0 ? "Bgn" : v == 1 ? "End" : "???";
  } else if (app.title_suffix == kFinTitleDateMode) {
    const u8 v = SetupGetItem(kSetupDateMode);
    suffix = v == 0 ? "365" : v == 1 ? "360" : "???";
  }
  if (suffix) {
    std::snprintf(out, size, "%s:%s", msg, suffix);
  } else {
    std::snprintf(out, size, "%s", msg);
  }
}

void ValueText(const BcdReal &r, char *out) {
  Value v{};
  v.re = r;
  NumToText(&v, out);
}

void LineText(const FinLine &line, const FinMem &mem, char *out, u32 size) {
  char value[kNumTextSize];
  switch (line.kind) {
    case kFinLineList:
      std::snprintf(value, sizeof value, "List %u", static_cast<unsigned>(mem.list));
      break;
    case kFinLineDate1:
      FinFormatDate(mem.d1, value);
      break;
    case kFinLineDate2:
      FinFormatDate(mem.d2, value);
      break;
    default: {
      BcdReal r;
      std::memcpy(&r, reinterpret_cast<const u8 *>(&mem) + line.offset, sizeof r);
      ValueText(r, value);
      break;
    }
  }
  std::snprintf(out, size, "%s%s", line.label, value);
}

// The list screen of every sub-application, drawn from its lines table
// (FinSimpleDraw, FinCmpdDraw, FinCashDraw, FinAmortDraw, FinCnvtDraw,
// FinCostDraw and FinDaysDraw are this on their sub-application).
void DrawList(const FinSubApp &app, const FinScreenState *st) {
  FinMem mem;
  const bool have = FinReadMem(&mem) == 0;
  LcdClearVram();
  char text[64];
  TitleText(app, text, sizeof text);
  FinPrintLine(1, 0, text);
  const bool arrows = app.count > kRows;
  for (u32 r = 0; r < kRows; ++r) {
    const u16 row = static_cast<u16>(r + 2);
    const u32 idx = st->top - 1 + r;
    if (idx >= app.count || !have) {
      FinPrintLine(row, 0, "");
      continue;
    }
    LineText(app.lines[idx], mem, text, sizeof text);
    if (!arrows) {
      FinPrintLine(row, st->row, text);
      continue;
    }
    FinPrintLine20(row, st->row, text);
    const char *arrow = " ";
    if (r == 0 && st->top > 1) arrow = kTextArrowUp;
    if (r == kRows - 1 && st->top - 1 + kRows < app.count) arrow = kTextArrowDown;
    TextLocate(21, row);
    if (row == st->row) {
      TextPutCharRev(arrow);
    } else {
      TextPutChar(arrow);
    }
  }
}

// After a value was stored: the highlight moves down, scrolling on row 7.
void MoveAfterStore(const FinSubApp &app, FinScreenState *st) {
  if (LineIndex(st) + 1 >= app.count) return;
  if (st->row < kRows + 1) {
    ++st->row;
  } else {
    ++st->top;
  }
}

void MoveHighlight(const FinSubApp &app, FinScreenState *st, bool down) {
  const u32 last_row = 1 + (app.count < kRows ? app.count : kRows);
  if (down) {
    if (st->row < last_row) {
      ++st->row;
    } else if (st->top - 1 + kRows < app.count) {
      ++st->top;
    }
  } else {
    if (st->row > 2) {
      --st->row;
    } else if (st->top > 1) {
      --st->top;
    }
  }
}

// The days sub-application's date lines: d1 or d2 through the date
// pop-ups into the record copy. False when a pop-up was left or the date
// refused (after its error box).
bool FinDaysInput(const FinLine &line, FinMem *mem) {
  FinDate d = line.kind == kFinLineDate1 ? mem->d1 : mem->d2;
  const i32 r = FinReadDate(&d);
  if (r > 0) ErrBox(ErrCodeOf(r));
  if (r != 0) return false;
  (line.kind == kFinLineDate1 ? mem->d1 : mem->d2) = d;
  return true;
}

// The input line (or the date pop-ups) on the highlighted line, for every
// sub-application (FinSimpleInput, FinCmpdInput, FinCashInput,
// FinAmortInput, FinCnvtInput and FinCostInput are this on their
// sub-application; the date lines go to FinDaysInput).
void Input(const FinSubApp &app, FinScreenState *st) {
  FinMem mem;
  if (FinReadMem(&mem) != 0) {
    ErrBox(kErrMemory);
    return;
  }
  const FinLine &line = app.lines[LineIndex(st)];
  if (line.kind == kFinLineList) return;
  if (line.kind == kFinLineDate1 || line.kind == kFinLineDate2) {
    if (!FinDaysInput(line, &mem)) return;
  } else {
    UsePage(kInputMenu, kBlankPage);
    BcdReal *field = reinterpret_cast<BcdReal *>(reinterpret_cast<u8 *>(&mem) + line.offset);
    BcdReal v = *field;
    const bool period = line.kind == kFinLinePY || line.kind == kFinLineCY;
    if (FinReadNumberChecked(st->typed, &st->key, st->row, &v, line.label, period) != 0) return;
    if (line.kind == kFinLineDays && FinCheckWhole(&v, 1, static_cast<i32>(kFinSerialLast), nullptr) != 0) {
      ErrBox(kErrArgument);
      return;
    }
    *field = v;
    if (line.kind == kFinLinePY) mem.cy = v;
  }
  if (FinWriteMemChecked(&mem) != 0) {
    ErrBox(kErrMemory);
    return;
  }
  MoveAfterStore(app, st);
}

// The result screen of a solve code: 0, or the jump code of F4.
u32 ResultScreen(const FinSubApp &app, FinScreenState *st) {
  FinMem mem;
  FinAnswer a;
  std::memset(&a, 0, sizeof a);
  a.field = -1;
  if (FinReadMem(&mem) != 0) {
    FinShowError(st, kErrMemory);
    return 0;
  }
  app.solve(st->code, &mem, &a);
  if (a.err) {
    FinShowError(st, a.err);
    return 0;
  }
  if (a.field >= 0) {
    RealNormalize(&a.value, reinterpret_cast<BcdReal *>(reinterpret_cast<u8 *>(&mem) + a.field));
    if (FinWriteMemChecked(&mem) != 0) {
      FinShowError(st, kErrMemory);
      return 0;
    }
  }
  if (a.to_ans) FinStoreAns(&a.value);
  FkeyItem page[6] = {Code(kIconREPT, 1), Blank, Blank, Blank, Blank, Blank};
  if (app.result_jump) page[3] = Code(app.result_jump == kFinAmortList ? kIconAMT : kIconCMDP, 4);
  if (app.graph) page[5] = Code(kIconGRPHFinance, 6);
  for (;;) {
    UsePage(kResultMenu, page);
    LcdClearVram();
    char text[64];
    TitleText(app, text, sizeof text);
    FinPrintLine(1, 0, text);
    char value[kNumTextSize];
    if (a.text[0]) {
      std::snprintf(value, sizeof value, "%s", a.text);
    } else {
      ValueText(a.value, value);
    }
    std::snprintf(text, sizeof text, "%s%s", a.label, value);
    FinPrintLine(2, 0, text);
    FinClearLines(3);
    u32 key = 0;
    if (KeyGetKey(&key)) continue;
    switch (key) {
      case 1:
        st->key = kKeyExit;
        return 0;
      case 4:
        if (!app.result_jump) break;
        st->key = kKeyQuit;
        return app.result_jump;
      case 6: {
        if (!app.graph) break;
        FinBusyStart(st);
        const u32 err = app.graph(st);
        if (err) FinShowError(st, err);
        return 0;
      }
      case kKeyExit:
      case kKeyQuit:
        st->key = key;
        st->row = 2;
        st->top = 1;
        return 0;
      case kKeySetup:
        RunSetup();
        st->key = kKeyExit;
        st->row = 2;
        st->top = 1;
        return 0;
      default:
        break;
    }
  }
}

// Starts a sub-application, following its jumps to another.
void RunSubApp(u32 (*main)()) {
  while (main) {
    const u32 code = main();
    main = code == kFinAmortList ? FinAmortMain : code == kFinCmpdList ? FinCmpdMain : nullptr;
  }
}

// A menu page visit: draws the page, reads keys until one is handled.
void MenuPage(u32 *page, bool first) {
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(kMenuMask);
  // SHIFT's row of graph tools: V-WIN.
  u16 groups[6];
  FkeySaveGroups(groups);
  FkeyBuildShiftGroup(2);
  UsePage(kMenuPages, first ? kPage1 : kPage2);
  char text[32], line[40];
  for (;;) {
    LcdClearVram();
    KeyForgetDrawnRow();
    FinMessage(first ? kMsgFinancialPage1 : kMsgFinancialPage2, text, sizeof text);
    FinPrintLine(1, 0, text);
    static const i32 kFirst[6] = {kMsgFinSimpleInterest, kMsgFinCompoundInterest, kMsgFinCashFlow, kMsgFinAmortization, kMsgFinConversion, kMsgFinNextPage};
    static const i32 kSecond[6] = {kMsgFinCostSellMargin, kMsgFinDaysCalculation, 0, 0, 0, kMsgFinNextPage};
    for (u32 k = 0; k < 6; ++k) {
      const i32 id = first ? kFirst[k] : kSecond[k];
      if (!id) continue;
      FinMessage(id, text, sizeof text);
      std::snprintf(line, sizeof line, "F%u:%s", static_cast<unsigned>(k + 1), text);
      FinPrintLine(static_cast<u16>(k + 2), 0, line);
    }
    u32 key = 0;
    if (KeyGetKey(&key)) continue;
    if (key >= 1 && key <= 5 && (first || key <= 2)) {
      if (FinInitMem() != 0) {
        ErrBox(kErrMemory);
        continue;
      }
      static u32 (*const kApps1[5])() = {FinSimpleMain, FinCmpdMain, FinCashMain, FinAmortMain, FinCnvtMain};
      static u32 (*const kApps2[2])() = {FinCostMain, FinDaysMain};
      RunSubApp(first ? kApps1[key - 1] : kApps2[key - 1]);
      break;
    }
    if (key == 6) {
      *page = first ? 2 : 1;
      break;
    }
    if (key == kKeyVWindow) {
      GraphOpenVwinScreen();
      break;
    }
    if (key == kKeySetup) {
      RunSetup();
      break;
    }
  }
  FkeyClearStack();
  FkeyRestoreGroups(groups);
  KeySetMenuMask(mask);
}

}  // namespace

u32 FinAppMain(u32 from_main_menu, u16 submode) {
  SetupSetItem(kSetupComplexMode, 0);
  u8 display = SetupGetItem(kSetupDisplay) & 0x7F;
  if ((display & 0x30) == 0x30) display = 0;
  SetupSetItem(kSetupDisplay, display);
  ItemMatDelete(41);
  u32 page = from_main_menu || submode == 1 ? 1 : 0;
  for (;;) {
    if (page == 2) {
      FinMenuPage2(&page);
    } else {
      page = 1;
      FinMenuPage1(&page);
    }
  }
}

void FinMenuPage1(u32 *page) { MenuPage(page, true); }
void FinMenuPage2(u32 *page) { MenuPage(page, false); }

u32 FinListMain(const FinSubApp &app) {
  const u16 mask = KeyGetMenuMask();
  KeySetMenuMask(kScreenMask);
  FinScreenState st{};
  st.row = 2;
  st.top = 1;
  u32 result = 0;
  for (;;) {
    UsePage(kListMenu, app.list_page);
    DrawList(app, &st);
    u32 key = 0;
    const u32 is_char = KeyGetKey(&key);
    const FinLine &line = app.lines[LineIndex(&st)];
    const bool editable = line.kind != kFinLineList;
    if (is_char) {
      if (key == kTokAssign || key == kChrComma || !editable) continue;
      st.typed = 1;
      st.key = key;
      Input(app, &st);
      continue;
    }
    if (key == kKeyXThetaT || key == kKeyRight) {
      if (!editable) continue;
      st.typed = key == kKeyXThetaT;
      // X/θ/T types the variable of the current graph type (SetupGraphVarChar).
      st.key = key == kKeyXThetaT ? SetupGraphVarChar() : key;
      Input(app, &st);
      continue;
    }
    if (key == kKeyDown || key == kKeyUp) {
      MoveHighlight(app, &st, key == kKeyDown);
      continue;
    }
    if (key == kKeyExit || key == kKeyQuit) break;
    if (key == kKeySetup) {
      RunSetup();
      continue;
    }
    if (key == kKeyVWindow) {
      GraphOpenVwinScreen();
      continue;
    }
    if (key >= 1 && key <= 6 && app.codes[key - 1]) {
      FinBusyStart(&st);
      st.code = app.codes[key - 1];
      const u32 jump = ResultScreen(app, &st);
      if (jump) {
        result = jump;
        break;
      }
      if (st.key == kKeyQuit) break;
      continue;
    }
    if (key == 6 && app.list_jump) {
      result = app.list_jump;
      break;
    }
    if (app.list_key) app.list_key(key, &st);
  }
  FkeyClearStack();
  KeySetMenuMask(mask);
  return result;
}

// ---- shared pieces ----

namespace {

void PrintLine(u16 row, u16 highlighted, const char *text, i32 width) {
  TextLocate(1, row);
  if (row == highlighted) {
    TextPrintFieldRev(text, width);
  } else {
    TextPrintField(text, width);
  }
}

}  // namespace

void FinPrintLine(u16 row, u16 highlighted, const char *text) { PrintLine(row, highlighted, text, 21); }

void FinPrintLine20(u16 row, u16 highlighted, const char *text) { PrintLine(row, highlighted, text, 20); }

void FinClearLines(u32 row) {
  for (u32 r = row; r <= 7; ++r) FinPrintLine(static_cast<u16>(r), 0, "");
}

void FinBusyStart(FinScreenState *st) {
  LcdBusySave(&st->busy);
  LcdShowBusyIndicator();
  KeyBreakArm();
}

void FinShowError(FinScreenState *st, u32 code) {
  LcdBusyRestore(&st->busy);
  ErrBox(ErrCodeOf(code));
  st->key = kKeyExit;
}

void FinStoreAns(BcdReal *r) {
  RealNormalize(r, r);
  Value v{};
  v.re = *r;
  SysStoreVariable(kTokAns, &v);
}

i32 FinReadNumberChecked(u32 typed, u32 *key, i32 row, BcdReal *value, const char *prompt, u32 whole) {
  for (;;) {
    BcdReal v = *value;
    const i32 r = EditReadNumber(typed, key, row, &v, prompt);
    if (r != 0) return r;
    RealFracToDecimal(&v, &v);
    if (whole && FinCheckPeriod(&v, nullptr) != 0) {
      ErrBox(kErrArgument);
      // Edited again from the refused text.
      *value = v;
      typed = 0;
      *key = kKeyRight;
      continue;
    }
    *value = v;
    return 0;
  }
}

void FinMessage(i32 id, char *out, u32 size) { MsgTextPlain(id, out, size); }

i32 FinSelectListNo(i32 *out) {
  char text[32];
  PopupOpenFramed(4);
  FinMessage(kMsgSelectListNo, text, sizeof text);
  TextLocate(3, 3);
  TextPrint(text);
  TextLocate(3, 5);
  TextPrint("  List[1~20]:");
  const i32 r = TextInputNumber(out, 17, 5, 1, 20);
  PopupCloseKind5();
  return r;
}

namespace {

// A date pop-up: message 686 and the part's message on rows 2 and 3, the
// prompt on row 5.
void DateFrame(i32 msg, const char *prompt) {
  char text[32];
  PopupOpenFramed(4);
  FinMessage(kMsgInputADate, text, sizeof text);
  TextLocate(3, 2);
  TextPrint(text);
  FinMessage(msg, text, sizeof text);
  TextLocate(3, 3);
  TextPrint(text);
  TextLocate(3, 5);
  TextPrint(prompt);
}

// A date pop-up that reads up to width digits at column of row 5 until they
// make a number from lo to hi; another number shows error box err and is
// asked for again. 0 with *out, or the reader's result when it was left.
i32 AskDigits(i32 msg, const char *prompt, i32 column, i32 width, i32 lo, i32 hi, i32 err, i32 *out) {
  for (;;) {
    DateFrame(msg, prompt);
    char digits[8] = {};
    const i32 r = TextInputDigits(digits, column, 5, width);
    PopupCloseKind5();
    if (r != 0) return r;
    *out = std::atoi(digits);
    if (*out >= lo && *out <= hi) return 0;
    ErrBox(ErrCodeOf(err));
  }
}

// A month the month line takes: a whole number from 1 to 12, else Ma ERROR.
i32 MonthCheck(const BcdReal *v) { return FinCheckWhole(v, 1, 12, nullptr) ? static_cast<i32>(kErrMa) : 0; }

// The month pop-up: the month line (FinReadMonthLine), an expression read
// with the line editor in the three columns behind the prompt, starting
// from *month; until it is a whole month, Ma ERROR and the line again.
i32 FinAskMonth(i32 *month) {
  DateFrame(kMsgDateMonth, "     M[1~12]: ");
  BcdReal v;
  RealSetZero(&v);
  NumFromInt32(*month, &v);
  u32 key = 0;
  const i32 r = EditReadNumberField(&key, 17, 5, 3, &v, MonthCheck);
  PopupCloseKind5();
  if (r != 0) return r;
  FinCheckWhole(&v, 1, 12, month);
  return 0;
}

i32 FinAskDay(i32 *day) {
  DateFrame(kMsgDateDay, "     D[1~31]:");
  const i32 r = TextInputNumber(day, 17, 5, 1, 31);
  PopupCloseKind5();
  return r;
}

// The year pop-up: four digits read in place (FinReadYearDigits); a year
// outside 1901-2099 is Argument ERROR, and asked for again.
i32 FinAskYear(i32 *year) { return AskDigits(kMsgDateYear, "     Y:", 10, 4, 1901, 2099, kErrArgument, year); }

}  // namespace

i32 FinReadDate(FinDate *out) {
  i32 month = out->month, day = 0, year = 0;
  if (i32 r = FinAskMonth(&month)) return r;
  if (i32 r = FinAskDay(&day)) return r;
  if (i32 r = FinAskYear(&year)) return r;
  const FinDate d{static_cast<u16>(day), static_cast<u16>(month), static_cast<u16>(year)};
  if (!FinDateValid(d)) return kErrMa;
  *out = d;
  return 0;
}
