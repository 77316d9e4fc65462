// Typing into the token editors: random token sequences, Xmin (7F 00) and
// If (F7 00) among them, with cursor moves, inserts, overwrites and
// deletes, applied to the textbook editor's formula (MprintDrawAt and
// MprintEditKey), to a program item the way the program editor changes it
// (the item store's insert, write and cut at the cursor) and to the run
// screen's line editor (RUN-MAT's linear line and a program's "?" input).
// After every step the stored text must equal a model of the line: a list
// of tokens edited the same way at the cursor; in the textbook editor a
// square-root template is one unit with its slot (a list of tokens of its
// own), which DEL at its start takes apart into "√(...)". The run screen's
// display text must be the names of the model's tokens.
#include <cstring>
#include <string>
#include <vector>

#include "apps/calc/run_screen.h"
#include "apps/calc/runmat_tokens.h"
#include "fuzz/fresh_memory.h"
#include "memory/token_len.h"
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

// The textbook line: units that are a token or a square-root template
// (86 1D 1A slot 1B 1E); the cursor stands before top-level unit `at`, or,
// when `in` is set, before token `at` of the slot of template `tmpl`.
struct MathUnit {
  u16 token = 0;  // 0 for a template
  std::vector<u16> slot;
};
struct MathModel {
  std::vector<MathUnit> units;
  bool in = false;
  size_t tmpl = 0, at = 0;

  static u32 UnitBytes(const MathUnit &u) {
    if (u.token != 0) return Width(u.token);
    return 5 + static_cast<u32>(Bytes(u.slot).size());
  }
  std::string Text() const {
    std::string s;
    for (const MathUnit &u : units) {
      if (u.token != 0) {
        s += Bytes({u.token});
      } else {
        s += "\x86\x1D\x1A" + Bytes(u.slot) + "\x1B\x1E";
      }
    }
    return s;
  }
  u32 Size() const { return static_cast<u32>(Text().size()); }
  u32 ByteCursor() const {
    u32 n = 0;
    const size_t top = in ? tmpl : at;
    for (size_t i = 0; i < top; ++i) n += UnitBytes(units[i]);
    if (in) n += 3 + static_cast<u32>(Bytes(std::vector<u16>(units[tmpl].slot.begin(),
                                                              units[tmpl].slot.begin() + static_cast<long>(at))).size());
    return n;
  }
  std::vector<u16> &Slot() { return units[tmpl].slot; }

  void Type(u16 t, bool overwrite) {
    if (in) {
      std::vector<u16> &slot = Slot();
      const bool replace = overwrite && at < slot.size();
      if (Size() + Width(t) - (replace ? Width(slot[at]) : 0) > kLimit) return;
      if (replace) {
        slot[at] = t;
      } else {
        slot.insert(slot.begin() + static_cast<long>(at), t);
      }
      ++at;
      return;
    }
    const bool replace = overwrite && at < units.size() && units[at].token != 0;
    if (Size() + Width(t) - (replace ? Width(units[at].token) : 0) > kLimit) return;
    if (replace) {
      units[at].token = t;
    } else {
      MathUnit u;
      u.token = t;
      units.insert(units.begin() + static_cast<long>(at), u);
    }
    ++at;
  }
  // The square root typed at the top level: it takes in the number after
  // the cursor, and the cursor goes into its slot after it.
  void TypeRoot() {
    if (Size() + 5 > kLimit) return;
    MathUnit r;
    size_t end = at;
    while (end < units.size() && units[end].token == '1') r.slot.push_back(units[end++].token);
    units.erase(units.begin() + static_cast<long>(at), units.begin() + static_cast<long>(end));
    units.insert(units.begin() + static_cast<long>(at), r);
    in = true;
    tmpl = at;
    at = r.slot.size();
  }
  void Left() {
    if (in) {
      if (at > 0) {
        --at;
      } else {
        in = false;
        at = tmpl;
      }
    } else if (at > 0) {
      if (units[at - 1].token == 0) {
        in = true;
        tmpl = at - 1;
        at = units[tmpl].slot.size();
      } else {
        --at;
      }
    }
  }
  void Right() {
    if (in) {
      if (at < Slot().size()) {
        ++at;
      } else {
        in = false;
        at = tmpl + 1;
      }
    } else if (at < units.size()) {
      if (units[at].token == 0) {
        in = true;
        tmpl = at;
        at = 0;
      } else {
        ++at;
      }
    }
  }
  // DEL in overwrite mode: the token at the cursor (none when a template
  // stands there); at the end of the line or of the slot DEL acts as in
  // insert mode.
  void Delete(bool overwrite) {
    if (overwrite) {
      if (in && at < Slot().size()) {
        Slot().erase(Slot().begin() + static_cast<long>(at));
        return;
      }
      if (!in && at < units.size()) {
        if (units[at].token != 0) units.erase(units.begin() + static_cast<long>(at));
        return;
      }
    }
    if (in) {
      if (at > 0) {
        Slot().erase(Slot().begin() + static_cast<long>(--at));
        return;
      }
      // At the start of the slot: an empty template goes whole; one with
      // content gives way to "√(content)", in brackets of its own when a
      // token other than + or ) follows, which would take the content into
      // a product under the root.
      std::vector<u16> linear;
      if (!Slot().empty()) {
        const bool loose = tmpl + 1 == units.size() || units[tmpl + 1].token == 0x89 ||
                           units[tmpl + 1].token == ')';
        if (!loose) linear.push_back('(');
        linear.push_back(0x86);
        linear.push_back('(');
        linear.insert(linear.end(), Slot().begin(), Slot().end());
        linear.push_back(')');
        if (!loose) linear.push_back(')');
      }
      units.erase(units.begin() + static_cast<long>(tmpl));
      for (size_t k = 0; k < linear.size(); ++k) {
        MathUnit u;
        u.token = linear[k];
        units.insert(units.begin() + static_cast<long>(tmpl + k), u);
      }
      in = false;
      at = tmpl;
      return;
    }
    if (at == 0) return;
    if (units[at - 1].token == 0) {
      in = true;
      tmpl = at - 1;
      at = units[tmpl].slot.size();
      return;
    }
    units.erase(units.begin() + static_cast<long>(--at));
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

// The run screen's line: DEL takes the token before the cursor in insert
// mode and the one at it in overwrite mode, but at the end of the line the
// one before and at its start the one at it.
void RunDelete(Model *m, bool overwrite) {
  if (m->tokens.empty()) return;
  const bool at_end = m->cursor >= m->tokens.size();
  if ((at_end || !overwrite) && m->cursor > 0) --m->cursor;
  if (m->cursor < m->tokens.size()) m->tokens.erase(m->tokens.begin() + static_cast<long>(m->cursor));
}

// The run screen's line against its model: token text, cursor, end zero and
// display text.
void CheckRunLine(const RunScreen &rs, const Model &m) {
  const std::string want = Bytes(m.tokens);
  FUZZ_CHECK(rs.tok_end == want.size() + 1, "run line is %u bytes, model %zu", rs.tok_end - 1, want.size());
  FUZZ_CHECK(std::memcmp(rs.tok, want.data(), want.size()) == 0, "run line differs from the model");
  FUZZ_CHECK(rs.tok[want.size()] == 0, "run line not ended");
  FUZZ_CHECK(rs.tok_cursor == m.ByteCursor() + 1, "run cursor %u, model %u", rs.tok_cursor - 1, m.ByteCursor());
  std::string shown;
  for (u16 t : m.tokens) {
    char name[kRunMatTokenNameMax] = {};
    shown.append(name, RunMatTokenName(t, name));
  }
  FUZZ_CHECK(rs.disp_end == shown.size() + 1 && std::memcmp(rs.disp, shown.data(), shown.size()) == 0,
             "run display differs from the model's names");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::ClearMainMemory();
  const u8 empty[kHeader + 2] = {};
  FUZZ_CHECK(McsCreateByKind(kMcsKindProgram, kProgram, sizeof empty, empty) == 0, "create");
  fuzz::Reader in(data, size);
  u8 expr[kMprTextMax + 2] = {};
  u16 cursor = 0;
  MathModel math;
  Model prog;
  Model run;
  RunScreen rs;
  FUZZ_CHECK(RunScreenInit(&rs) == 0, "run screen");
  while (in.Left() > 0) {
    const u8 op = in.Byte();
    const bool overwrite = (op & 0x80) != 0;
    const u8 mode = overwrite ? kInsertOverwrite : kInsertInsert;
    KeySetInsertMode(mode);
    switch (op % 6) {
      case 0:
      case 1: {  // type a token
        const u16 t = kTokens[in.Byte() % std::size(kTokens)];
        cursor = MprintDrawAt(expr, kLimit, cursor, t, mode);
        math.Type(t, overwrite);
        const Model was = prog;
        if (prog.Type(t, overwrite)) ProgramType(was, t, overwrite);
        FUZZ_CHECK(RunScreenInsertToken(t, &rs) == 0, "run insert");
        run.Type(t, overwrite);
        break;
      }
      case 2:  // LEFT
        MprintEditKey(expr, kLimit, &cursor, kKeyLeft);
        math.Left();
        if (prog.cursor > 0) --prog.cursor;
        RunScreenCursorKey(kKeyLeft, &rs, 1);
        if (run.cursor > 0) --run.cursor;
        break;
      case 3:  // RIGHT
        MprintEditKey(expr, kLimit, &cursor, kKeyRight);
        math.Right();
        if (prog.cursor < prog.tokens.size()) ++prog.cursor;
        RunScreenCursorKey(kKeyRight, &rs, 1);
        if (run.cursor < run.tokens.size()) ++run.cursor;
        break;
      case 4: {  // DEL
        MprintEditKey(expr, kLimit, &cursor, kKeyDel);
        math.Delete(overwrite);
        const Model was = prog;
        ProgramDelete(was, overwrite);
        prog.Delete(overwrite);
        FUZZ_CHECK(RunScreenDeleteChar(kKeyDel, &rs) == 0, "run delete");
        RunDelete(&run, overwrite);
        break;
      }
      case 5:  // the square root, at the top level of the formula only
        if (!math.in) {
          cursor = MprintDrawAt(expr, kLimit, cursor, 0x86, mode);
          math.TypeRoot();
        }
        break;
    }
    FUZZ_CHECK(Formula(expr) == math.Text(), "formula differs from the model");
    FUZZ_CHECK(cursor == math.ByteCursor(), "formula cursor differs from the model");
    FUZZ_CHECK(ProgramText() == Bytes(prog.tokens), "program differs from the model");
    CheckRunLine(rs, run);
  }
  RunScreenFree(&rs);
  return 0;
}
