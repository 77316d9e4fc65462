// The document engine: the key loop over the lines, moving between them, the
// function-key pages and the commands. Execution is in calcdoc_exec.cpp,
// results and their conversions in calcdoc_result.cpp, strips in
// calcdoc_strip.cpp and the line editors it hands keys to in
// calcdoc_line.cpp.
#include <algorithm>
#include <cstring>

#include "apps/calc/mat_edit.h"
#include "apps/calc/run_input.h"
#include "apps/calc/runmat_screens.h"
#include "apps/calcdoc/calcdoc.h"
#include "apps/calcdoc/calcdoc_draw.h"
#include "apps/calcdoc/calcdoc_engine_internal.h"
#include "apps/stat/stat_app.h"
#include "data/fkey_icon_codes.h"
#include "memory/token_len.h"
#include "kernel/apps.h"
#include "kernel/task.h"
#include "memory/item_clip.h"
#include "memory/mcs_api.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/mprint.h"
#include "ui/popup.h"
#include "ui/setup_screen.h"
#include "ui/text.h"

using namespace calcdoc;

namespace {

// RUN-MAT's document gives way to the linear screen after a SET UP (its own
// or the matrix editor's) chose linear input or Base-N mode.
bool RunLeavesDocument() { return IsRun() && !SetupMathInput(); }
bool IsTextDoc() { return std::strcmp(Doc().name, kDocNameText) == 0; }
bool IsEditable(u8 k) { return k == kDocCalc || IsTextKind(k); }

// ---- function-key pages -----------------------------------------------------------

constexpr FkeyItem B = kFkeyBlankItem;
constexpr FkeyItem T(i16 icon, u32 token) { return {icon, kFkeyInput, token}; }
constexpr FkeyItem M(i16 icon, u32 menu) { return {icon, kFkeySubMenu, menu}; }
constexpr FkeyItem K(i16 icon, u32 key) { return {icon, kFkeyKeyCode, key}; }
constexpr FkeyItem N(u32 menu) { return {kIconMore, kFkeySibling, menu}; }

const FkeyItem kRunPages[6][6] = {
    {M(kIconJUMP, 4), M(kIconDEL, 1), K(kIconMATEditor, kDocCmdMatEditor), M(kIconMath, 2), B, B},
    {K(kIconDELL, kDocCmdDeleteLine), K(kIconDELA, kDocCmdDeleteAll), B, B, B, B},
    {M(kIconMATMenu, 5), T(kIconLogab, kTokLogab), T(kIconAbs, kTokAbs), T(kIconDDx, kTokDDx),
     T(kIconD2Dx2, kTokD2Dx2), N(3)},
    {T(kIconIntegralDx, kTokIntegral), T(kIconSigma, kTokSigma), B, B, B, N(2)},
    {K(kIconTOP, kDocCmdTop), K(kIconBTM, kDocCmdBottom), B, B, B, B},
    {K(kIcon2Mul2, kDocCmdMat22), K(kIcon3Mul3, kDocCmdMat33), K(kIconMMulN, kDocCmdMatMN), B, B, B},
};

// The e-activity's pages; slots 0-2 take pages by the current line's kind,
// slots 3-9 pages 6-12.
const FkeyItem kEactPages[13][6] = {
    {M(kIconFILE, 3), K(kIconSTRP, kDocCmdStrip), K(kIconTEXT, kDocCmdSwitchKind), K(kIconCHAR, kDocCmdChar),
     K(kIconAa, kDocCmdCase), N(1)},
    {M(kIconFILE, 3), K(kIconSTRP, kDocCmdStrip), K(kIconCALCOptn, kDocCmdSwitchKind), M(kIconMath, 6),
     M(kIconINSSheet, 5), N(1)},
    {M(kIconFILE, 9), K(kIconSTRP, kDocCmdStrip), M(kIconINSSheet, 5), K(kIconCHAR, kDocCmdChar),
     K(kIconAa, kDocCmdCase), N(1)},
    {M(kIconJUMP, 4), K(kIconDELL, kDocCmdDeleteLine), M(kIconINSSheet, 5), M(kIconMath, 6), B, N(2)},
    {M(kIconJUMP, 4), K(kIconDELL, kDocCmdDeleteLine), K(kIconMATEditor, kDocCmdMatEditor),
     K(kIconLISTEditor, kDocCmdListEditor), B, N(0)},
    {K(kIconMATEditor, kDocCmdMatEditor), K(kIconLISTEditor, kDocCmdListEditor), B, B, B, N(0)},
    {K(kIconSAVE, kDocCmdSave), K(kIconSVAS, kDocCmdSaveAs), K(kIconOpt, kDocCmdOptimize),
     K(kIconCAPA, kDocCmdCapacity), B, B},
    {K(kIconTOP, kDocCmdTop), K(kIconBTM, kDocCmdBottom), B, B, B, B},
    {K(kIconTEXT, kDocCmdInsertText), K(kIconCALCOptn, kDocCmdInsertCalc), K(kIconSTOP, kDocCmdInsertStop), B, B, B},
    {M(kIconMATMenu, 8), T(kIconLogab, kTokLogab), T(kIconAbs, kTokAbs), T(kIconDDx, kTokDDx),
     T(kIconD2Dx2, kTokD2Dx2), N(7)},
    {T(kIconIntegralDx, kTokIntegral), T(kIconSigma, kTokSigma), B, B, B, N(6)},
    {K(kIcon2Mul2, kDocCmdMat22), K(kIcon3Mul3, kDocCmdMat33), K(kIconMMulN, kDocCmdMatMN), B, B, B},
    {K(kIconSAVE, kDocCmdSave), K(kIconSVAS, kDocCmdSaveAs), K(kIconOpt, kDocCmdOptimize),
     K(kIconCAPA, kDocCmdCapacity), K(kIconSIZE, kDocCmdStripSize), B},
};

// The text strip's pages.
const FkeyItem kTextPages[5][6] = {
    {M(kIconJUMP, 4), K(kIconDELL, kDocCmdDeleteLine), K(kIconINSSheet, kDocCmdInsertText), M(kIconMath, 1),
     K(kIconCHAR, kDocCmdChar), K(kIconAa, kDocCmdCase)},
    {M(kIconMATMenu, 3), T(kIconLogab, kTokLogab), T(kIconAbs, kTokAbs), T(kIconDDx, kTokDDx),
     T(kIconD2Dx2, kTokD2Dx2), N(2)},
    {T(kIconIntegralDx, kTokIntegral), T(kIconSigma, kTokSigma), B, B, B, N(1)},
    {K(kIcon2Mul2, kDocCmdMat22), K(kIcon3Mul3, kDocCmdMat33), K(kIconMMulN, kDocCmdMatMN), B, B, B},
    {K(kIconTOP, kDocCmdTop), K(kIconBTM, kDocCmdBottom), B, B, B, B},
};

}  // namespace

// The key reader and the storing of a line, which the line editors share
// (calcdoc_engine_internal.h says what each does).
namespace calcdoc {

u32 ReadKey(u32 *key) {
  CalcDocState &d = Doc();
  d.modifier = KeyGetModifier();
  // A paste from the PC onto a text line keeps the text as written; the
  // kind of line goes with this read alone. The strip keys switch at this
  // read only, never inside a box or screen the document opened.
  const bool eact = IsEact();
  if (eact) SysEditorBusy(false);
  const u32 r = KeyGetKeyPastingInto(key, IsTextKind(CurrentKind()) ? kCharsetIntoProse : kCharsetIntoFormula);
  if (eact) SysEditorBusy(true);
  if (r == 1 && eact && RunMatIsUnusedStripKey(*key, d.modifier)) *key = 0;
  return r;
}

CalcDocLineInfo LineInfo(u8 kind, const u8 *text) {
  u16 w = 6, h = 8;
  if (kind == kDocText || kind == kDocTemplateText || kind == kDocCalc) {
    if (text[0] != 0) CalcDocMeasure(text, &w, &h);
    if (w == 0) w = 6;
  }
  return {DocTypeWord(kind), w, h};
}

bool StoreLine(const u8 *text) {
  const u8 kind = CurrentKind();
  return CalcDocReplaceEntry(Doc().current, LineInfo(kind, text), text) == 1;
}

}  // namespace calcdoc

namespace {

// ---- moving -------------------------------------------------------------------------

void ResetKeyState() {
  KeySetModifier(kModNone);
  KeySetInsertMode(kInsertInsert);
}

// UP (or the line command): the line above, or the current line scrolled
// when it is taller than the screen and its top is out of sight. False
// when nothing changes line.
bool LineAbove(u32 key, u32 *to) {
  CalcDocState &d = Doc();
  if (key == kKeyUp && d.row < 0) {
    d.row = std::min(d.row + 8, 0);
    return false;
  }
  if (d.current == 0 || (d.current == 1 && KindAt(0) == kDocTitle)) return false;
  *to = d.current - 1;
  const i32 nh = static_cast<i32>(CalcDocEntryHeight(*to));
  d.row = nh > 56 ? 56 - nh : d.row - nh;
  return true;
}

// DOWN: the line below, or the current one scrolled while its bottom is
// out of sight.
bool LineBelow(u32 key, u32 *to) {
  CalcDocState &d = Doc();
  const i32 h = static_cast<i32>(CalcDocEntryHeight(d.current));
  if (key == kKeyDown && d.row + h > 56) {
    d.row = std::max(d.row - 8, 56 - h);
    return false;
  }
  if (d.current + 1 >= CalcDocEntryCount()) return false;
  *to = d.current + 1;
  d.row += h;
  return true;
}

// Page down: the line that starts at the bottom edge (row 56), else the one
// the edge runs through, else the last line: shown at row 0. Nothing shown
// before is passed over.
bool PageBelow(u32 *to) {
  CalcDocState &d = Doc();
  const u32 n = CalcDocEntryCount();
  i32 top = d.row;
  *to = d.current;
  while (*to + 1 < n && top + static_cast<i32>(CalcDocEntryHeight(*to)) <= 56) {
    top += static_cast<i32>(CalcDocEntryHeight(*to));
    ++*to;
    if (top == 56) break;
  }
  if (*to == d.current && *to + 1 < n) ++*to;
  if (*to == d.current) return false;
  d.row = 0;
  return true;
}

// Page up: the line the top edge runs through (or the first line), shown
// with its bottom at row 56.
bool PageAbove(u32 *to) {
  CalcDocState &d = Doc();
  const u32 first = KindAt(0) == kDocTitle && CalcDocEntryCount() > 1 ? 1 : 0;
  i32 top = d.row;
  *to = d.current;
  while (*to > first && top >= 0) {
    --*to;
    top -= static_cast<i32>(CalcDocEntryHeight(*to));
  }
  if (*to == d.current) {
    if (*to == first) {
      d.row = first == 1 ? static_cast<i32>(CalcDocEntryHeight(0)) : 0;
      return false;
    }
    --*to;
  }
  d.row = 56 - static_cast<i32>(CalcDocEntryHeight(*to));
  return true;
}

void CalcDocMoveLine(u32 key) {
  CalcDocState &d = Doc();
  const u32 n = CalcDocEntryCount();
  const u8 from = CurrentKind();
  u32 to = d.current;
  switch (key) {
    case kKeyUp:
    case kDocCmdLineUp:
      if (!LineAbove(key, &to)) return;
      break;
    case kKeyDown:
    case kDocCmdLineDown:
      if (!LineBelow(key, &to)) return;
      break;
    case kDocCmdTop:
      // The top of the document: a title stays in sight above the first line.
      to = KindAt(0) == kDocTitle && n > 1 ? 1 : 0;
      d.row = to == 1 ? static_cast<i32>(CalcDocEntryHeight(0)) : 0;
      ResetKeyState();
      break;
    case kKeyPageDown:
      if (!PageBelow(&to)) return;
      break;
    case kKeyPageUp:
      if (!PageAbove(&to)) return;
      break;
    case kDocCmdBottom: {
      to = n - 1;
      const i32 nh = static_cast<i32>(CalcDocEntryHeight(to));
      d.row = nh > 56 ? 56 - nh : 56 - nh;
      ResetKeyState();
      break;
    }
    default: return;
  }
  d.current = to;
  if (!(IsTextKind(from) && IsTextKind(KindAt(to)))) ResetKeyState();
}

// COPY: the line's text to the clipboard items.
void CopyLine(const u8 *text) {
  const u32 n = TokTextLen(text);
  if (ItemClipStorePair(reinterpret_cast<const char *>(text), n) != 0) ErrBox(kErrMemory);
}

// ---- the engine -----------------------------------------------------------------------

// Slots 0-2 of the e-activity by the current line's kind; the menu goes
// back to its root when slot 0 changed under an open sub-menu.
void SetEactMenus() {
  if (!IsEact()) return;
  const u8 kind = CalcDocEntryCount() ? CurrentKind() : static_cast<u8>(kDocText);
  static const u8 kText[3] = {0, 3, 5}, kStrip[3] = {2, 4, 2}, kOther[3] = {1, 4, 1};
  const u8 *pages = IsTextKind(kind) ? kText : kind == kDocStrip ? kStrip : kOther;
  const bool changed = FkeyPageOf(0) != kEactPages[pages[0]];
  for (i32 slot = 0; slot < 3; ++slot) FkeySetPage(slot, kEactPages[pages[slot]]);
  const i32 top = FkeyTop();
  if (changed && top >= 0 && top < 100 && top != 4) FkeyRestoreLevelRoot();
}

// The F-key slots and menu keys by the current line's kind: a result or a
// stop line takes no token, so the catalog does not open there; a strip
// holds no text to copy, so the CLIP key does not open its row there.
void CalcDocSetMenus() {
  SetEactMenus();
  const u8 kind = CalcDocEntryCount() ? CurrentKind() : static_cast<u8>(kDocText);
  if (kind == kDocResult || kind == kDocStop) {
    KeyAddMenuMask(kMaskCatalog);
  } else {
    KeyRemoveMenuMask(kMaskCatalog);
  }
  const u16 clip = kind == kDocStrip ? 1 : 2;
  u16 groups[6];
  FkeySaveGroups(groups);
  if (groups[5] != clip) FkeyBuildClipGroup(clip);
  // COPY and CUT take a calculation or text line's text: on a strip, a
  // result or a stop line there is none, and the CLIP key is not offered.
  if (!IsEditable(kind)) {
    KeyAddMenuMask(kMaskClip);
  } else {
    KeyRemoveMenuMask(kMaskClip);
  }
}

// A calculation line becomes a text line (its result goes), a text line a
// calculation line.
void SwitchKind() {
  CalcDocState &d = Doc();
  const u8 kind = CurrentKind();
  if (!IsEditable(kind)) return;
  u8 text[kMprTextBuf];
  MprintCopyText(CalcDocEntryText(d.current), text);
  const u8 to = kind == kDocCalc ? kDocText : kDocCalc;
  if (kind == kDocCalc && d.current + 1 < CalcDocEntryCount() && KindAt(d.current + 1) == kDocResult) {
    if (!CalcDocRemoveEntry(d.current + 1)) {
      ErrBox(kErrMemory);
      return;
    }
  }
  if (!CalcDocReplaceEntry(d.current, LineInfo(to, text), text)) {
    ErrBox(kErrMemory);
    return;
  }
  d.modified = 1;
}

}  // namespace

namespace calcdoc {

// Installs the document's pages and menu groups. open_level opens the
// document's menu level (when the document opens); otherwise the pages come
// back after a screen the document called (SAVE's name box, a viewer, an
// editor, SET UP, a strip), which gave the level back as it found it: the
// row returns to that level's root, and the stack keeps its depth however
// often that happens. RUN-MAT's and the text document's menus start afresh
// each time (their groups are reset with the stack), so they open it anew.
void InstallPages(bool open_level) {
  if (IsEact()) {
    for (i32 slot = 3; slot < 10; ++slot) FkeySetPage(slot, kEactPages[slot + 3]);
    SetEactMenus();
  } else if (IsTextDoc()) {
    FkeyResetGroups();
    for (i32 id = 0; id < 5; ++id) FkeySetPage(id, kTextPages[id]);
    open_level = true;
  } else {
    FkeyResetGroups();
    for (i32 id = 0; id < 6; ++id) FkeySetPage(id, kRunPages[id]);
    open_level = true;
  }
  KeySetMenuMask(kMaskShiftVars | kMaskShiftGroup | kMaskAlphaGroup);
  FkeyBuildOptGroup(9);
  FkeyBuildVarsGroup(1);
  FkeyBuildClipGroup(2);
  if (open_level) {
    FkeyPushLevel(0);
  } else {
    FkeyRestoreLevelRoot();
  }
  KeyForgetDrawnRow();
}

}  // namespace calcdoc

void EactInstallMenus() { InstallPages(true); }

CalcDocKeyState CalcDocPopupBegin() {
  CalcDocKeyState s{};
  TextGetCursor(&s.cursor);
  s.modifier = KeyGetModifier();
  KeySetModifier(kModNone);
  return s;
}

void CalcDocPopupEnd(const CalcDocKeyState &state) {
  KeySetModifier(state.modifier);
  PopupRestoreCursor(state.cursor);
}

u32 CalcDocPopupLines(i32 rows, std::initializer_list<const char *> lines, std::initializer_list<u32> closing) {
  const CalcDocKeyState s = CalcDocPopupBegin();
  PopupOpenFramed(rows);
  i32 row = 2;
  for (const char *line : lines) {
    if (line) {
      TextLocate(3, row);
      TextPrint(line);
    }
    ++row;
  }
  const u32 key = PopupWaitKey(closing);
  PopupCloseKind5();
  CalcDocPopupEnd(s);
  return key;
}

bool CalcDocConfirm(const char *question) {
  return CalcDocPopupLines(4, {question, nullptr, "   Yes:[F1]", "   No :[F6]"}, {kKeyF1, kKeyF6, kKeyExit, kKeyQuit}) ==
         kKeyF1;
}

bool CalcDocIsOperatorToken(u16 token) {
  // A token that enters a template holding all its operands in boxes of its
  // own (the x-th root: index and radicand) needs nothing on its left, and
  // an Ans there would multiply it. Only the power template takes its base
  // from the left.
  constexpr u8 kPowerTemplate = 4;
  // The x² key enters the power template with its exponent filled in.
  if (token == kTokSquared) token = kTokPow;
  const u8 head[3] = {static_cast<u8>(token > 0xFF ? token >> 8 : token), static_cast<u8>(token > 0xFF ? token : 0), 0};
  const u8 tmpl = MprintTemplateNumber(head);
  if (tmpl != kMprNoTemplate && tmpl != kPowerTemplate) return false;
  if (token > 0xFF) {
    return token == kTokAngle || token == kTokAnd || token == kTokOr ||
           (token >= kTokToDec && token <= kTokToRAngleTheta);
  }
  const u8 t = static_cast<u8>(token);
  if ((t >= kTokFemto && t <= kTokExa) || t == kTokAssign || (t >= kTokLessEqual && t <= kTokGreaterEqual) ||
      (t >= '<' && t <= '>'))
    return true;
  switch (t) {
    case kTokPerm: case kTokAdd: case kTokPow: case kTokMul: case kTokBaseOr: case kTokFactorial: case kTokRadian:
    case kTokXRoot: case kTokDiv: case kTokBaseAnd: case kTokGrad: case kTokXHat: case kTokYHat:
      return true;
    default:
      return false;
  }
}

namespace {

// ---- the engine's keys ---------------------------------------------------------------

// The key the engine acts on next.
struct EngineKey {
  u32 key = 0;
  bool is_char = false;       // a character, not a key code
  bool have = true;           // left by the last step: no key is read
  u16 edit_cursor = 0xFFFF;   // where the line editor puts its cursor
};

// What the engine does after a command: goes on (a text line or an empty
// calculation line is then edited at once), takes the key the command set,
// or leaves the document with that key.
enum class Step { kDone, kKeySet, kLeave };

// Draws the document and reads a key; false when it read nothing to act on.
bool ReadEngineKey(EngineKey *k) {
  CalcDocDrawScreen(true, nullptr, nullptr);
  FkeyDrawRow();
  u32 key = 0;
  k->is_char = ReadKey(&key) == 1;
  if (k->is_char && key == 0) return false;
  k->key = key;
  k->edit_cursor = 0xFFFF;
  return true;
}

// Whether the engine acts on the key itself: characters and the keys the
// engine leaves alone go to the line editor.
bool IsEngineKey(u32 key, bool is_char, u8 kind) {
  const bool editor_command = key == kDocCmdMat22 || key == kDocCmdMat33 || key == kDocCmdMatMN ||
                              key == kDocCmdChar || key == kDocCmdCase;
  return !is_char && key != kKeyLeft && key != kKeyRight && key != kKeyDel && key != kKeyAc && key != kKeyPaste &&
         key != kKeyXThetaT && key != kKeyMatTemplate && !(editor_command && IsEditable(kind)) &&
         !((key == kKeyEditLine || key == kKeyClip) && IsEditable(kind)) &&
         !(kind == kDocStrip && (key == kDocCmdChar || key == kDocCmdCase));
}

// A key for the current line: a calculation or text line's editor, or a
// strip's name editor, takes it and hands back the key that ended it. A
// result wider than the screen scrolls; nothing to do otherwise.
void PassToLine(u8 kind, EngineKey *k) {
  if (IsEditable(kind)) {
    k->key = CalcDocEditLine(k->key, k->is_char, k->edit_cursor);
    k->is_char = false;
    k->have = true;
    k->edit_cursor = 0xFFFF;
  } else if (kind == kDocStrip) {
    k->key = CalcDocEditStripName(k->key, k->is_char);
    k->is_char = false;
    k->have = true;
  }
}

// EXE on a calculation line runs it and the lines below; on a result its
// viewer opens, on a strip the strip runs.
Step ExecuteKey(u8 kind, EngineKey *k) {
  CalcDocState &d = Doc();
  if (kind == kDocResult) CalcDocViewResult(d.current);
  if (kind == kDocStrip) RunStrip(d.current);
  if (kind != kDocCalc) return Step::kDone;
  const ExecOutcome o = CalcDocExecuteFrom(d.current);
  // The graph a line drew takes SET UP: an Input Mode or Mode chosen there
  // ends the document as SET UP from a line does.
  if (RunLeavesDocument()) {
    k->key = kKeySetup;
    return Step::kLeave;
  }
  if (o.edit_line >= 0) {
    d.current = static_cast<u32>(o.edit_line);
    k->key = kKeyEditLine;
    k->have = true;
    k->edit_cursor = o.cursor;
    return Step::kKeySet;
  }
  if (o.view_ans != 0) CalcDocViewAns(o.view_ans);
  if (o.view) {
    CalcDocViewResult(d.current);
    // The viewer the run opened by itself: typing goes on in the empty
    // line under the result, as after any other result.
    const u32 next = d.current + 1;
    if (next < CalcDocEntryCount() && KindAt(next) == kDocCalc && EmptyText(next)) {
      d.row += static_cast<i32>(CalcDocEntryHeight(d.current));
      d.current = next;
      d.fresh = 1;
    }
  }
  return Step::kDone;
}

// INS: an empty text, calculation or stop line above the current one (above
// a result's calculation line).
void InsertLine(u32 key, u8 kind) {
  CalcDocState &d = Doc();
  u32 at = d.current;
  if (kind == kDocResult && at > 0) --at;
  const u8 k = static_cast<u8>(key == kDocCmdInsertText ? kDocText : key == kDocCmdInsertCalc ? kDocCalc : kDocStop);
  const u8 empty[1] = {0};
  const CalcDocLineInfo info{DocTypeWord(k), static_cast<u16>(k == kDocStop ? 128 : 6), 8};
  if (CalcDocInsertEntry(at, info, empty)) {
    d.current = at;
    d.modified = 1;
  } else {
    ErrBox(kErrMemory);
  }
}

// The FILE commands of an e-activity: SAVE, SAVE AS, the sizes, OPTIMIZE.
void FileCommand(u32 key) {
  if (!IsEact()) return;
  if (key == kDocCmdSave || key == kDocCmdSaveAs) {
    EactSaveFile(key);
    InstallPages();
  } else if (key == kDocCmdOptimize) {
    EactOptimizeStorage();
  } else {
    EactShowSizes(key);
  }
}

// The conversions of a result (F<>D, the fraction form, sexagesimal, ENG),
// on the result or from the empty line under it.
void ConvertKey(u32 key, u8 kind) {
  CalcDocState &d = Doc();
  if (kind == kDocResult) {
    CalcDocConvertResult(d.current, key);
  } else if (kind == kDocCalc && EmptyText(d.current) && d.current > 0 && KindAt(d.current - 1) == kDocResult) {
    CalcDocConvertResult(d.current - 1, key);
  }
}

// DEL-L and DEL-A, each asked first.
void DeleteCommand(u32 key) {
  CalcDocState &d = Doc();
  if (key == kDocCmdDeleteLine) {
    if (CalcDocConfirm("Delete Line?") && !CalcDocDeleteLine(d.current)) ErrBox(kErrMemory);
    return;
  }
  if (!CalcDocConfirm("Delete All?")) return;
  McsDeleteInFolder(d.folder, d.name);
  Value zero{};
  CalcDocStoreAns(&zero);
  char name[9];
  std::memcpy(name, d.name, sizeof name);
  CalcDocOpen(name);
  d.modified = 1;
}

// The matrix or list editor over the document; true when a SET UP made
// there ends the document.
bool OpenEditor(u32 key) {
  TextCursorOff();
  if (key == kDocCmdMatEditor) {
    if (IsEact()) EactRunEditor(0, MatEditMain);
    else MatEditMain();
    if (RunLeavesDocument()) return true;
  } else if (IsEact()) {
    EactRunEditor(1, [] { StatRunMode10(); });
  } else {
    StatRunMode10();
  }
  InstallPages();
  Doc().modified = 1;
  return false;
}

// SET UP, SHIFT+EXIT and EXIT, which may end the document (the key that
// ends it is the one pressed).
Step KeyOfTheScreen(u32 key) {
  switch (key) {
    case kKeySetup:
      if (RunMatAppSetupScreen() != 0) Doc().modified = 1;
      if (RunLeavesDocument()) return Step::kLeave;
      InstallPages();
      break;
    case kKeyQuit:
      if (IsEact()) return EactLeaveQuestion(key) ? Step::kLeave : Step::kDone;
      CalcDocMoveLine(IsRun() ? kDocCmdBottom : kDocCmdTop);
      FkeyRestoreLevelRoot();
      break;
    case kKeyExit:
      if (IsEact() && EactLeaveQuestion(key)) return Step::kLeave;
      break;
    default:
      break;
  }
  return Step::kDone;
}

// A key the engine acts on itself.
Step EngineCommand(u8 kind, EngineKey *k) {
  const u32 key = k->key;
  switch (key) {
    case kKeyExe:
    case kDocCmdExecute:
      return ExecuteKey(kind, k);
    case kDocCmdInsertText:
    case kDocCmdInsertCalc:
    case kDocCmdInsertStop:
      InsertLine(key, kind);
      FkeyRestoreLevelRoot();
      break;
    case kDocCmdStrip:
      InsertStrip(kind);
      break;
    case kKeyCopy:
      if (IsEditable(kind)) {
        u8 text[kMprTextBuf];
        MprintCopyText(CalcDocEntryText(Doc().current), text);
        CopyLine(text);
      }
      break;
    case kDocCmdSwitchKind:
      SwitchKind();
      break;
    case kDocCmdSave:
    case kDocCmdSaveAs:
    case kDocCmdCapacity:
    case kDocCmdStripSize:
    case kDocCmdOptimize:
      FileCommand(key);
      FkeyRestoreLevelRoot();
      break;
    case kKeyUp:
    case kKeyDown:
    case kDocCmdLineUp:
    case kDocCmdLineDown:
      CalcDocMoveLine(key);
      break;
    case kDocCmdTop:
    case kDocCmdBottom:
    case kKeyPageUp:
    case kKeyPageDown:
      CalcDocMoveLine(key);
      FkeyRestoreLevelRoot();
      break;
    case kKeyFracDec:
    case kKeyFracForm:
    case kKeyDms:
    case kKeyEngUp:
    case kKeyEngDown:
      ConvertKey(key, kind);
      break;
    case kDocCmdDeleteLine:
    case kDocCmdDeleteAll:
      DeleteCommand(key);
      FkeyRestoreLevelRoot();
      break;
    case kDocCmdMatEditor:
    case kDocCmdListEditor:
      if (OpenEditor(key)) {
        k->key = kKeySetup;
        return Step::kLeave;
      }
      break;
    default:
      return KeyOfTheScreen(key);
  }
  return Step::kDone;
}

}  // namespace

u32 CalcDocEngine(u32 first_command) {
  CalcDocState &d = Doc();
  EngineKey k;
  k.key = first_command;
  CalcDocMeasureOlderLines();
  for (;;) {
    if (CalcDocEntryCount() == 0) return kKeyExit;
    CalcDocScrollToCurrent();
    if (CurrentKind() == kDocTitle) {
      ++d.current;
      continue;
    }
    CalcDocSetMenus();
    if (!k.have && !ReadEngineKey(&k)) continue;
    k.have = false;
    const u8 kind = CurrentKind();
    if (!IsEngineKey(k.key, k.is_char, kind)) {
      PassToLine(kind, &k);
      continue;
    }
    const Step step = EngineCommand(kind, &k);
    if (step == Step::kLeave) return k.key;
    if (step == Step::kKeySet) continue;
    // A text line, or an empty calculation line, is edited at once.
    const u8 now = CurrentKind();
    if (IsTextKind(now) || (now == kDocCalc && EmptyText(d.current))) {
      k.key = kKeyEditLine;
      k.is_char = false;
      k.have = true;
    }
  }
}

u32 RunMatCalcDocMain(u32, u32) {
  static char name[9];
  std::strcpy(name, kDocNameRun);
  const u32 first = CalcDocOpen(name);
  if (CalcDocGetState()->damaged) ErrBox(kErrMemory);
  if (first == kKeyExit) {
    ErrBox(kErrMemory);
    return 1;
  }
  InstallPages();
  CalcDocEngine(first);
  return 1;
}
