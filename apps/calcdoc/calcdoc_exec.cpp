// Execution of the document's calculation lines: each line from the one
// given down to the next stop line runs with the results above it as Ans,
// and its result is stored under it.
#include <cstring>

#include "apps/calc/runmat_run_line.h"
#include "apps/calcdoc/calcdoc.h"
#include "apps/calcdoc/calcdoc_draw.h"
#include "apps/calcdoc/calcdoc_engine_internal.h"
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
  // The document's commands are no keys of the line's: at its '?' and its
  // "- Disp -" the function keys offer none of them (a SAVE taken there
  // would save nothing and report nothing).
  const FkeyItem *pages[kDocPageCount];
  FkeySavePages(kFkeyAppFirst, kFkeyAppFirst + kDocPageCount - 1, pages);
  static constexpr FkeyItem kNoCommands[6] = {};
  for (i32 id = 0; id < kDocPageCount; ++id) FkeySetPage(kFkeyAppFirst + id, kNoCommands);
  const u32 ok = command ? RunListMatrixCommand(linear, &run.result, &run.stop) : RunMatRunLine(linear, &run);
  FkeyRestorePages(kFkeyAppFirst, kFkeyAppFirst + kDocPageCount - 1, pages);
  KeyForgetDrawnRow();
  if (eact) SysEditorBusy(true);
  SetupSetByte(kSetupEvalFlags, static_cast<u8>(SetupGetByte(kSetupEvalFlags) & ~kEvalFlagDocAns));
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
  u8 scratch[kLinearMax];
  MprintToLinear(text, scratch, sizeof scratch, run.stop, kMprLinearStop);
  *at = MprintResultPosition();
  return 0;
}

void RefreshScreen() {
  CalcDocScrollToCurrent();
  CalcDocDrawScreen(false, nullptr, nullptr);
  FkeyDrawRow();
  LcdRedraw();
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
      out.edit_line = static_cast<i32>(i);
      out.cursor = at;
      return out;
    }
    // The line ran: what it stored stands, and so does its result (the run
    // put it in Ans, or a command changed a list or matrix in place). The
    // document's copy of the result, and a command's copy into List Ans or
    // Mat Ans, can find no room when the line's own stores took it: that is
    // no failure of the line, so no Memory ERROR.
    const int value_kind = ValKind(&v);
    const bool array = value_kind == kValKindList || value_kind == kValKindMatrix;
    const bool recorded = StoreResult(i, &v, form);
    const bool in_ans = (array && home == ResultHome::kAns) || (recorded && CalcDocStoreAns(&v));
    MemFreeSince(mark);
    if (!recorded && (array || value_kind == kValKindScalar)) {
      // No older result stays under the line, a list or matrix in Ans is
      // shown from there, and typing goes on in the line below.
      if (i + 1 < CalcDocEntryCount() && KindAt(i + 1) == kDocResult) CalcDocRemoveEntry(i + 1);
      u32 next = i + 1;
      if (next >= CalcDocEntryCount() || KindAt(next) != kDocCalc || !EmptyText(next)) {
        const u8 empty[1] = {0};
        if (!CalcDocInsertEntry(next, {DocTypeWord(kDocCalc), 6, 8}, empty)) next = i;
      }
      d.current = next;
      d.fresh = 1;
      if (IsRun()) d.row = 56;
      out.view_ans = array && home == ResultHome::kAns ? value_kind : 0;
      return out;
    }
    if (!recorded) {
      d.current = i;
      ErrBox(kErrMemory);
      return out;
    }
    last_result = static_cast<i32>(i + 1);
    last_in_ans = in_ans;
    d.current = i + 1;
    RefreshScreen();
    i += 2;
  }
  const u32 n = CalcDocEntryCount();
  if (at_end) {
    // The line after the last result is a calculation line in every
    // document, so that an operator typed first there takes Ans. With no
    // room for it the cursor stays on the result: the lines ran and stand,
    // and a line typed next finds the memory full before it runs.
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
  // A list or matrix too large for the textbook form opens its viewer (a
  // command's list or matrix that found no room in Ans stays under its
  // line).
  if (last_result >= 0 && last_in_ans) {
    Value v{};
    if (CalcDocResultValue(static_cast<u32>(last_result), &v)) {
      if (!FitsTextbook(v)) {
        d.current = static_cast<u32>(last_result);
        out.view = true;
      }
      ValFreeTemp(&v);
    }
  }
  if (IsRun()) {
    while (CalcDocEntryCount() >= kRunMaxEntries) {
      const u32 before = CalcDocEntryCount();
      if (!CalcDocDeleteLine(0) || CalcDocEntryCount() >= before) break;
    }
    if (!out.view) d.current = CalcDocEntryCount() - 1;
    d.row = 56;
  }
  d.fresh = KindAt(d.current) == kDocCalc ? 1 : 0;
  return out;
}

}  // namespace calcdoc
