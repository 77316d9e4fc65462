// The dispatch table, built at compile time from eval/eval_rows.h.
#include "eval/eval_table.h"

#include <array>

#include "eval/eval_calculus.h"
#include "eval/eval_glue.h"
#include "eval/eval_lists.h"
#include "numeric/random.h"

namespace {

// One line of the source list: every row from first to last, inclusive, gets the same entry.
struct RowSource {
  u16 first;
  u16 last;
  EvalTokenEntry entry;
};

// The call kind follows from the handler's parameters.
constexpr EvalTokenEntry Entry(EvalHandlerToken f) {
  // The overload is chosen by the handler's pointer type, so each row's call kind matches the
  // parameters its handler takes.
  EvalTokenEntry e{};
  e.handler.token = f;
  e.kind = kEvalKindToken;
  return e;
}
constexpr EvalTokenEntry Entry(EvalHandlerText f) {
  EvalTokenEntry e{};
  e.handler.text = f;
  e.kind = kEvalKindText;
  return e;
}
constexpr EvalTokenEntry Entry(EvalHandlerArea f) {
  EvalTokenEntry e{};
  e.handler.area = f;
  e.kind = kEvalKindArea;
  return e;
}
constexpr EvalTokenEntry Entry(EvalHandlerValue f) {
  EvalTokenEntry e{};
  e.handler.value = f;
  e.kind = kEvalKindValue;
  return e;
}
constexpr EvalTokenEntry Entry(EvalHandlerTokenFlags f) {
  EvalTokenEntry e{};
  e.handler.tokenFlags = f;
  e.kind = kEvalKindTokenFlags;
  return e;
}
constexpr EvalTokenEntry Entry(EvalHandlerAreaFlags f) {
  EvalTokenEntry e{};
  e.handler.areaFlags = f;
  e.kind = kEvalKindAreaFlags;
  return e;
}

// Each row line becomes one RowSource, with token codes turned into row numbers by EvalRowOf.
#define EVAL_ROWS(first, last, handler) \
  RowSource{static_cast<u16>(EvalRowOf(first)), static_cast<u16>(EvalRowOf(last)), Entry(handler)},
constexpr RowSource kSource[] = {
#include "eval/eval_rows.h"
};
#undef EVAL_ROWS

// The later loops overwrite the earlier ones, so a source range that covers a System ERROR row
// replaces it, and where source ranges overlap the later line wins.
constexpr std::array<EvalTokenEntry, kEvalTableRows> BuildTable() {
  std::array<EvalTokenEntry, kEvalTableRows> t{};
  for (auto &e : t) {
    // Default rows still hold a real function pointer, so no row's handler is ever null.
    e.handler.value = EvalDefaultHandler;
    e.kind = kEvalKindSyntaxError;
  }
  // The prefix and logic operators of the 0x7F group are never operands: a
  // row reached for them means the evaluator itself went wrong.
  for (int row = EvalRowOf(kTokDet); row <= EvalRowOf(kTokImP); ++row) t[row].kind = kEvalKindSystemError;
  for (int row = EvalRowOf(kTokAnd); row <= EvalRowOf(kTokNot); ++row) t[row].kind = kEvalKindSystemError;
  for (const RowSource &r : kSource) {
    for (int row = r.first; row <= r.last; ++row) t[row] = r.entry;
  }
  return t;
}

constexpr std::array<EvalTokenEntry, kEvalTableRows> kTable = BuildTable();

}  // namespace

u32 EvalDefaultHandler(EvalCell *result) { return EvalErrSystem(result); }

int EvalTokenRow(const EvalCell *tok) {
  const u8 b0 = TokByte0(tok);
  // A two-byte token's row is its group's base row plus the second byte; for example, 0x7F 0x40
  // gives 0x100 + 0x40 = 0x140.
  if (TokIsGroupLead(b0)) return EvalRowOf(TokCode(b0, 0)) + TokByte1(tok);
  return TokIsCharLead(b0) ? -1 : b0;
}

const EvalTokenEntry *EvalDispatchRow(int row) {
  // This also turns the -1 of character groups into nullptr.
  if (row < 0 || row >= kEvalTableRows) return nullptr;
  return &kTable[row];
}
