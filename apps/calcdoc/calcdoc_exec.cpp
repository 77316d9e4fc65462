// Execution of the document's calculation lines: each line from the one
// given down to the next stop line runs with the results above it as Ans,
// and its result is stored under it.
#include <cstring>

#include "apps/calc/runmat_run_line.h"
#include "apps/calcdoc/calcdoc.h"
#include "apps/calcdoc/calcdoc_draw.h"
#include "apps/calcdoc/calcdoc_engine_internal.h"
#include "eval/eval.h"
#include "eval/prog.h"
#include "eval/prog_matlist.h"
#include "eval/run_state.h"
#include "kernel/heap.h"
#include "kernel/keyqueue.h"
#include "kernel/task.h"
#include "memory/token_len.h"
#include "number/value.h"
#include "numeric/list_mem.h"
#include "ui/errbox.h"
#include "ui/errcode.h"
#include "ui/fkey.h"
#include "ui/keys.h"
#include "ui/lcd.h"
#include "ui/mprint.h"
#include "ui/setup.h"
#include "ui/text.h"

using namespace calcdoc;

namespace {

constexpr u32 kRunMaxEntries = 62;
constexpr u32 kLinearMax = 1024;
// The function-key pages a document installs (the e-activity editor's 13,
// the others' fewer).
constexpr i32 kDocPageCount = 13;

// The latest results above line i become Ans, List Ans and Mat Ans, so a
// line reads the results of the lines above it wherever it stands.
void AnsFromAbove(u32 i) {
  const u32 keep = Doc().current;
  Doc().current = i;
  for (u32 k = i; k-- > 0;) {
    if (KindAt(k) != kDocResult) continue;
    Value v{};
    if (CalcDocResultValue(k, &v)) {
      if (ValKind(&v) == kValKindScalar) CalcDocStoreAns(&v);
      ValFreeTemp(&v);
    }
    break;
  }
  Value l{};
  if (CalcDocFindLastList(&l)) {
    CalcDocStoreAns(&l);
    ValFreeTemp(&l);
  }
  Value m{};
  if (CalcDocFindLastMatrix(&m)) {
    CalcDocStoreAns(&m);
    ValFreeTemp(&m);
  }
  Doc().current = keep;
}

// A list or matrix command on a line ("*Row", "*Row+", "Row+", "Swap",
// "Fill("): it changes the stored matrix or list in place, and that matrix
// or list is the line's result. Sorting has no place on a line, nor has a
// token after the command: Syntax ERROR. 1, or 0 with the error in
// *result; *stop is where the run stopped.
u32 RunListMatrixCommand(const u8 *line, Value *result, u32 *stop) {
  std::memset(result, 0, sizeof *result);
  *stop = 0;
  if (TokIsAt(line, kTokSortA) || TokIsAt(line, kTokSortD)) return ProgRaise(kErrSyntax, result);
  const u8 *p = line;
  u32 number = 0;
  const u32 ok = ProgMatListCommand(&p, result, &number);
  *stop = static_cast<u32>(p - line);
  if (ok != 1) {
    if (ValErrorCode(result) == 0 && ValErrorCode(&result->im) == 0) ProgRaise(kErrSyntax, result);
    return 0;
  }
  if (*p != 0) return ProgRaise(kErrSyntax, result);
  // The row operations work on a matrix; "Fill(" on the matrix or list that
  // ends it.
  bool matrix = TokInRange(line, kTokMulRow, kTokSwap);
  if (!matrix) {
    for (const u8 *q = line + 2; q < p;) {
      if (TokIsAt(q, kTokMat)) matrix = true;
      if (TokIsAt(q, kTokList) || TokInRange(q, kTokList1, kTokList6)) matrix = false;
      const u32 len = TokLenAt(q);
      if (len == 0) break;
      q += len;
    }
  }
  const int got = matrix ? MatFromMemory(static_cast<int>(number), result) : ListRecall(static_cast<int>(number), result);
  if (got != 1) return ProgRaise(kErrMemory, result);
  return 1;
}

// ---- the function keys while a line runs ------------------------------------------

// The document's commands are no keys of a running line's: at its '?' and
// its "- Disp -" the function keys offer none of them (a SAVE taken there
// would save nothing and report nothing, and at "- Disp -" a command's key
// code opens the graph screen). The keys that type stay, and so do the
// pages that lead to them: MATH with its pages, OPTN's and VARS' groups.
// The matrix templates keep their pictures, as the line shows them, but
// do nothing: the answer line takes no template.

bool IsMatrixTemplate(u32 command) {
  return command == kDocCmdMat22 || command == kDocCmdMat33 || command == kDocCmdMatMN;
}

// An entry as a running line offers it.
FkeyItem RunningEntry(const FkeyItem &item) {
  if (item.kind != kFkeyKeyCode && item.kind != kFkeyCommand) return item;
  if (IsMatrixTemplate(item.value)) return {item.icon, kFkeyBlank, 0};
  return kFkeyBlankItem;
}

// A page shows something besides blanks and the keys that turn to a
// sibling page.
bool OffersSomething(const FkeyItem *page) {
  for (i32 k = 0; k < 6; ++k) {
    const FkeyItem &e = page[k];
    if (e.kind == kFkeySibling) continue;
    if (e.kind != kFkeyBlank || e.icon != 0) return true;
  }
  return false;
}

// The running line's pages, one set for each task: a strip's line and a
// document line can wait side by side, and a line left for good (MENU at
// its '?') leaves nothing pointing into a frame that is gone.
FkeyItem g_running_pages[2][kDocPageCount][6];

// Puts the pages of a running line in place of the document's (saved[id]
// the page each slot held): the commands go, then every key that opens or
// turns to a page left with nothing on it. A row standing on such a page
// goes back to the level's first page.
void InstallRunningPages(const FkeyItem *const *saved) {
  FkeyItem(&run)[kDocPageCount][6] = g_running_pages[SysGetTaskFlag() != 0 ? 1 : 0];
  for (i32 id = 0; id < kDocPageCount; ++id)
    for (i32 k = 0; k < 6; ++k) run[id][k] = saved[id] ? RunningEntry(saved[id][k]) : kFkeyBlankItem;
  for (bool changed = true; changed;) {
    changed = false;
    for (auto &page : run) {
      for (FkeyItem &e : page) {
        const bool opens = e.kind == kFkeySubMenu || e.kind == kFkeySibling;
        if (!opens || e.value >= static_cast<u32>(kDocPageCount) || OffersSomething(run[e.value])) continue;
        e = kFkeyBlankItem;
        changed = true;
      }
    }
  }
  for (i32 id = 0; id < kDocPageCount; ++id) FkeySetPage(kFkeyAppFirst + id, saved[id] ? run[id] : nullptr);
  const u32 menu = FkeyCurrentMenu();
  if (menu < static_cast<u32>(kDocPageCount) && !OffersSomething(run[menu])) FkeyRestoreLevelRoot();
  KeyForgetDrawnRow();
}

// Where a line's result stands when its run ends, whatever becomes of the
// document's copy of it.
enum class ResultHome {
  kAns,     // a number or a list or matrix: Ans, List Ans or Mat Ans
  kStored,  // a command's list or matrix: where the command changed it
};

// Executes one line's textbook text. 1 with the result in *out and where it
// stands in *home; 0 with the error code in *error and the source offset of
// the error in *at.
u32 CalcDocExecuteLine(const u8 *text, Value *out, u16 *form, i32 *error, u16 *at, ResultHome *home) {
  *home = ResultHome::kAns;
  *error = 0;
  *at = 0;
  if (!MprintCheckTemplates(text)) {
    *error = kErrSyntax;
    *at = MprintLegalCursor(text, MprintResultPosition());
    return 0;
  }
  // The line's text and its run record are the run's own, in its frame: a
  // line of the other task (a strip and the document) can run while this
  // one waits at a '?' or a pause.
  u8 linear[kLinearMax];
  if (MprintToLinear(text, linear, sizeof linear, 0, kMprLinearWhole) < 0) {
    *error = kErrMemory;
    return 0;
  }
  TextCursorOff();
  KeyBreakArm();
  LcdShowBusyIndicator();
  SetupSetByte(kSetupEvalFlags, static_cast<u8>(SetupGetByte(kSetupEvalFlags) | kEvalFlagDocAns));
  RunMatRunState run;
  std::memset(&run, 0, sizeof run);
  run.row = 1;
  run.keep_arrays = 1;
  const bool command = ProgStatementClass(linear) == kProgClsMatList;
  // The strip keys switch at the line's own key reads ('?', "- Disp -"):
  // the line waits with its run state and goes on with it when its side
  // comes back.
  const bool eact = IsEact();
  if (eact) SysEditorBusy(false);
  const FkeyItem *pages[kDocPageCount];
  FkeySavePages(kFkeyAppFirst, kFkeyAppFirst + kDocPageCount - 1, pages);
  InstallRunningPages(pages);
  const u32 ok = command ? RunListMatrixCommand(linear, &run.result, &run.stop) : RunMatRunLine(linear, &run);
  FkeyRestorePages(kFkeyAppFirst, kFkeyAppFirst + kDocPageCount - 1, pages);
  KeyForgetDrawnRow();
  if (eact) SysEditorBusy(true);
  SetupSetByte(kSetupEvalFlags, SetupEvalFlagsAtRest(SetupGetByte(kSetupEvalFlags), kEvalFlagDocAns));
  if (ok == 1) {
    *out = run.result;
    // A list or matrix result stands as List Ans or Mat Ans when the run
    // ends (the run's own blocks are gone): it is read from there. A
    // command's list or matrix is read from where it is stored already.
    const int kind = ValKind(out);
    if (!command && kind == kValKindList && ListFromMemory(0, 0, out) != 1) *error = kErrMemory;
    if (!command && kind == kValKindMatrix && MatFromMemory(0, out) != 1) *error = kErrMemory;
    if (*error) return 0;
    *home = command ? ResultHome::kStored : ResultHome::kAns;
    *form = static_cast<u16>(run.display_form == 5 || run.display_form == 6 || run.display_form == 7
                                 ? run.display_form
                                 : 0);
    return 1;
  }
  u8 code = ValErrorCode(&run.result) ? ValErrorCode(&run.result) : ValErrorCode(&run.result.im);
  if (code == 0) code = kErrSyntax;
  if (code == kErrBreak) HostClearKeyQueue();
  *error = code;
  // A syntax error stops the run at the token it cannot take; any other
  // error once the token that failed is read: the cursor stands before
  // that token, where the linear screen puts it.
  const u32 stop = code == kErrSyntax ? run.stop : EvalStopCursor(linear, linear + run.stop);
  u8 scratch[kLinearMax];
  MprintToLinear(text, scratch, sizeof scratch, stop, kMprLinearStop);
  *at = MprintResultPosition();
  return 0;
}

void RefreshScreen() {
  CalcDocScrollToCurrent();
  CalcDocDrawScreen(false, nullptr, nullptr);
  FkeyDrawRow();
  LcdRedraw();
}

// What became of one line of a run.
enum class LineRun {
  kRecorded,  // its result stands under it: the run goes on below
  kEnded,     // the run ends here (an error, or a result without a copy)
};

// The line ran but the document had no room for its result's copy: no
// older result stays under it, a list or matrix in Ans is shown from there,
// and typing goes on in the line below.
void GoOnWithoutCopy(u32 i, int value_kind, ResultHome home, ExecOutcome *out) {
  CalcDocState &d = Doc();
  if (i + 1 < CalcDocEntryCount() && KindAt(i + 1) == kDocResult) CalcDocRemoveEntry(i + 1);
  u32 next = i + 1;
  if (next >= CalcDocEntryCount() || KindAt(next) != kDocCalc || !EmptyText(next)) {
    const u8 empty[1] = {0};
    if (!CalcDocInsertEntry(next, {DocTypeWord(kDocCalc), 6, 8}, empty)) next = i;
  }
  d.current = next;
  d.fresh = 1;
  if (IsRun()) d.row = 56;
  const bool array = value_kind == kValKindList || value_kind == kValKindMatrix;
  out->view_ans = array && home == ResultHome::kAns ? value_kind : 0;
}

// Runs calculation line i with the results above it as Ans and records its
// result under it; *in_ans: the result stands in Ans as well.
LineRun RunDocumentLine(u32 i, bool *in_ans, ExecOutcome *out) {
  CalcDocState &d = Doc();
  u8 text[kMprTextBuf];
  MprintCopyText(CalcDocEntryText(i), text);
  AnsFromAbove(i);
  d.current = i;
  // Heap blocks taken while the line runs are the run's temporaries.
  MemMark mark;
  MemMarkTake(&mark);
  Value v{};
  u16 form = 0;
  i32 error = 0;
  u16 at = 0;
  ResultHome home = ResultHome::kAns;
  if (!CalcDocExecuteLine(text, &v, &form, &error, &at, &home)) {
    MemFreeSince(mark);
    d.current = i;
    RefreshScreen();
    ErrBox(ErrCodeOf(error));
    out->edit_line = static_cast<i32>(i);
    out->cursor = at;
    return LineRun::kEnded;
  }
  // The line ran: what it stored stands, and so does its result (the run
  // put it in Ans, or a command changed a list or matrix in place). The
  // document's copy of the result, and a command's copy into List Ans or
  // Mat Ans, can find no room when the line's own stores took it: that is
  // no failure of the line, so no Memory ERROR.
  const int value_kind = ValKind(&v);
  const bool array = value_kind == kValKindList || value_kind == kValKindMatrix;
  const bool recorded = StoreResult(i, &v, form);
  *in_ans = (array && home == ResultHome::kAns) || (recorded && CalcDocStoreAns(&v));
  MemFreeSince(mark);
  if (!recorded && (array || value_kind == kValKindScalar)) {
    GoOnWithoutCopy(i, value_kind, home, out);
    return LineRun::kEnded;
  }
  if (!recorded) {
    d.current = i;
    ErrBox(kErrMemory);
    return LineRun::kEnded;
  }
  d.current = i + 1;
  RefreshScreen();
  return LineRun::kRecorded;
}

// Where the cursor stands when the lines ran: after the last result the
// line below it (a calculation line in every document, so that an operator
// typed first there takes Ans); at a stop line, on the last result. With
// no room for that line the cursor stays on the result: the lines ran and
// stand, and a line typed next finds the memory full before it runs.
void PlaceCursorAfterRun(bool at_end, i32 last_result) {
  CalcDocState &d = Doc();
  const u32 n = CalcDocEntryCount();
  if (at_end) {
    if (n > 0 && KindAt(n - 1) == kDocResult) {
      const u8 empty[1] = {0};
      CalcDocInsertEntry(n, {DocTypeWord(kDocCalc), 6, 8}, empty);
      d.current = CalcDocEntryCount() - 1;
    } else {
      d.current = n - 1;
    }
  } else if (last_result >= 0) {
    d.current = static_cast<u32>(last_result);
  }
}

// A list or matrix too large for the textbook form opens its viewer (a
// command's list or matrix that found no room in Ans stays under its line).
void ViewLargeResult(i32 last_result, bool last_in_ans, ExecOutcome *out) {
  if (last_result < 0 || !last_in_ans) return;
  Value v{};
  if (!CalcDocResultValue(static_cast<u32>(last_result), &v)) return;
  if (!FitsTextbook(v)) {
    Doc().current = static_cast<u32>(last_result);
    out->view = true;
  }
  ValFreeTemp(&v);
}

// RUN-MAT's document keeps its last lines only, and its cursor at the
// bottom.
void KeepRunDocumentShort(const ExecOutcome &out) {
  CalcDocState &d = Doc();
  while (CalcDocEntryCount() >= kRunMaxEntries) {
    const u32 before = CalcDocEntryCount();
    if (!CalcDocDeleteLine(0) || CalcDocEntryCount() >= before) break;
  }
  if (!out.view) d.current = CalcDocEntryCount() - 1;
  d.row = 56;
}

}  // namespace

namespace calcdoc {

ExecOutcome CalcDocExecuteFrom(u32 from) {
  ExecOutcome out;
  CalcDocState &d = Doc();
  d.modified = 1;
  i32 last_result = -1;
  // The last result is in Ans, where its viewer shows it from.
  bool last_in_ans = true;
  bool at_end = true;
  u32 i = from;
  while (i < CalcDocEntryCount()) {
    const u8 kind = KindAt(i);
    if (kind == kDocStop) {
      at_end = false;
      break;
    }
    if (kind != kDocCalc) {
      ++i;
      continue;
    }
    if (EmptyText(i)) {
      if (i + 1 >= CalcDocEntryCount()) break;
      d.current = i;
      if (!CalcDocDeleteLine(i)) break;
      continue;
    }
    bool in_ans = false;
    if (RunDocumentLine(i, &in_ans, &out) == LineRun::kEnded) return out;
    last_result = static_cast<i32>(i + 1);
    last_in_ans = in_ans;
    i += 2;
  }
  PlaceCursorAfterRun(at_end, last_result);
  ViewLargeResult(last_result, last_in_ans, &out);
  if (IsRun()) KeepRunDocumentShort(out);
  d.fresh = KindAt(d.current) == kDocCalc ? 1 : 0;
  return out;
}

}  // namespace calcdoc
