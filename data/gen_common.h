// Helpers shared by the build-time table generators of data/.
#pragma once
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Reports a fault of an input file (line 0: the file as a whole) and stops
// the generator, which stops the build.
[[noreturn]] inline void Fail(const std::string &file, int line, const std::string &what) {
  std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
  std::exit(1);
}

// The lines of a text file, without their line ends (LF or CRLF).
inline std::vector<std::string> ReadLines(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, 0, "cannot open");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Writes text to path; an unchanged file is left alone, so that what is
// compiled from it is not built again for nothing.
inline void WriteFile(const std::string &path, const std::string &text) {
  {
    std::ifstream old(path, std::ios::binary);
    std::stringstream old_text;
    old_text << old.rdbuf();
    if (old && old_text.str() == text) return;
  }
  std::ofstream out(path, std::ios::binary);
  if (!(out << text)) Fail(path, 0, "cannot write");
}

// ---- names in code made from display text (token and icon names) ----

// A character of display text that stands for a word of a name.
struct NameWord {
  const char *utf8;
  const char *word;
};

inline bool IsAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The name made from display text: ASCII letters and digits stand as they
// are, a word's first letter upper-cased; a character of breaks ends a word
// and is dropped; one of words (the longest match) stands for its word and
// ends the one before. "" with *why set when a character is none of these or
// nothing is left.
template <size_t N>
std::string DeriveName(const char *text, const NameWord (&words)[N], const char *breaks, std::string *why) {
  std::string out;
  bool start = true;
  for (size_t i = 0; text[i] != 0;) {
    const char c = text[i];
    if (IsAsciiAlnum(c)) {
      out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      start = false;
      ++i;
      continue;
    }
    if (std::strchr(breaks, c) != nullptr) {
      start = true;
      ++i;
      continue;
    }
    const NameWord *best = nullptr;
    for (const NameWord &w : words) {
      const size_t n = std::strlen(w.utf8);
      if (std::strncmp(text + i, w.utf8, n) == 0 && (best == nullptr || n > std::strlen(best->utf8))) best = &w;
    }
    if (best == nullptr) {
      size_t n = 1;
      while ((static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      *why = "the character \"" + std::string(text + i, n) + "\" has no word";
      return "";
    }
    out += best->word;
    start = true;
    i += std::strlen(best->utf8);
  }
  if (out.empty()) *why = "no letter or word in it";
  return out;
}

// A name a table gives: ASCII letters and digits, led by a capital or a digit.
inline bool IsTableName(const char *id) {
  if (id == nullptr || !((id[0] >= 'A' && id[0] <= 'Z') || (id[0] >= '0' && id[0] <= '9'))) return false;
  for (const char *p = id; *p != 0; ++p)
    if (!IsAsciiAlnum(*p)) return false;
  return true;
}
