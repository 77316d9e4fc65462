// Typing into the two token editors: random token sequences, Xmin (7F 00)
// and If (F7 00) among them, with cursor moves, inserts, overwrites and
// deletes, applied to the textbook editor's formula (MprintDrawAt and
// MprintEditKey) and to a program item the way the program editor changes
// it (the item store's insert, write and cut at the cursor). After every
// step the stored text must equal a model of the line: a list of tokens
// edited the same way at the cursor.
#include <cstring>
#include <string>
#include <vector>

#include "eval/token_len.h"
#include "fuzz/fresh_memory.h"
#include "ui/keycodes.h"
#include "ui/keys.h"
#include "ui/mprint.h"

namespace {

// The tokens typed: the two with a zero second byte, ordinary two-byte
// tokens, one-byte tokens, a two-byte character.
constexpr u16 kTokens[] = {0x7F00, 0xF700, 0x7F01, 0xF701, 0xF900 | 0x01, 0x81, '1', 0x89, 'A', 0x0E, 0xE540};
constexpr u32 kLimit = 255;
constexpr const char *kProgram = "FZ";
constexpr u32 kHeader = 10;

std::string Bytes(const std::vector<u16> &tokens) {
  std::string s;
  for (u16 t : tokens) {
    if (t > 0xFF) s += static_cast<char>(t >> 8);
    s += static_cast<char>(t & 0xFF);
  }
  return s;
}
u32 Width(u16 t) { return t > 0xFF ? 2 : 1; }

// The line as the model keeps it: its tokens and the cursor (a token index).
struct Model {
  std::vector<u16> tokens;
  size_t cursor = 0;
  u32 ByteCursor() const {
    u32 n = 0;
    for (size_t i = 0; i < cursor; ++i) n += Width(tokens[i]);
    return n;
  }
  u32 Size() const { return static_cast<u32>(Bytes(tokens).size()); }
  // Typing t: inserted at the cursor, or replacing the token there.
  bool Type(u16 t, bool overwrite) {
    const bool replace = overwrite && cursor < tokens.size();
    const u32 size = Size() + Width(t) - (replace ? Width(tokens[cursor]) : 0);
    if (size > kLimit) return false;
    if (replace) {
      tokens[cursor] = t;
    } else {
      tokens.insert(tokens.begin() + static_cast<long>(cursor), t);
    }
    ++cursor;
    return true;
  }
  // DEL: in insert mode the token before the cursor, in overwrite mode the
  // one at it.
  void Delete(bool overwrite) {
    if (overwrite) {
      if (cursor < tokens.size()) tokens.erase(tokens.begin() + static_cast<long>(cursor));
    } else if (cursor > 0) {
      tokens.erase(tokens.begin() + static_cast<long>(--cursor));
    }
  }
};

std::string Formula(const u8 *expr) { return std::string(reinterpret_cast<const char *>(expr), TokTextLen(expr)); }

std::string ProgramText() {
  u32 size = 0;
  u8 *data = nullptr;
  FUZZ_CHECK(McsOpenByKindPtr(kMcsKindProgram, kProgram, &size, &data) == 0 && data && size > kHeader, "program");
  const u32 n = TokTextLen(data + kHeader, size - kHeader);
  FUZZ_CHECK(n < size - kHeader, "program text has no end");
  return std::string(reinterpret_cast<const char *>(data) + kHeader, n);
}

// The program editor's change for typing t at the model's cursor.
void ProgramType(const Model &before, u16 t, bool overwrite) {
  u8 b[2];
  const u32 n = Width(t);
  if (n == 2) {
    b[0] = static_cast<u8>(t >> 8);
    b[1] = static_cast<u8>(t);
  } else {
    b[0] = static_cast<u8>(t);
  }
  const u32 at = kHeader + before.ByteCursor();
  if (!overwrite || before.cursor >= before.tokens.size()) {
    FUZZ_CHECK(McsInsertByKind(kMcsKindProgram, kProgram, n, b, at) <= 2, "insert");
    return;
  }
  const u32 old = Width(before.tokens[before.cursor]);
  if (old == n) {
    FUZZ_CHECK(McsWriteByKind(kMcsKindProgram, kProgram, n, b, at) <= 2, "write");
  } else {
    FUZZ_CHECK(McsCutByKind(kMcsKindProgram, kProgram, old, at) <= 2, "cut");
    FUZZ_CHECK(McsInsertByKind(kMcsKindProgram, kProgram, n, b, at) <= 2, "insert");
  }
}

void ProgramDelete(const Model &before, bool overwrite) {
  size_t k = before.cursor;
  if (!overwrite) {
    if (k == 0) return;
    --k;
  } else if (k >= before.tokens.size()) {
    return;
  }
  Model m = before;
  m.cursor = k;
  FUZZ_CHECK(McsCutByKind(kMcsKindProgram, kProgram, Width(before.tokens[k]), kHeader + m.ByteCursor()) <= 2, "cut");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::ClearMainMemory();
  const u8 empty[kHeader + 2] = {};
  FUZZ_CHECK(McsCreateByKind(kMcsKindProgram, kProgram, sizeof empty, empty) == 0, "create");
  fuzz::Reader in(data, size);
  u8 expr[kMprTextMax + 2] = {};
  u16 cursor = 0;
  Model math, prog;
  while (in.Left() > 0) {
    const u8 op = in.Byte();
    const bool overwrite = (op & 0x80) != 0;
    KeySetInsertMode(overwrite ? kInsertOverwrite : kInsertInsert);
    switch (op % 5) {
      case 0:
      case 1: {  // type a token
        const u16 t = kTokens[in.Byte() % std::size(kTokens)];
        const std::string before = Formula(expr);
        if (math.Type(t, overwrite)) {
          cursor = MprintDrawAt(expr, kLimit, cursor, t, overwrite ? kInsertOverwrite : kInsertInsert);
        } else {
          cursor = MprintDrawAt(expr, kLimit, cursor, t, overwrite ? kInsertOverwrite : kInsertInsert);
          FUZZ_CHECK(Formula(expr) == before, "a refused token changed the formula");
        }
        const Model was = prog;
        if (prog.Type(t, overwrite)) ProgramType(was, t, overwrite);
        break;
      }
      case 2:  // LEFT
        MprintEditKey(expr, kLimit, &cursor, kKeyLeft);
        if (math.cursor > 0) --math.cursor;
        if (prog.cursor > 0) --prog.cursor;
        break;
      case 3:  // RIGHT
        MprintEditKey(expr, kLimit, &cursor, kKeyRight);
        if (math.cursor < math.tokens.size()) ++math.cursor;
        if (prog.cursor < prog.tokens.size()) ++prog.cursor;
        break;
      case 4: {  // DEL
        MprintEditKey(expr, kLimit, &cursor, kKeyDel);
        math.Delete(overwrite);
        const Model was = prog;
        ProgramDelete(was, overwrite);
        prog.Delete(overwrite);
        break;
      }
    }
    FUZZ_CHECK(Formula(expr) == Bytes(math.tokens), "formula differs from the model");
    FUZZ_CHECK(cursor == math.ByteCursor(), "formula cursor differs from the model");
    FUZZ_CHECK(ProgramText() == Bytes(prog.tokens), "program differs from the model");
  }
  return 0;
}
