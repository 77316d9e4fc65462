// The graph-function list's model: a slot's type, attribute and text, a
// formula stored into it (the halves of a parametric pair joined), the type
// conversions, the selections and the assignments programs make.
#include "graph/app/graph_funcs.h"

#include <cstdio>
#include <cstring>

#include "eval/token.h"
#include "memory/token_len.h"
#include "graph/engine/graph_context.h"
#include "graph/memory/gmem_func.h"
#include "graph/memory/gmem_record.h"
#include "kernel/task.h"
#include "memory/item_system.h"
#include "memory/mcs_api.h"
#include "ui/errcode.h"
#include "ui/keycodes.h"
#include "ui/setup.h"

namespace {


// Line style for a slot being written: 8 for the Y> and Y< types and 2 for every other type.
// GraphStoreFuncText and the non-parametric path of GraphAssignFuncText both use it.
u8 StyleOfType(u16 type) { return type == kGraphFuncYLt || type == kGraphFuncYGt ? 8 : 2; }

// Reads the running application's name into a zero-filled 9-byte buffer and compares it exactly
// with name.
bool AppIs(const char *name) {
  char app[9] = {};
  SysGetAppName(app);
  return std::strcmp(app, name) == 0;
}

// Writes slot n: type, style, attribute and text; 0 or 4.
u32 WriteSlot(int n, u16 type, u8 attr, u8 style, const char *text) {
  // The 4-byte header passed to GmemWriteFuncItem is the type word low byte first, then the
  // attribute, then the style. Any nonzero result from the write becomes kErrMemory.
  const u8 head[4] = {static_cast<u8>(type & 0xFF), static_cast<u8>(type >> 8), attr, style};
  return GmemWriteFuncItem(n, head, text) == 0 ? 0 : kErrMemory;
}

// The stored pair with half `part` replaced by text (len bytes) into out
// (2 * 255 + 4 bytes), ended by two zero bytes as token text is: false when
// the joined text would reach 255 bytes.
bool JoinParam(const char *old, int part, const char *text, u32 len, char *out) {
  // A missing slot is joined as if it held empty text, so the half not being written comes out
  // empty.
  if (old == nullptr) old = "";
  // firstLen leaves out the separator. With no separator, second points at the terminator, so the
  // whole old text counts as the first half. Example: old "A<sep>BC" gives firstLen 1 and
  // secondLen 2.
  const char *second = GraphSkipFuncHead(old);
  const bool hasSep = second > old && static_cast<u8>(second[-1]) == kGraphFuncSeparator;
  const u32 firstLen = static_cast<u32>(hasSep ? second - old - 1 : second - old);
  const u32 secondLen = TokTextLen(second);
  // The new half, one separator byte and the kept half. Replacing the first half of "A<sep>BC"
  // with 3 bytes gives 3 + 1 + 2 = 6. At 255 or more the join is refused and out is not written.
  const u32 total = part == 0 ? len + 1 + secondLen : firstLen + 1 + len;
  if (total >= kGraphFuncTextRoom) return false;
  char *o = out;
  if (part == 0) {
    std::memcpy(o, text, len);
    o += len;
    *o++ = static_cast<char>(kGraphFuncSeparator);
    std::memcpy(o, second, secondLen);
    o += secondLen;
  } else {
    std::memcpy(o, old, firstLen);
    o += firstLen;
    *o++ = static_cast<char>(kGraphFuncSeparator);
    std::memcpy(o, text, len);
    o += len;
  }
  // Two zero bytes end the text, because token-text length counts a 0x7F 0x00 token and a single
  // zero could be read as its second byte.
  o[0] = o[1] = 0;
  return true;
}

}  // namespace

u16 GraphTypeOfFuncType(u32 t) {
  static const u16 kTypes[8] = {kGraphFuncY,   kGraphFuncR,   kGraphFuncParam, kGraphFuncXc,
                                kGraphFuncYGt, kGraphFuncYLt, kGraphFuncYGe,   kGraphFuncYLe};
  // Values 8 and up give Y=, so an out-of-range SET UP byte still yields a type.
  return t < 8 ? kTypes[t] : static_cast<u16>(kGraphFuncY);
}

u32 GraphFuncTextLength(int n) {
  const char *t = GmemFuncDataPtr(n);
  // A missing slot reads as length 0, the same as an empty one.
  return t == nullptr ? 0 : TokTextLen(t);
}

bool GraphXthetaTKey(u32 *key) {
  if (*key != kKeyXThetaT) return false;
  *key = SetupGraphVarChar();
  return true;
}

u16 GraphSlotType(int n) {
  // The stored type word is used only for a slot with text. An empty slot, or a zero type word,
  // falls back to the current Func Type, so empty slots follow SET UP.
  if (GraphFuncTextLength(n) != 0) {
    const u16 t = GmemReadFuncType(n);
    if (t != 0) return t;
  }
  return GraphTypeOfFuncType(SetupGetItem(kSetupFuncType));
}

const char *GraphSkipFuncHead(const char *text) {
  const u8 *p = reinterpret_cast<const u8 *>(text);
  // Steps token by token (TokLenAt), so the separator value inside a multi-byte token is not taken
  // for the separator. Only the first separator counts.
  while (*p != 0) {
    if (*p == kGraphFuncSeparator) return reinterpret_cast<const char *>(p + 1);
    p += TokLenAt(p);
  }
  return reinterpret_cast<const char *>(p);
}

u8 GraphFuncAttr(int n) {
  u32 head = 0;
  // The attribute is bits 16-23 of the value GmemReadFuncHeader returns. The head it fills is not
  // used here.
  return static_cast<u8>(GmemReadFuncHeader(n, &head) >> 16);
}

u8 GraphAppSelectBit() {
  struct Sel {
    const char *app;
    u8 bit;
  };
  // Several applications share a bit: RECUR uses DYNA's, SSHEET uses STAT's, and CAS, ALGEBRA and
  // TUTOR use one common bit. Unlisted applications get 0.
  static const Sel kSel[] = {{"@GRAPH", kGraphSelGraph}, {"@DYNA", kGraphSelDyna},  {"@STAT", kGraphSelStat},
                             {"@RECUR", kGraphSelDyna},  {"@CAS", kGraphSelOther},  {"@ALGEBRA", kGraphSelOther},
                             {"@TUTOR", kGraphSelOther}, {"@TABLE", kGraphSelTable}, {"@SSHEET", kGraphSelStat}};
  char app[9] = {};
  SysGetAppName(app);
  for (const Sel &s : kSel) {
    if (std::strcmp(app, s.app) == 0) return s.bit;
  }
  return 0;
}

u32 GraphStoreFuncText(int n, int part, const char *text) {
  u16 type = GraphSlotType(n);
  // In STAT and SSHEET every stored function is written as Y=, whatever the slot's type.
  const bool stat = AppIs("@STAT") || AppIs("@SSHEET");
  char joined[2 * kGraphFuncTextRoom + 4];
  const char *store = text;
  // A parametric slot has the edited half joined with its stored other half, except in STAT. A
  // failed join stores nothing and returns kErrMemory.
  if (type == kGraphFuncParam && !AppIs("@STAT")) {
    if (!JoinParam(GmemFuncDataPtr(n), part, text, TokTextLen(text), joined)) return kErrMemory;
    store = joined;
  }
  if (stat) type = kGraphFuncY;
  // The attribute becomes only the running application's selection bit, so earlier attribute bits
  // of the slot are not carried over.
  return WriteSlot(n, type, GraphAppSelectBit(), StyleOfType(type), store);
}

u32 GraphConvertFuncType(int n, u16 type) {
  // An empty slot converts nothing and returns 0 before its type is read.
  if (GraphFuncTextLength(n) == 0) return 0;
  const u16 old = GmemReadFuncType(n);
  // X=c, parametric and r= functions keep their type and return 0.
  if (old == kGraphFuncXc || old == kGraphFuncParam || old == kGraphFuncR) return 0;
  if (GmemSetFuncType(n, type) != 0) return 0;
  if (type != kGraphFuncY) {
    const u8 other = AppIs("@TABLE") ? kGraphSelGraph : kGraphSelTable;
    // For any target other than Y=, GmemSetFuncFlags gets 0 and a mask of the DYNA and STAT bits
    // plus the graph bit (in TABLE) or the table bit (elsewhere).
    GmemSetFuncFlags(n, 0, static_cast<u8>(kGraphSelDyna | kGraphSelStat | other));
  }
  return 1;
}

void GraphSelectFuncType(u32 t) {
  SetupSetItem(kSetupFuncType, static_cast<u8>(t));
  // Empty slots take their type from Func Type, so the graph table and the graph record are
  // dropped and are not reused after the change.
  GmemForgetGraphTable();
  GmemDeleteGraphRecord();
}

u32 GraphAssignFuncText(u8 which, int n, const u8 *text, u32 len) {
  // The slot number is checked first and gives kErrArgument, before any length check.
  if (n < 1 || n > kGmemFuncSlots) return kErrArgument;
  char buf[kGraphFuncTextRoom + 2];
  // At most 255 bytes of text are copied, and buf keeps one more byte for the terminator.
  if (len > kGraphFuncTextRoom) return kErrMemory;
  std::memcpy(buf, text, len);
  buf[len] = 0;
  const u16 oldType = GmemReadFuncType(n);
  const u8 oldAttr = GraphFuncAttr(n);
  const bool exists = GmemFuncDataPtr(n) != nullptr;
  // A new function is selected for the graph screen.
  const u8 attr = exists ? oldAttr : static_cast<u8>(kGraphSelGraph);
  // The Xt (0xF2) and Yt (0xF3) halves keep the other half only when the slot is already
  // parametric. Otherwise the other half starts empty, so assigning Xt "T" to a Y= slot gives
  // "T<sep>".
  if (which == 0xF2 || which == 0xF3) {
    const char *old = oldType == kGraphFuncParam ? GmemFuncDataPtr(n) : nullptr;
    char joined[2 * kGraphFuncTextRoom + 4];
    if (!JoinParam(old, which == 0xF2 ? 0 : 1, buf, len, joined)) return kErrMemory;
    // Both halves empty: the function is gone.
    if (joined[0] == static_cast<char>(kGraphFuncSeparator) && joined[1] == 0) {
      GmemDeleteFunc(n);
      return 0;
    }
    // A parametric pair is always written with style 2.
    return WriteSlot(n, kGraphFuncParam, attr, 2, joined);
  }
  // For the other targets an empty text deletes the slot instead of storing an empty formula.
  if (len == 0) {
    GmemDeleteFunc(n);
    return 0;
  }
  u16 type = kGraphFuncY;
  if (which == 0xF1) {
    type = kGraphFuncR;
  } else if (which == 0xF4) {
    type = kGraphFuncXc;
  } else {
    // The Y token takes the Func Type only for the inequality settings 4..7. The Y=, r=, Param and
    // X=c settings all store Y=.
    const u8 ft = SetupGetItem(kSetupFuncType);
    if (ft >= 4 && ft <= 7) type = GraphTypeOfFuncType(ft);
  }
  return WriteSlot(n, type, attr, StyleOfType(type), buf);
}

// Reads one or two digits. A third digit is left at *p for the caller, so "123" gives 12. "0"
// gives 0, which the range check rejects.
u32 GraphParseMemNumber(const u8 **p, int *n) {
  const u8 *q = *p;
  if (q[0] < '0' || q[0] > '9') return kErrArgument;
  int v = q[0] - '0';
  ++q;
  if (q[0] >= '0' && q[0] <= '9') {
    v = v * 10 + (q[0] - '0');
    ++q;
  }
  // On failure neither *n nor *p is written, so the caller's position stays at the digits.
  if (v < 1 || v > kGmemFuncSlots) return kErrArgument;
  *n = v;
  *p = q;
  return 0;
}

u32 GraphAssignText(const u8 **p, const u8 *text, u32 len, u32 *err) {
  const u8 *q = *p;
  // The two-byte token at *p selects the target: a function memory, or one of the five
  // graph-function tokens 0xF0..0xF4. Anything else returns 0 with nothing read further.
  const bool fmem = q[0] == 0xF9 && q[1] == 0x1B;
  const bool func = q[0] == 0x7F && q[1] >= 0xF0 && q[1] <= 0xF4;
  if (!fmem && !func) return 0;
  const u8 which = q[1];
  q += 2;
  int n = 0;
  if (GraphParseMemNumber(&q, &n) != 0) {
    *err = kErrArgument;
    return 1;
  }
  if (fmem) {
    char buf[kGraphFuncTextRoom + 1];
    // A text of more than 255 bytes is refused with kErrMemory before the memory is touched.
    if (len > kGraphFuncTextRoom) {
      *err = kErrMemory;
      return 1;
    }
    std::memcpy(buf, text, len);
    buf[len] = 0;
    *err = ItemFmemStore(static_cast<u32>(n), buf) == 0 ? 0u : u32{kErrMemory};
  } else {
    *err = GraphAssignFuncText(which, n, text, len);
  }
  // *p moves past the number only when the store succeeded. On any error it still points at the
  // token.
  if (*err == 0) *p = q;
  return 1;
}
