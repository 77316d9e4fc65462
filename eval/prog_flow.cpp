// The control-flow statements: the block stack of a level, the scans for a
// block's closer, If/Else/IfEnd, For/Next, While/WhileEnd, Do/LpWhile,
// Break, Lbl/Goto, Isz/Dsz and the jump arrow.
#include <cstring>

#include "eval/prog_internal.h"
#include "kernel/heap.h"
#include "number/bcd.h"
#include "number/realop.h"
#include "number/value.h"
#include "ui/sysvar.h"

namespace {

// Steps over the token at p during a scan; a string ("...") or a comment is
// stepped over whole, so the words inside them never count.
const u8 *ScanStep(const u8 *p) {
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') p += TokLenAt(p);
    return *p ? p + 1 : p;
  }
  if (*p == '\'') {
    ++p;
    while (!ProgTokIsEnd(p)) p += TokLenAt(p);
    return p;
  }
  return p + TokLenAt(p);
}

bool IsLoopOpener(u32 t) { return t == kTokFor || t == kTokWhile || t == kTokDo; }
bool IsLoopCloser(u32 t) { return t == kTokNext || t == kTokWhileEnd || t == kTokLpWhile; }

u32 CloserOf(u32 kind) {
  switch (kind) {
    case kProgBlockFor: return kTokNext;
    case kProgBlockWhile: return kTokWhileEnd;
    case kProgBlockDo: return kTokLpWhile;
    default: return 0;
  }
}

u32 KindOfOpener(u32 t) {
  switch (t) {
    case kTokIf: return kProgBlockIf;
    case kTokFor: return kProgBlockFor;
    case kTokWhile: return kProgBlockWhile;
    case kTokDo: return kProgBlockDo;
    default: return kProgBlockNone;
  }
}

// Scans from p for the closer `close` of a block opened by `open`, counting
// nested blocks of the same family; with `alt` (Else) also stops at that
// token at the same depth. Returns the position of the token found, or null
// at the end of the text.
const u8 *ScanForCloser(const u8 *p, u32 open, u32 close, u32 alt) {
  u32 depth = 0;
  while (*p) {
    const u32 t = TokCodeAt(p);
    if (t == open) {
      ++depth;
    } else if (t == close) {
      if (depth == 0) return p;
      --depth;
    } else if (alt != 0 && t == alt && depth == 0) {
      return p;
    }
    p = ScanStep(p);
  }
  return nullptr;
}

// ScanForCloser from p in the text of level lv, remembered for the level:
// an If inside a loop finds its Else or IfEnd once per run.
const u8 *LevelCloser(ProgLevel *lv, const u8 *p, u32 open, u32 close, u32 alt) {
  const u8 *start = lv->start;
  if (start == nullptr || p < start) return ScanForCloser(p, open, close, alt);
  const u32 from = static_cast<u32>(p - start) + 1;
  ProgCloserCache *c = &lv->closers[(from * 2654435761u) >> 29 & (kProgCloserCacheSize - 1)];
  if (c->from == from && c->open == open && c->close == close && c->alt == alt) {
    return c->found ? start + (c->found - 1) : nullptr;
  }
  const u8 *q = ScanForCloser(p, open, close, alt);
  *c = ProgCloserCache{from, q ? static_cast<u32>(q - start) + 1 : 0, static_cast<u16>(open), static_cast<u16>(close),
                       static_cast<u16>(alt)};
  return q;
}

// Opening a block saves the enclosing one in a handle-heap block: the one
// the level's last closed block left spare when there is one (an If in a
// loop opens and closes a block on every pass), else a new one. The saved
// block is held in the level until the next opening writes it into its heap
// block; the heap block is taken all the same, so a full heap fails the
// opening as before.
u32 ProgPushBlock(ProgRunState *run, ProgLevel *lv, u32 kind) {
  MemHandle h = lv->spare;
  lv->spare = 0;
  if (h == 0) {
    h = MemAlloc(sizeof(ProgBlock));
    if (h == 0) return ProgFail(run, kErrMemory);
  }
  if (lv->heldFor != 0) {
    u8 *save = MemDeref(lv->heldFor);
    if (save != nullptr) std::memcpy(save, &lv->held, sizeof(ProgBlock));
  }
  lv->held = lv->block;
  lv->heldFor = h;
  lv->block = ProgBlock{};
  lv->block.kind = kind;
  lv->block.saved = h;
  ++lv->depth;
  return 1;
}

// The block saved in heap block h (held in the level or written out).
bool LoadSavedBlock(const ProgLevel *lv, MemHandle h, ProgBlock *out) {
  if (h == 0) return false;
  if (h == lv->heldFor) {
    *out = lv->held;
    return true;
  }
  const u8 *saved = MemDeref(h);
  if (saved == nullptr) return false;
  std::memcpy(out, saved, sizeof(ProgBlock));
  return true;
}

}  // namespace

void ProgPopBlock(ProgLevel *lv) {
  if (lv->depth == 0) return;
  const MemHandle h = lv->block.saved;
  const bool saved = LoadSavedBlock(lv, h, &lv->block);
  if (!saved) lv->block = ProgBlock{};
  if (h == lv->heldFor) lv->heldFor = 0;
  // One freed block is kept for the level's next opening.
  if (saved && lv->spare == 0) {
    lv->spare = h;
  } else {
    MemFree(h);
  }
  --lv->depth;
}

// Steps over one statement: to its end token (which is left current).
const u8 *ProgSkipStatement(const u8 *p) {
  while (!ProgTokIsEnd(p)) p = ScanStep(p);
  return p;
}

namespace {

// Zero, the complex flag of a real part ignored.
bool IsZeroReal(const BcdReal *r) {
  u64 digits;
  std::memcpy(&digits, r->b + 1, 8);
  return (r->b[0] & 0x7F) == 0 && digits == 0;
}

// A scalar condition is true when either part is not zero.
bool IsTrue(const Value *v) {
  if (!IsZeroReal(&v->re)) return true;
  return (v->re.b[0] & 0x80) != 0 && !IsZeroReal(&v->im);
}

// Evaluates a condition; 1 with *truth set, else 0 (error raised).
u32 EvalCondition(ProgRunState *run, bool refuse_complex, bool *truth) {
  if (ProgShortCondition(&run->p, truth)) return 1;
  Value v;
  if (!ProgEvalReal(&run->p, &v, false)) {
    *run->result = v;
    return 0;
  }
  if (refuse_complex && (v.re.b[0] & 0x80)) return ProgFail(run, kErrSyntax);
  *truth = IsTrue(&v);
  return 1;
}

// The direction of a For loop's step: 1 when step > 0, else 0; -1 on an
// error value. Found once when the loop starts (its step never changes).
int StepUp(const BcdReal *step) {
  BcdReal zero{};
  return RealCompare(kRealCmpGt, step, &zero);
}

// Whether a For loop goes on with the variable at v: a step up while
// v <= end, down while v >= end. -1 on an error value.
int ForGoesOn(const BcdReal *v, const BcdReal *end, int up) {
  if (up < 0) return -1;
  return RealCompare(up ? kRealCmpLe : kRealCmpGe, v, end);
}

void ToDecimal(BcdReal *r) {
  if ((r->b[0] & 0x0F) == 0x0A) RealFracToDecimal(r, r);
}

void StoreReal(u8 var, const BcdReal *r) {
  Value v;
  ProgRealValue(r, &v, false);
  SysStoreVariable(var, &v);
}

}  // namespace

u32 ProgIf(ProgRunState *run, u32 tok) {
  ProgLevel *lv = ProgCurrentLevel(run);
  if (tok == kTokIfEnd) {
    if (lv->depth == 0 || lv->block.kind != kProgBlockIf) return ProgFail(run, kErrSyntax);
    ProgPopBlock(lv);
    return ProgStatementEndInline(run);
  }
  if (tok == kTokElse) {
    if (lv->depth == 0 || lv->block.kind != kProgBlockIf || lv->block.word != 0) {
      return ProgFail(run, kErrSyntax);
    }
    lv->block.word = 1;
    const u8 *q = LevelCloser(lv, run->p, kTokIf, kTokIfEnd, 0);
    if (!q) {
      // The text ends inside the Else part: the level ends there.
      while (*run->p) run->p = ScanStep(run->p);
      return 1;
    }
    ProgPopBlock(lv);
    run->p = q + TokLenAt(q);
    return ProgStatementEndInline(run);
  }
  // If condition [end] Then
  if (!ProgPushBlock(run, lv, kProgBlockIf)) return 0;
  bool truth = false;
  if (!EvalCondition(run, false, &truth)) return 0;
  const u8 c = *run->p;
  if (c == ':' || c == kTokNewline || c == kTokDisplayStop) {
    // The condition's statement end: a display-stop pauses there.
    if (!ProgStatementEndInline(run)) return 0;
  }
  if (TokCodeAt(run->p) != kTokThen) return ProgFail(run, kErrSyntax);
  run->p += 2;
  if (truth) {
    if (*run->p == 0) return ProgFail(run, kErrSyntax);
    if (*run->p == ':' || *run->p == kTokNewline) ++run->p;
    return 1;
  }
  const u8 *q = LevelCloser(lv, run->p, kTokIf, kTokIfEnd, kTokElse);
  if (!q) {
    while (*run->p) run->p = ScanStep(run->p);
    return 1;
  }
  if (TokCodeAt(q) == kTokElse) {
    lv->block.word = 1;
    run->p = q + TokLenAt(q);
    if (*run->p == ':' || *run->p == kTokNewline) ++run->p;
    return 1;
  }
  ProgPopBlock(lv);
  run->p = q + TokLenAt(q);
  return ProgStatementEndInline(run);
}

namespace {

// Leaves a loop whose closer is at q: the block closes, the run goes on after
// the closer (and its statement end).
u32 LeaveLoopAt(ProgRunState *run, const u8 *q) {
  ProgPopBlock(ProgCurrentLevel(run));
  run->p = q + TokLenAt(q);
  return ProgStatementEnd(run);
}

// A display-stop after For or Next shows the loop variable as the
// statement's value.
void ShowLoopValue(ProgRunState *run, const BcdReal *value) {
  run->ctx->outputMode = kProgOutValue;
  Value v{};
  v.re = *value;
  run->ctx->last = v;
}

// The end of the For statement as a pass of the loop begins.
u32 ForStatementEnd(ProgRunState *run, const BcdReal *value) {
  if (*run->p == kTokDisplayStop) ShowLoopValue(run, value);
  return ProgStatementEndInline(run);
}

}  // namespace

[[gnu::noinline]] u32 ProgFor(ProgRunState *run, u32 tok) {
  ProgLevel *lv = ProgCurrentLevel(run);
  if (tok == kTokNext) {
    if (lv->depth == 0 || lv->block.kind != kProgBlockFor) return ProgFail(run, kErrSyntax);
    Value v;
    SysReadVariable(static_cast<u8>(lv->block.word), &v);
    if (!ProgIsScalar(&v)) return ProgFail(run, kErrSyntax);
    if (v.re.b[0] & 0x80) return ProgFail(run, kErrMa);
    ToDecimal(&v.re);
    BcdReal nv{};
    int go;
    BcdWork w;
    if (lv->block.forWorkReady && ProgUnpackPlain(&v.re, &w)) {
      // The addition and the comparison RealAdd and RealCompare make, on
      // the end and step unpacked when the loop began; the new value's
      // working form is kept for the next pass.
      BcdAdd(&w, &lv->block.forStepWork);
      if (ProgPackPlain(&w, &nv)) {
        ProgKeepWork(kProgMemoNext, &nv, &w);
      } else {
        RealPack(&w, &nv);
        if (const u8 e = RealErrorCode(&nv)) return ProgFail(run, e);
        RealUnpack(&nv, &w);
      }
      u16 c;
      if (!BcdComparePositive(&w, &lv->block.forEndWork, &c)) c = BcdCompare(&w, &lv->block.forEndWork);
      go = lv->block.forUp ? (c == BCD_CMP_EQUAL || c == BCD_CMP_LESS) : (c == BCD_CMP_EQUAL || c == BCD_CMP_GREATER);
    } else {
      RealAdd(&v.re, &lv->block.forStep, &nv);
      if (const u8 e = RealErrorCode(&nv)) return ProgFail(run, e);
      go = ForGoesOn(&nv, &lv->block.forEnd, lv->block.forUp);
    }
    if (go < 0) return ProgFail(run, kErrSyntax);
    if (go) {
      StoreReal(static_cast<u8>(lv->block.word), &nv);
      run->p = lv->block.loopStart;
      return ForStatementEnd(run, &nv);
    }
    ProgPopBlock(lv);
    if (*run->p == kTokDisplayStop) ShowLoopValue(run, &v.re);
    return ProgStatementEnd(run);
  }
  if (!ProgPushBlock(run, lv, kProgBlockFor)) return 0;
  Value start;
  if (!ProgEvalReal(&run->p, &start, false)) {
    *run->result = start;
    return 0;
  }
  if (start.re.b[0] & 0x80) return ProgFail(run, kErrSyntax);
  ToDecimal(&start.re);
  if (*run->p != kTokAssign) return ProgFail(run, kErrSyntax);
  ++run->p;
  const u8 var = *run->p;
  if (!ProgIsVariableLetter(var)) return ProgFail(run, kErrSyntax);
  ++run->p;
  // To must follow the variable before it is written: "For 1→Xm To 9"
  // (a name as letters) changes nothing.
  if (TokCodeAt(run->p) != kTokTo) return ProgFail(run, kErrSyntax);
  StoreReal(var, &start.re);
  run->p += 2;
  Value end;
  if (!ProgEvalReal(&run->p, &end, false)) {
    *run->result = end;
    return 0;
  }
  if (end.re.b[0] & 0x80) return ProgFail(run, kErrSyntax);
  ToDecimal(&end.re);
  BcdReal step;
  RealSetOne(&step);
  std::memset(step.b + 9, 0, 3);
  if (TokCodeAt(run->p) == kTokStep) {
    run->p += 2;
    Value s;
    if (!ProgEvalReal(&run->p, &s, false)) {
      *run->result = s;
      return 0;
    }
    if (s.re.b[0] & 0x80) return ProgFail(run, kErrSyntax);
    step = s.re;
    ToDecimal(&step);
  }
  const u8 c = *run->p;
  if (c != ':' && c != kTokNewline && c != kTokDisplayStop) return ProgFail(run, kErrSyntax);
  BcdReal moved;
  RealAdd(&start.re, &step, &moved);
  if (RealErrorCode(&moved) == 0 && RealCompare(kRealCmpEq, &moved, &start.re) == 1) {
    return ProgFail(run, kErrArgument);
  }
  // The loop starts at the For statement's end: a display-stop there
  // pauses on every pass.
  lv->block.word = var;
  lv->block.forEnd = end.re;
  lv->block.forStep = step;
  lv->block.loopStart = run->p;
  lv->block.forUp = StepUp(&step);
  if (RealIsWellFormed(&end.re) && RealErrorCode(&end.re) == 0 && RealIsWellFormed(&step) && RealErrorCode(&step) == 0) {
    RealUnpackChecked(&end.re, &lv->block.forEndWork);
    RealUnpackChecked(&step, &lv->block.forStepWork);
    lv->block.forWorkReady = lv->block.forUp >= 0;
  }
  const int go = ForGoesOn(&start.re, &end.re, lv->block.forUp);
  if (go < 0) return ProgFail(run, kErrSyntax);
  if (go) return ForStatementEnd(run, &start.re);
  ++run->p;
  const u8 *q = ScanForCloser(run->p, kTokFor, kTokNext, 0);
  if (!q) return ProgFail(run, kErrSyntax);
  return LeaveLoopAt(run, q);
}

namespace {

// The While condition at run->p: true runs the body, false leaves the loop.
u32 WhileTest(ProgRunState *run) {
  bool truth = false;
  if (!EvalCondition(run, true, &truth)) return 0;
  const u8 c = *run->p;
  if (c != ':' && c != kTokNewline && c != kTokDisplayStop) return ProgFail(run, kErrSyntax);
  if (truth) {
    if (c == kTokDisplayStop) return ProgStatementEnd(run);
    ++run->p;
    return 1;
  }
  const u8 *q = ScanForCloser(run->p, kTokWhile, kTokWhileEnd, 0);
  if (!q) return ProgFail(run, kErrSyntax);
  return LeaveLoopAt(run, q);
}

}  // namespace

u32 ProgWhile(ProgRunState *run, u32 tok) {
  ProgLevel *lv = ProgCurrentLevel(run);
  if (tok == kTokWhileEnd) {
    if (lv->depth == 0 || lv->block.kind != kProgBlockWhile) return ProgFail(run, kErrSyntax);
    run->p = lv->block.loopStart;
    return WhileTest(run);
  }
  if (!ProgPushBlock(run, lv, kProgBlockWhile)) return 0;
  lv->block.loopStart = run->p;
  return WhileTest(run);
}

u32 ProgDo(ProgRunState *run, u32 tok) {
  ProgLevel *lv = ProgCurrentLevel(run);
  if (tok == kTokLpWhile) {
    if (lv->depth == 0 || lv->block.kind != kProgBlockDo) return ProgFail(run, kErrSyntax);
    bool truth = false;
    if (!EvalCondition(run, false, &truth)) return 0;
    if (truth) {
      if (!ProgTokIsEnd(run->p)) return ProgFail(run, kErrSyntax);
      // Back to Do's statement end, which is processed again.
      run->p = lv->block.loopStart;
      return ProgStatementEnd(run);
    }
    ProgPopBlock(lv);
    return ProgStatementEnd(run);
  }
  if (!ProgPushBlock(run, lv, kProgBlockDo)) return 0;
  const u8 c = *run->p;
  if (c != ':' && c != kTokNewline && c != kTokDisplayStop) return ProgFail(run, kErrSyntax);
  // The loop starts at Do's statement end: a display-stop there pauses on
  // every pass.
  lv->block.loopStart = run->p;
  return ProgStatementEnd(run);
}

// Break: leaves the innermost loop. The scan counts every nested loop, of any
// kind, one deeper at its opener and back at its closer, so the closer of the
// loop being left is the first loop closer met at depth 0.
u32 ProgBreak(ProgRunState *run) {
  if (*run->p == 0) return ProgEndOfText(run);
  const u8 c = *run->p;
  if (c != ':' && c != kTokNewline && c != kTokDisplayStop) return ProgFail(run, kErrSyntax);
  ++run->p;
  ProgLevel *lv = ProgCurrentLevel(run);
  while (lv->depth > 0 && lv->block.kind == kProgBlockIf) ProgPopBlock(lv);
  if (lv->depth == 0) return ProgFail(run, kErrSyntax);
  const u32 closer = CloserOf(lv->block.kind);
  const u8 *q = run->p;
  u32 depth = 0;
  for (;;) {
    if (*q == 0) return ProgFail(run, kErrSyntax);
    const u32 t = TokCodeAt(q);
    if (IsLoopOpener(t)) {
      ++depth;
    } else if (IsLoopCloser(t)) {
      if (depth == 0) {
        if (t != closer) {
          run->p = q;
          return ProgFail(run, kErrSyntax);
        }
        break;
      }
      --depth;
    }
    q = ScanStep(q);
  }
  q += TokLenAt(q);
  if (closer == kTokLpWhile) q = ProgSkipStatement(q);
  if (!ProgTokIsEnd(q)) {
    run->p = q;
    return ProgFail(run, kErrSyntax);
  }
  ProgPopBlock(lv);
  run->p = q;
  return ProgStatementEnd(run);
}

namespace {

// ---- Lbl / Goto ----------------------------------------------------------------

// The label's place in ProgLevel::labels: 0-9, A-Z, r, theta.
int LabelSlot(u8 label) {
  if (label >= '0' && label <= '9') return label - '0';
  if (label >= 'A' && label <= 'Z') return 10 + (label - 'A');
  return label == kTokVarR ? 36 : 37;
}

u32 ReadLabel(ProgRunState *run, u8 *label) {
  const u8 c = *run->p;
  if (!((c >= '0' && c <= '9') || ProgIsVariableLetter(c))) return ProgFail(run, kErrArgument);
  *label = c;
  ++run->p;
  return 1;
}

}  // namespace

u32 ProgGoto(ProgRunState *run, u32 tok) {
  // The Goto itself (a one-byte token before run->p): a label it cannot
  // reach is its own error, reported where it stands, not after the
  // statement end it has passed.
  const u8 *statement = run->p - 1;
  const auto goError = [run, statement]() {
    run->p = statement;
    return ProgFail(run, kErrGo);
  };
  u8 label = 0;
  if (!ReadLabel(run, &label)) return 0;
  if (tok == kTokLbl) return ProgStatementEnd(run);
  const u8 c = *run->p;
  if (c == ':' || c == kTokNewline || c == kTokDisplayStop) {
    // The Goto's statement end (a display-stop pauses) comes before the jump.
    if (!ProgStatementEnd(run)) return 0;
  } else if (c != 0) {
    return ProgFail(run, kErrSyntax);
  }
  // Where the label stands and the kinds of the blocks open there: found
  // once per level (the text is the level's own copy, so what the scan found
  // holds while the level is open), by a scan from the start otherwise.
  ProgLevel *lv = ProgCurrentLevel(run);
  u8 kinds[256];
  u32 n = 0;
  const u8 *target = nullptr;
  const int slot = LabelSlot(label);
  ProgLabelCache &cached = lv->labels[slot];
  if (cached.target != 0) {
    target = lv->start + cached.target;
    n = cached.depth;
    std::memcpy(kinds, cached.kinds, n);
  } else {
    const u8 *q = lv->start;
    while (*q) {
      const u32 t = TokCodeAt(q);
      if (t == kTokLbl && q[1] == label) {
        target = q + 2;
        break;
      }
      if (t == kTokIf || IsLoopOpener(t)) {
        if (n < sizeof kinds) kinds[n] = static_cast<u8>(KindOfOpener(t));
        ++n;
      } else if (t == kTokIfEnd) {
        if (n > 0 && n <= sizeof kinds && kinds[n - 1] == kProgBlockIf) --n;
      } else if (IsLoopCloser(t)) {
        while (n > 0 && n <= sizeof kinds && kinds[n - 1] == kProgBlockIf) --n;
        if (n == 0) {
          run->p = q;
          return ProgFail(run, kErrSyntax);
        }
        --n;
      }
      q = ScanStep(q);
    }
    if (!target || n > sizeof kinds) return goError();
    if (n <= sizeof cached.kinds) {
      cached.target = static_cast<u32>(target - lv->start);
      cached.depth = static_cast<u8>(n);
      std::memcpy(cached.kinds, kinds, n);
    }
  }
  // The kinds of the blocks open now, outermost first.
  u8 open[256];
  u32 m = lv->depth;
  if (m > sizeof open) return goError();
  {
    ProgBlock b = lv->block;
    for (u32 i = m; i > 0; --i) {
      open[i - 1] = static_cast<u8>(b.kind);
      if (b.saved) LoadSavedBlock(lv, b.saved, &b);
    }
  }
  u32 same = 0;
  while (same < m && same < n && open[same] == kinds[same]) ++same;
  for (u32 i = same; i < n; ++i) {
    if (kinds[i] != kProgBlockIf) return goError();
  }
  while (lv->depth > same) ProgPopBlock(lv);
  for (u32 i = same; i < n; ++i) {
    if (!ProgPushBlock(run, lv, kProgBlockIf)) return 0;
  }
  run->p = target;
  return ProgStatementEnd(run);
}

namespace {

// ---- Isz / Dsz and the jump arrow ----------------------------------------------

// Skips the next statement when `skip`; the statement ends as if by a newline.
u32 JumpOn(ProgRunState *run, bool skip) {
  if (!skip) return 1;
  run->p = ProgSkipStatement(run->p);
  return ProgEndAsNewline(run);
}

}  // namespace

u32 ProgJumpCount(ProgRunState *run, u32 tok) {
  const u8 var = *run->p;
  if (!ProgIsVariableLetter(var)) return ProgFail(run, kErrArgument);
  ++run->p;
  Value v;
  SysReadVariable(var, &v);
  if (!ProgIsScalar(&v) || (v.re.b[0] & 0x80)) return ProgFail(run, kErrMa);
  BcdReal one;
  RealSetOne(&one);
  BcdReal nv;
  if (tok == kTokIsz) {
    RealAdd(&v.re, &one, &nv);
  } else {
    RealSub(&v.re, &one, &nv);
  }
  if (const u8 e = RealErrorCode(&nv)) return ProgFail(run, e);
  // The statement must end after the variable before it is written.
  if (!ProgTokIsEnd(run->p)) return ProgFail(run, kErrSyntax);
  StoreReal(var, &nv);
  const u8 c = *run->p;
  if (c == 0) return ProgEndOfText(run);
  if (!ProgEndAsNewline(run)) return 0;
  if (*run->p == 0) return 1;
  return JumpOn(run, IsZeroReal(&nv));
}

u32 ProgJumpArrow(ProgRunState *run, Value *v) {
  if (!ProgIsScalar(v)) {
    ValFreeTemp(v);
    return ProgFail(run, kErrMa);
  }
  if (v->re.b[0] & 0x80) return ProgFail(run, kErrMa);
  if (ProgTokIsEnd(run->p)) return ProgFail(run, kErrSyntax);
  run->ctx->last = *v;
  return JumpOn(run, IsZeroReal(&v->re));
}
