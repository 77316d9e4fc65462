// The document's line editors: a calculation or text line edited in place
// over the textbook editor (typing, templates, the CLIP selection with COPY
// and CUT, the matrix size pop-up, text lines split by EXE and joined by
// DEL, every change stored into the document at once), and a strip's name
// edited inside its bar. The engine (calcdoc_engine.cpp) hands them the
// keys it leaves alone and takes back the key or command that ended them.
// Calculator thread only.
#include <cstdio>
#include <cstring>

#include "apps/calcdoc/calcdoc.h"
#include "apps/calcdoc/calcdoc_draw.h"
#include "apps/calcdoc/calcdoc_engine_internal.h"
#include "memory/item_clip.h"
#include "memory/str.h"
#include "memory/token_len.h"
#include "ui/catalog.h"
#include "ui/edit.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/lcd_shadow.h"
#include "ui/mprint.h"
#include "ui/popup.h"
#include "ui/setup.h"
#include "ui/text.h"
#include "ui/value_keys.h"

using namespace calcdoc;

namespace {

// ---- the line editor ----------------------------------------------------------------

// Enters "List" or "Mat" and Ans before an operator typed first on a fresh
// line under a result.
void AnsPrefix(u8 *buf, u16 *cursor) {
  const u32 cur = Doc().current;
  if (cur > 0 && KindAt(cur - 1) == kDocResult) {
    const u8 *data = CalcDocEntryData(cur - 1);
    const u8 k = data ? static_cast<u8>(data[0] & 0x70) : 0;
    if (k == 0x20) *cursor = MprintDrawAt(buf, kMprTextMax, *cursor, kTokList, kInsertInsert);
    if (k == 0x30) *cursor = MprintDrawAt(buf, kMprTextMax, *cursor, kTokMat, kInsertInsert);
  }
  *cursor = MprintDrawAt(buf, kMprTextMax, *cursor, kTokAns, kInsertInsert);
}

bool IsEngineKey(u32 key) {
  switch (key) {
    case kKeyExe:
    case kKeyExit:
    case kKeyQuit:
    case kKeySetup:
    case kKeyPageUp:
    case kKeyPageDown:
      return true;
    default:
      return key < 30000;
  }
}

// The m x n pop-up: the matrix template's size, each 1 to 6. False when
// cancelled.
bool AskMatrixSize(u8 *rows, u8 *cols) {
  static u8 last[2] = {2, 2};
  u8 size[2] = {last[0] ? last[0] : u8{1}, last[1] ? last[1] : u8{1}};
  const CalcDocKeyState kept = CalcDocPopupBegin();
  u32 field = 0;
  bool ok = false;
  for (;;) {
    PopupOpenFramed(4);
    TextLocate(3, 2);
    TextPrint("Matrix");
    for (u32 f = 0; f < 2; ++f) {
      char line[16];
      std::snprintf(line, sizeof line, "  %c  :%u", f == 0 ? 'm' : 'n', static_cast<unsigned>(size[f]));
      TextLocate(3, static_cast<i32>(3 + f));
      if (f == field) TextPrintRev(line);
      else TextPrint(line);
    }
    TextLocate(3, 5);
    TextPrint("   EXE");
    u32 key = 0;
    const bool is_char = KeyGetKey(&key) == 1;
    PopupCloseKind5();
    if (is_char && key >= '0' && key <= '9') {
      size[field] = static_cast<u8>(key - '0');
    } else if (!is_char && (key == kKeyUp || key == kKeyDown)) {
      field ^= 1;
    } else if (!is_char && key == kKeyExe) {
      if (size[0] < 1 || size[0] > 6 || size[1] < 1 || size[1] > 6) {
        ErrBox(kErrArgument);
        continue;
      }
      ok = true;
      break;
    } else if (!is_char && (key == kKeyExit || key == kKeyQuit)) {
      break;
    }
  }
  CalcDocPopupEnd(kept);
  if (ok) {
    last[0] = size[0];
    last[1] = size[1];
    *rows = size[0];
    *cols = size[1];
  }
  return ok;
}

// Part of a line picked in the CLIP state: LEFT and RIGHT move the cursor by
// whole elements (a token or a whole template) inside the box where the
// first arrow found it; UP and DOWN widen the selection to the template
// around it that has a line above or below. Before an arrow the whole line
// is taken.
struct LineSelection {
  bool on = false;
  u16 anchor = 0;
};

// The bytes COPY and CUT take: [*from, *to) of buf.
void SelectedRange(const LineSelection &sel, const u8 *buf, u16 cursor, u16 *from, u16 *to) {
  if (sel.on) {
    MprintSelectionRange(buf, sel.anchor, cursor, from, to);
  } else {
    *from = 0;
    *to = static_cast<u16>(TokTextLen(buf));
  }
}

// COPY and CUT in the line editor; CUT removes what it copied. False when
// the clipboard could not take it (Memory ERROR shown, the line unchanged).
bool CopySelection(const LineSelection &sel, u8 *buf, u16 *cursor, bool cut) {
  u16 from = 0, to = 0;
  SelectedRange(sel, buf, *cursor, &from, &to);
  if (sel.on && from == to) return true;  // arrows that went nowhere take nothing
  if (ItemClipStorePair(reinterpret_cast<const char *>(buf + from), to - from) != 0) {
    ErrBox(kErrMemory);
    return false;
  }
  if (cut && to > from) {
    std::memmove(buf + from, buf + to, TokTextLen(buf + to) + 1);
    *cursor = from;
  }
  return true;
}

// What the edited line shows reversed: the selection in the CLIP state,
// nothing outside it.
void ShowSelection(const LineSelection &sel, const u8 *buf, u16 cursor) {
  if (KeyGetModifier() != kModClip) {
    MprintSetSelection(0, 0);
    return;
  }
  u16 from = 0, to = 0;
  SelectedRange(sel, buf, cursor, &from, &to);
  MprintSetSelection(from, to);
}

// While the CLIP state is on, the key reader calls this when it draws the
// level's F-key row: after EXIT ended the state the line is drawn again
// without its reversed part.
struct ClipRedraw {
  u8 *buf;
  u16 *cursor;
};

void RedrawAfterClip(void *arg) {
  const ClipRedraw *r = static_cast<const ClipRedraw *>(arg);
  if (KeyGetModifier() != kModClip) {
    MprintSetSelection(0, 0);
    CalcDocDrawScreen(false, r->buf, r->cursor);
  }
  FkeyDrawRow();
}

// "Aa": upper-case and lower-case alpha trade places (a lock stays a lock).
void CalcDocToggleCase() {
  const u8 m = KeyGetModifier();
  const u8 lock = m & 0x80;
  if (m & kModLower) {
    KeySetModifier(static_cast<u8>(lock | kModAlpha));
  } else if (m & kModAlpha) {
    KeySetModifier(static_cast<u8>(lock | kModLower));
  } else {
    KeySetModifier(kModLowerLock);
  }
}

// EXE on a text line: the text after the cursor becomes a new text line
// below, which the edit goes on in with the cursor at its start. A cursor
// inside a template first moves to the template's end: a template is never
// cut in two (neither half could be laid out, and the line would show
// nothing).
void CalcDocSplitTextLine(u8 *buf, u16 *cursor) {
  CalcDocState &d = Doc();
  for (u32 at = 0; buf[at] != 0 && at < *cursor;) {
    const u32 len = MprintClassify(buf + at) == kMprHead ? MprintTemplateLength(buf + at) : TokLenAt(buf + at);
    if (len == 0) break;
    if (at + len > *cursor) *cursor = static_cast<u16>(at + len);
    at += len;
  }
  u8 tail[kMprTextBuf];
  MprintCopyText(buf + *cursor, tail);
  buf[*cursor] = 0;
  if (!StoreLine(buf) || !CalcDocInsertEntry(d.current + 1, LineInfo(kDocText, tail), tail)) {
    ErrBox(kErrMemory);
    return;
  }
  d.row += static_cast<i32>(CalcDocEntryHeight(d.current - 1));
  MprintCopyText(tail, buf);
  *cursor = 0;
}

// DEL at the start of a text line under another text line: the two become
// one line, the cursor at the joint. False when nothing was joined (the
// joined text would be too long, or memory is short: the edit buffer then
// holds the line as stored).
bool CalcDocJoinTextLines(u8 *buf, u16 *cursor) {
  CalcDocState &d = Doc();
  const u32 above = d.current - 1;
  u8 joined[kMprTextBuf];
  MprintCopyText(CalcDocEntryText(above), joined);
  const size_t head = TokTextLen(joined);
  const size_t tail = TokTextLen(buf);
  if (head + tail > kMprTextMax) return false;
  std::memcpy(joined + head, buf, tail + 1);
  joined[head + tail + 1] = 0;
  const i32 above_height = static_cast<i32>(CalcDocEntryHeight(above));
  if (!StoreLine(joined) || !CalcDocRemoveEntry(above)) {
    ErrBox(kErrMemory);
    MprintCopyText(CalcDocEntryText(d.current), buf);
    *cursor = 0;
    return false;
  }
  d.current = above;
  d.row -= above_height;
  MprintCopyText(joined, buf);
  *cursor = static_cast<u16>(head);
  d.modified = 1;
  return true;
}

// What a key leaves the line editor to do: store the line and show it, only
// show it, or end the edit with a key or command for the engine.
enum LineStep : u8 { kLineStore, kLineShow, kLineEnd };

// The line being edited. On the stack: the e-activity editor and a strip's
// document engine run in two tasks and each keeps its own line while the
// other runs.
struct LineEdit {
  u8 kind;
  u8 buf[kMprTextBuf];
  u8 orig[kMprTextBuf];
  u16 cursor;
  LineSelection sel;
  bool cut_notice;
  u32 result;  // the key or command handed back (kLineEnd)
};

// The text the edit starts from and where its cursor stands.
void LineStart(LineEdit *e, u32 first, bool first_is_char, u16 start_cursor) {
  CalcDocState &d = Doc();
  e->kind = CurrentKind();
  e->cut_notice = false;
  e->result = 0;
  MprintCopyText(CalcDocEntryText(d.current), e->orig);
  // The layout takes back only a key typed on this line.
  MprintGetState()->backup_valid = 0;
  if (first_is_char || first == kKeyPaste) {
    e->buf[0] = 0;
  } else {
    MprintCopyText(e->orig, e->buf);
  }
  e->cursor = static_cast<u16>(TokTextLen(e->buf));
  if (first == kKeyRight) {
    e->cursor = 0;
    KeySetInsertMode(kInsertInsert);
  } else if (first == kKeyLeft) {
    KeySetInsertMode(kInsertInsert);
  } else if (first == kKeyEditLine && start_cursor < e->cursor) {
    e->cursor = start_cursor;
  }
}

// An arrow of the CLIP state: widens or moves the selection.
LineStep LineClipArrow(LineEdit *e, u32 key) {
  const u16 anchor = e->sel.on ? e->sel.anchor : e->cursor;
  if (key == kKeyClipLeft || key == kKeyClipRight) {
    e->cursor = MprintSelectionStep(e->buf, anchor, e->cursor, key == kKeyClipRight);
  } else {
    // Nothing above or below: the selection stays as it was (the
    // whole line before the first arrow).
    const u16 to = MprintSelectionVertical(e->buf, e->cursor, key == kKeyClipUp);
    if (to == e->cursor) return kLineShow;
    e->cursor = to;
  }
  e->sel.on = true;
  e->sel.anchor = anchor;
  return kLineShow;
}

// A character typed into the line.
LineStep LineChar(LineEdit *e, u32 key) {
  CalcDocState &d = Doc();
  u8 *buf = e->buf;
  const u16 token = static_cast<u16>(key);
  if (d.fresh && e->kind == kDocCalc && buf[0] == 0 && token == kTokXRoot) {
    // The x-th root typed first under a result takes Ans for its
    // index, as Ans before it does in linear input: the template goes
    // in with Ans in its index box and the cursor in its radicand.
    e->cursor = MprintDrawAt(buf, kMprTextMax, e->cursor, token, KeyGetInsertMode());
    AnsPrefix(buf, &e->cursor);
    MprintEditKey(buf, kMprTextMax, &e->cursor, kKeyRight);
  } else {
    if (d.fresh && e->kind == kDocCalc && buf[0] == 0 && CalcDocIsOperatorToken(token)) AnsPrefix(buf, &e->cursor);
    e->cursor = MprintDrawAt(buf, kMprTextMax, e->cursor, token, KeyGetInsertMode());
  }
  d.fresh = 0;
  return kLineStore;
}

// The matrix template key and the matrix size commands.
LineStep LineMatrix(LineEdit *e, u32 key) {
  u8 rows = 0, cols = 0;
  if (key == kDocCmdMat22) MprintSetMatrixSize(2, 2);
  if (key == kDocCmdMat33) MprintSetMatrixSize(3, 3);
  if (key == kDocCmdMatMN) {
    const bool asked = AskMatrixSize(&rows, &cols);
    FkeyRestoreLevelRoot();
    if (!asked) return kLineShow;
    MprintSetMatrixSize(rows, cols);
  }
  // The size commands enter the matrix template; the key itself enters
  // the fraction-form template.
  e->cursor = MprintDrawAt(e->buf, kMprTextMax, e->cursor, key == kKeyMatTemplate ? u32{kKeyMatTemplate} : u32{0x7F5D},
                           KeyGetInsertMode());
  Doc().fresh = 0;
  return kLineStore;
}

// EXE: runs a calculation line, or splits a text line at the cursor.
LineStep LineExe(LineEdit *e) {
  CalcDocState &d = Doc();
  u8 *buf = e->buf;
  if (e->kind == kDocCalc) {
    if (buf[0] == 0) {
      // The empty last line under a result runs the line above again.
      const u32 cur = d.current;
      const bool last = cur + 1 == CalcDocEntryCount();
      if (!(last && cur >= 2 && KindAt(cur - 1) == kDocResult && KindAt(cur - 2) == kDocCalc)) return kLineShow;
      MprintCopyText(CalcDocEntryText(cur - 2), buf);
    }
    if (!StoreLine(buf)) ErrBox(kErrMemory);
    e->result = kDocCmdExecute;
    return kLineEnd;
  }
  CalcDocSplitTextLine(buf, &e->cursor);
  return kLineStore;
}

// EXIT and SHIFT+EXIT.
LineStep LineExit(LineEdit *e, u32 key) {
  u8 *buf = e->buf;
  if (KeyGetInsertMode() == kInsertOverwrite && key == kKeyExit) {
    KeySetInsertMode(kInsertInsert);
  } else if (IsTextKind(e->kind)) {
    StoreLine(buf);
    e->result = key;
    return kLineEnd;
  } else {
    const bool changed = std::strcmp(reinterpret_cast<char *>(buf), reinterpret_cast<char *>(e->orig)) != 0;
    if (key == kKeyQuit) {
      MprintCopyText(e->orig, buf);
      StoreLine(buf);
      e->result = key;
      return kLineEnd;
    }
    // EXIT first takes back what was typed; on a line as it was (the
    // empty line under a result too) it reaches the engine.
    if (!changed) {
      e->result = kKeyExit;
      return kLineEnd;
    }
    MprintCopyText(e->orig, buf);
    e->cursor = static_cast<u16>(TokTextLen(buf));
    StoreLine(buf);
  }
  return kLineStore;
}

// The arrows, DEL, AC and PASTE: edits of the line, or a move to the line
// above or below.
LineStep LineEditKey(LineEdit *e, u32 key) {
  CalcDocState &d = Doc();
  u8 *buf = e->buf;
  // A paste that is cut tells so once the line shows what went in.
  EditPasteCutHold(key == kKeyPaste);
  const u32 r = MprintEditKey(buf, kMprTextMax, &e->cursor, key);
  EditPasteCutHold(false);
  e->cut_notice = EditPasteCutTake();
  const u32 cur = d.current;
  if (r == kMprEditUp && cur > 0 && !(cur == 1 && KindAt(0) == kDocTitle)) {
    StoreLine(buf);
    e->result = kDocCmdLineUp;
    return kLineEnd;
  }
  if (r == kMprEditDown && cur + 1 < CalcDocEntryCount()) {
    StoreLine(buf);
    e->result = kDocCmdLineDown;
    return kLineEnd;
  }
  if ((r == kMprEditLeft || r == kMprEditRight) && IsTextKind(e->kind)) {
    const bool up = r == kMprEditLeft;
    if (up ? cur > 0 && IsTextKind(KindAt(cur - 1)) : cur + 1 < CalcDocEntryCount() && IsTextKind(KindAt(cur + 1))) {
      StoreLine(buf);
      e->result = up ? kDocCmdLineUp : kDocCmdLineDown;
      return kLineEnd;
    }
  }
  if (key != kKeyLeft && key != kKeyRight && key != kKeyUp && key != kKeyDown) d.fresh = 0;
  return kLineStore;
}

// One key read while the line is edited.
LineStep LineKey(LineEdit *e, u32 key, bool is_char) {
  CalcDocState &d = Doc();
  if (!is_char && (key == kKeyCopy || key == kKeyCut)) {
    // The key reader has ended the CLIP state already.
    const bool cut = key == kKeyCut;
    const bool done = CopySelection(e->sel, e->buf, &e->cursor, cut);
    e->sel.on = false;
    if (!cut || !done) return kLineShow;
    d.fresh = 0;
  } else if (KeyGetModifier() != kModClip) {
    e->sel.on = false;
  }
  if (!is_char && (key == kKeyCopy || key == kKeyCut)) return kLineStore;
  if (!is_char && key == kKeyClip) {
    // The CLIP state: the whole line is taken until an arrow picks part
    // of it.
    e->sel.on = false;
    return kLineStore;
  }
  if (!is_char && key >= kKeyClipUp && key <= kKeyClipDown) return LineClipArrow(e, key);
  if (is_char) return LineChar(e, key);
  if (key == kKeyXThetaT) {
    e->cursor = MprintDrawAt(e->buf, kMprTextMax, e->cursor, SetupGraphVarChar(), KeyGetInsertMode());
    d.fresh = 0;
    return kLineStore;
  }
  if (key == kKeyMatTemplate || key == kDocCmdMat22 || key == kDocCmdMat33 || key == kDocCmdMatMN)
    return LineMatrix(e, key);
  if (key == kDocCmdChar) {
    const u32 c = CatalogCharSelect();
    if (c == 0) return kLineShow;
    e->cursor = MprintDrawAt(e->buf, kMprTextMax, e->cursor, static_cast<u16>(c), KeyGetInsertMode());
    d.fresh = 0;
    return kLineStore;
  }
  if (key == kDocCmdCase) {
    CalcDocToggleCase();
    return kLineShow;
  }
  if (key == kKeyDel && IsTextKind(e->kind) && e->cursor == 0 && d.current > 0 && IsTextKind(KindAt(d.current - 1))) {
    // DEL at the start of a text line joins it to the text line above.
    return CalcDocJoinTextLines(e->buf, &e->cursor) ? kLineStore : kLineShow;
  }
  if (key == kKeyExe) return LineExe(e);
  if (key == kKeyExit || key == kKeyQuit) return LineExit(e, key);
  if (KeyIsValueConversion(key)) {
    if (e->kind == kDocCalc && e->buf[0] == 0) {
      e->result = key;
      return kLineEnd;
    }
    return kLineStore;
  }
  if (key == kKeyLeft || key == kKeyRight || key == kKeyUp || key == kKeyDown || key == kKeyDel || key == kKeyAc ||
      key == kKeyPaste)
    return LineEditKey(e, key);
  if (IsEngineKey(key)) {
    StoreLine(e->buf);
    e->result = key;
    return kLineEnd;
  }
  return kLineStore;
}

// Every change goes into the document at once.
void LineStore(LineEdit *e) {
  if (!StoreLine(e->buf)) {
    ErrBox(kErrMemory);
    MprintCopyText(CalcDocEntryText(Doc().current), e->buf);
    e->cursor = MprintLegalCursor(e->buf, e->cursor);
  }
}

// Shows the document with the line as edited, its selection and the keys.
void LineShow(LineEdit *e) {
  CalcDocState &d = Doc();
  u8 *buf = e->buf;
  CalcDocScrollToCurrent();
  ShowSelection(e->sel, buf, e->cursor);
  u8 stored[kMprTextBuf];
  MprintCopyText(buf, stored);
  CalcDocDrawScreen(false, buf, &e->cursor);
  const i32 before = d.row;
  CalcDocScrollToCursor(MprintGetState()->cursor_y);
  if (d.row != before) CalcDocDrawScreen(false, buf, &e->cursor);
  // A key that made the line impossible to lay out (too tall, too deep)
  // is taken back by the layout, which shows the text before it: the
  // document keeps that text too, so that no later key (an arrow) stores
  // what the screen never showed, or drops it.
  if (std::memcmp(stored, buf, TokTextLen(stored) + 1) != 0 && !StoreLine(buf)) ErrBox(kErrMemory);
  MprintSetSelection(0, 0);
  FkeyDrawRow();
  if (e->cut_notice) {
    e->cut_notice = false;
    EditPasteCutNotice();
  }
}

}  // namespace

namespace calcdoc {

// Edits the current calculation or text line. `first` is the key that
// started it (a character, an edit key or kKeyEditLine); the result is the
// key or command handed back to the engine.
u32 CalcDocEditLine(u32 first, bool first_is_char, u16 start_cursor) {
  LineEdit e;
  LineStart(&e, first, first_is_char, start_cursor);
  u32 key = first;
  bool is_char = first_is_char;
  bool have = first != kKeyEditLine && first != kKeyLeft && first != kKeyRight;
  for (;;) {
    if (have) {
      have = false;
      const LineStep step = LineKey(&e, key, is_char);
      if (step == kLineEnd) return e.result;
      if (step == kLineStore) LineStore(&e);
    }
    LineShow(&e);
    key = 0;
    ClipRedraw redraw{e.buf, &e.cursor};
    const bool clip = KeyGetModifier() == kModClip;
    const KeyRootRow outer = clip ? KeySetRootRowHook({RedrawAfterClip, &redraw}) : KeyRootRow{nullptr, nullptr};
    is_char = ReadKey(&key) == 1;
    if (clip) KeySetRootRowHook(outer);
    if (is_char && key == 0) continue;
    have = true;
  }
}

// ---- the strip name ----------------------------------------------------------------------

// Edits the current strip's name inside its bar. `first` is the key that
// started it: a typed character starts a new name, LEFT and RIGHT edit the
// name it has. The result is the key or command handed back to the engine.
u32 CalcDocEditStripName(u32 first, bool first_is_char) {
  CalcDocState &d = Doc();
  const u8 *data = CalcDocEntryData(d.current);
  if (data == nullptr) return kDocCmdNothing;
  u8 name[kDocStripNameSize] = {};
  if (!first_is_char) {
    std::strncpy(reinterpret_cast<char *>(name), reinterpret_cast<const char *>(data + kDocStripHead),
                 kDocStripNameSize - 1);
  }
  u16 cursor = first == kKeyRight ? 0 : static_cast<u16>(std::strlen(reinterpret_cast<char *>(name)));
  const auto store = [&]() {
    if (CalcDocReplaceEntry(d.current, {DocTypeWord(kDocStrip), 128, 12}, name)) {
      d.modified = 1;
    } else {
      ErrBox(kErrMemory);
    }
  };
  const auto put = [&](u32 code) {
    // A character goes in only while the name stays within the bar.
    u8 trial[kDocStripNameSize];
    std::memcpy(trial, name, sizeof trial);
    const u32 at = EditPutCharAt(trial, kDocStripNameSize - 1, cursor, code, KeyGetInsertMode() != kInsertOverwrite);
    if (at == cursor || CalcDocStripNameColumns(trial) > kDocStripNameColumns) return;
    std::memcpy(name, trial, sizeof name);
    cursor = static_cast<u16>(at);
  };
  u32 key = first;
  bool is_char = first_is_char;
  bool have = first != kKeyLeft && first != kKeyRight;
  u32 result = kDocCmdNothing;
  for (;;) {
    if (have) {
      char *text = reinterpret_cast<char *>(name);
      if (is_char) {
        put(key);
      } else if (key == kKeyXThetaT) {
        put(SetupGraphVarChar());
      } else if (key == kDocCmdChar) {
        if (const u32 c = CatalogCharSelect()) put(c);
      } else if (key == kDocCmdCase) {
        CalcDocToggleCase();
      } else if (key == kKeyLeft) {
        if (cursor > 0) cursor = static_cast<u16>(TokPrevOffset(text, cursor));
      } else if (key == kKeyRight) {
        if (name[cursor] != 0) cursor = static_cast<u16>(cursor + TokLenAt(text + cursor));
      } else if (key == kKeyDel) {
        // Insert mode deletes before the cursor, overwrite mode at it.
        u16 from = cursor, to = cursor;
        if (KeyGetInsertMode() == kInsertOverwrite && name[cursor] != 0) {
          to = static_cast<u16>(cursor + TokLenAt(text + cursor));
        } else if (cursor > 0) {
          from = static_cast<u16>(TokPrevOffset(text, cursor));
        }
        std::memmove(name + from, name + to, std::strlen(text + to) + 1);
        cursor = from;
      } else if (key == kKeyAc) {
        name[0] = 0;
        cursor = 0;
      } else if (key == kKeyExe) {
        store();
        break;
      } else if (key == kKeyExit) {
        break;
      } else if (key == kKeyQuit) {
        result = kKeyQuit;
        break;
      } else if (key == kKeyUp || key == kKeyDown || key == kKeySetup || key == kKeyPageUp || key == kKeyPageDown ||
                 key < 30000) {
        store();
        result = key;
        break;
      }
    }
    have = true;
    CalcDocScrollToCurrent();
    CalcDocDrawScreen(false, name, &cursor);
    FkeyDrawRow();
    key = 0;
    is_char = ReadKey(&key) == 1;
    if (is_char && key == 0) have = false;
  }
  TextCursorOff();
  ShellSetGraphCursorWord(0);
  return result;
}

// A file an earlier build wrote keeps every line's bytes as they are: a
// text line that build split inside a template shows as that build drew it
// (the part before a stray closer; a template the line's end cut short
// closed, its missing boxes empty, where that build drew nothing). Only the
// sizes the document keeps for its lines are measured again, so that each
// line takes the rows it is drawn in; they change in memory, the document
// counts as unchanged (leaving asks nothing) and the file is written only
// when the user saves.
void CalcDocMeasureOlderLines() {
  CalcDocState &d = Doc();
  const u8 modified = d.modified;
  for (u32 i = 0; i < CalcDocEntryCount(); ++i) {
    if (KindAt(i) != kDocTemplateText) continue;
    const u8 *text = CalcDocEntryText(i);
    // A whole line was measured as it is drawn when it was typed: only a
    // line an earlier build split is laid out again.
    CalcDocLineInfo kept{};
    if (text == nullptr || MprintCheckTemplates(text) || !CalcDocEntryInfo(i, &kept)) continue;
    CalcDocLineInfo now = LineInfo(kDocTemplateText, text);
    if (now.width == kept.width && now.height == kept.height) continue;
    now.type = kept.type;
    CalcDocSetEntryInfo(i, now);
  }
  d.modified = modified;
}

}  // namespace calcdoc
