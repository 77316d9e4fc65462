// Build-time generator of the token codes by name: reads the token table
// (data/token_names.cpp, compiled into this program) and writes
// token_codes.h, one constant a token, so that code that means a particular
// token names it (kTokIf, kTokXmin) instead of writing its bytes.
//
//   corvanta_gen_tokens <output dir>
//
// The name of a token is kTok and the table's name for code when the entry
// gives one (its third field), else a name derived from the display name:
//   - ASCII letters and digits stand as they are, except that a word's first
//     letter is upper-cased ("sin " Sin, "anStart" AnStart, "1-Variable"
//     1Variable);
//   - a space, '(', ')', ',', '-', '/' and '#' end a word and are dropped
//     ("Graph(X,Y)=(" GraphXYEqual, "P/L-Orange " PLOrange, "Ran# " Ran);
//   - each of these characters stands for a word (and ends the one before):
//       + Plus   * Mul   ^ Pow   % Percent   = Equal   < Less   > Greater
//       ≤ LessEqual   ≥ GreaterEqual   ≠ NotEqual   → To   ▶ To
//       Σ Sigma   σ Sigma   θ Theta   Δ Delta   π Pi   𝑖 Imag   ∠ Angle
//       √ Sqrt   ∛ Cbrt   ∫ Integral   ⁻¹ Inv   ² 2
//       a combining macron Bar, a combining circumflex Hat, ȳ YBar, ŷ YHat
//     ("List→Mat(" ListToMat, "Tθmin" TThetaMin, "d²/dx²(" D2Dx2,
//     "an+1" AnPlus1, "x̄" XBar).
// A display name with any other character, one that leaves no name, and one
// whose name another token takes give no name by the rule: their entries
// give one. The build stops when an entry needs a name and has none, gives
// one that is no identifier or equals the derived one, or when two tokens
// get the same name.
//
// One-byte tokens become u8 constants, two-byte tokens (lead byte << 8 |
// second byte) u16 constants.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "data/gen_common.h"
#include "data/token_names.h"

namespace {

const std::string kTable = "data/token_names.cpp";

struct Word {
  const char *utf8;
  const char *word;
};
// The characters that stand for a word; the longest match is taken.
constexpr Word kWords[] = {
    {"+", "Plus"},       {"*", "Mul"},           {"^", "Pow"},         {"%", "Percent"},
    {"=", "Equal"},      {"<", "Less"},          {">", "Greater"},     {"≤", "LessEqual"},
    {"≥", "GreaterEqual"}, {"≠", "NotEqual"},    {"→", "To"},          {"▶", "To"},
    {"Σ", "Sigma"},      {"σ", "Sigma"},         {"θ", "Theta"},       {"Δ", "Delta"},
    {"π", "Pi"},         {"𝑖", "Imag"},          {"∠", "Angle"},       {"√", "Sqrt"},
    {"∛", "Cbrt"},       {"∫", "Integral"},      {"⁻¹", "Inv"},        {"²", "2"},
    {"\xCC\x84", "Bar"}, {"\xCC\x82", "Hat"},    {"ȳ", "YBar"},        {"ŷ", "YHat"},
};
// The characters that end a word and are dropped.
constexpr char kBreaks[] = " (),-/#";

bool IsAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The name derived from a display name, or "" with *why set.
std::string Derive(const char *name, std::string *why) {
  std::string out;
  bool start = true;
  for (size_t i = 0; name[i] != 0;) {
    const char c = name[i];
    if (IsAsciiAlnum(c)) {
      out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      start = false;
      ++i;
      continue;
    }
    if (std::strchr(kBreaks, c) != nullptr) {
      start = true;
      ++i;
      continue;
    }
    const Word *best = nullptr;
    for (const Word &w : kWords) {
      const size_t n = std::strlen(w.utf8);
      if (std::strncmp(name + i, w.utf8, n) == 0 && (best == nullptr || n > std::strlen(best->utf8))) best = &w;
    }
    if (best == nullptr) {
      size_t n = 1;
      while ((static_cast<unsigned char>(name[i + n]) & 0xC0) == 0x80) ++n;
      *why = "the character \"" + std::string(name + i, n) + "\" has no word";
      return "";
    }
    out += best->word;
    start = true;
    i += std::strlen(best->utf8);
  }
  if (out.empty()) *why = "no letter or word in it";
  return out;
}

bool IsName(const char *id) {
  if (id == nullptr || !((id[0] >= 'A' && id[0] <= 'Z') || (id[0] >= '0' && id[0] <= '9'))) return false;
  for (const char *p = id; *p != 0; ++p)
    if (!IsAsciiAlnum(*p)) return false;
  return true;
}

std::string Hex(unsigned code, int digits) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%0*X", digits, code);
  return buf;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output dir>\n", argv[0]);
    return 2;
  }
  // The derived names first: a name that two entries without a name of
  // their own derive is left to those entries.
  std::map<std::string, int> derived_count;
  std::map<int, std::string> derived, why;
  for (int k = 0; k < kTokenNameCount; ++k) {
    std::string reason;
    derived[k] = Derive(kTokenNames[k].utf8, &reason);
    why[k] = reason;
    if (!derived[k].empty() && kTokenNames[k].id == nullptr) ++derived_count[derived[k]];
  }
  std::map<std::string, unsigned> taken;
  std::ostringstream body;
  for (int k = 0; k < kTokenNameCount; ++k) {
    const TokenName &t = kTokenNames[k];
    const std::string what = "token 0x" + Hex(t.code, 4) + " \"" + t.utf8 + "\"";
    std::string name;
    if (t.id != nullptr) {
      if (!IsName(t.id)) Fail(kTable, 0, what + ": its name \"" + t.id + "\" is no identifier");
      if (derived[k] == t.id && derived_count[derived[k]] == 0)
        Fail(kTable, 0, what + ": its name " + t.id + " is the one the rule derives; leave it out");
      name = t.id;
    } else if (derived[k].empty()) {
      Fail(kTable, 0, what + " needs a name: " + why[k]);
    } else if (derived_count[derived[k]] > 1) {
      Fail(kTable, 0, what + " needs a name: other tokens derive " + derived[k] + " too");
    } else {
      name = derived[k];
    }
    if (taken.count(name) != 0)
      Fail(kTable, 0, what + ": the name " + name + " is taken by token 0x" + Hex(taken[name], 4));
    taken[name] = t.code;
    if (k == 0 || (kTokenNames[k - 1].code >> 8) != (t.code >> 8))
      body << "\n// ---- " << (t.code > 0xFF ? "0x" + Hex(t.code >> 8, 2) + " group" : "one-byte tokens") << " ----\n";
    body << "inline constexpr " << (t.code > 0xFF ? "u16" : "u8") << " kTok" << name << " = 0x"
         << Hex(t.code, t.code > 0xFF ? 4 : 2) << ";  // \"" << t.utf8 << "\"\n";
  }
  std::ostringstream o;
  o << "// Generated by data/gen_tokens.cpp from the token table (data/token_names.cpp);\n"
    << "// do not edit. The code of each token the table names, by name: one-byte\n"
    << "// tokens as u8, two-byte tokens as u16 (lead byte << 8 | second byte). The\n"
    << "// comment quotes the token as it reads. How a name is made from the display\n"
    << "// name is written at the top of data/gen_tokens.cpp.\n"
    << "#pragma once\n"
    << "#include \"kernel/types.h\"\n"
    << body.str();
  WriteFile(std::string(argv[1]) + "/token_codes.h", o.str());
  return 0;
}
