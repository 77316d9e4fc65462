// Build-time generator of the function-key icons and captions.
//
//   corvanta_fkey_gen <data dir> <output dir>
//
// Reads data/fkey_labels.txt (icon number and caption, UTF-8) and the small
// font data/font_mini.txt, and writes fkey_tables.cpp: the 1014 icon pictures
// (21 x 8 dots, 3 bytes a row: the caption, or the icon's picture text where
// one is listed, white on a black box of 20 x 8 dots, the last column clear;
// icons without a caption and those listed as blank stay all clear) and the
// captions in code page 932 for the shell's logs; and fkey_icon_codes.h, the
// number of each captioned icon by name, so that a page of function keys
// names its icons (kIconYES, kIconMore) instead of writing their numbers. Any
// fault in the inputs stops the build with a message naming the file and line.
//
// The name of an icon is kIcon and the name its table line gives (a third
// field after the caption), else a name derived from the caption:
//   - ASCII letters and digits stand as they are, except that a word's first
//     letter is upper-cased ("TEST" TEST, "2Var" 2Var, "MK-F" MKF);
//   - a space, '(', ')', ',', '-', '/', '#' and '.' end a word and are
//     dropped ("SRT-A" SRTA, "Pol(" Pol, "n.an..." NAn);
//   - each of these characters stands for a word (and ends the one before):
//       + Plus   * Mul   ^ Pow   % Percent   = Equal   < Less   > Greater
//       & And   $ Dollar   × Mul   Σ Sigma   σ Sigma   Θ Theta   α Alpha
//       Γ Gamma   ∫ Integral   ← Left   → Right   ↑ Up   ↓ Down
//     ("Σx2" SigmaX2, "A&B" AAndB, "CELL↓" CELLDown).
// Several icons carry one caption (their pictures are alike; the shell logs
// the number), and captions such as "p" and "P" derive one name: only one
// icon may take a derived name, and each other icon that derives it gives a
// name of its own in its line, saying what sets it apart (its page or its
// use: "DEL" kIconDEL and kIconDELGrid), or "-" when code needs no name for
// it. So a name, once given, never changes when a line is added: a new icon
// whose derived name is taken stops the build until its line names it. A
// caption with any other character, or one that leaves no name, gives no name
// by the rule: its line gives one (or "-"). The build stops when a line needs
// a name and has none, gives one that is no identifier or equals the derived
// one, or when two icons get the same name: the line that comes later in the
// table is named, the earlier keeps the name.
//
// A "blank" or "picture" line may only name icons that have a caption, each
// once; the build stops at the line that names one otherwise.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/gen_common.h"

namespace {

constexpr int kIconCount = 1014;
constexpr int kIconWidth = 21;
constexpr int kIconHeight = 8;
// The box leaves the icon's last column clear, so neighbouring icons on the
// row stay apart.
constexpr int kBoxWidth = kIconWidth - 1;

struct MiniGlyph {
  std::vector<std::string> rows;  // '#' and '.' cells, all of one width
  int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
};

// The small-font glyphs by their look (the character as it reads in UTF-8).
std::map<std::string, MiniGlyph> ReadMiniFont(const std::string &path) {
  std::map<std::string, MiniGlyph> font;
  const std::vector<std::string> lines = ReadLines(path);
  MiniGlyph *current = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string &l = lines[i];
    if (l.empty() || l[0] == ';') continue;
    if (l.rfind("glyph ", 0) == 0) {
      std::istringstream s(l.substr(6));
      std::string code, look;
      s >> code >> look;
      if (look.empty()) Fail(path, static_cast<int>(i + 1), "glyph without a look");
      if (look == "SPACE") look = " ";
      current = &font[look];
      current->rows.clear();
      continue;
    }
    if (current == nullptr) Fail(path, static_cast<int>(i + 1), "picture row before any glyph");
    current->rows.push_back(l);
  }
  return font;
}

// Characters of captions that the small font has no glyph for, drawn here.
std::map<std::string, MiniGlyph> ExtraGlyphs() {
  return {
      {"□", {{"###", "#.#", "#.#", "#.#", "###"}}},
      {"▲", {{".....", "..#..", ".###.", "#####", "....."}}},
      {"α", {{"....", ".#.#", "#.#.", "#.#.", ".#.#"}}},
      {"Γ", {{"###", "#..", "#..", "#..", "#.."}}},
      {"Θ", {{".#.", "#.#", "###", "#.#", ".#."}}},
  };
}

// Caption characters drawn with the glyph of another look.
std::string DrawnAs(const std::string &c) {
  if (c == "Α") return "A";
  if (c == "Β") return "B";
  if (c == "・") return "·";
  return c;
}

// Code page 932 bytes of the non-ASCII caption characters.
const std::map<std::string, std::string> &Cp932() {
  static const std::map<std::string, std::string> table = {
      {"×", "\x81\x7E"}, {"Α", "\x83\x9F"}, {"Β", "\x83\xA0"}, {"Γ", "\x83\xA1"},
      {"Θ", "\x83\xA6"}, {"Σ", "\x83\xB0"}, {"α", "\x83\xBF"}, {"σ", "\x83\xD0"},
      {"←", "\x81\xA9"}, {"↑", "\x81\xAA"}, {"→", "\x81\xA8"}, {"↓", "\x81\xAB"},
      {"∫", "\x81\xE7"}, {"□", "\x81\xA0"}, {"▲", "\x81\xA3"}, {"・", "\x81\x45"},
  };
  return table;
}

// Splits UTF-8 text into characters.
std::vector<std::string> Utf8Chars(const std::string &text) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    chars.push_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

struct Icon {
  std::string caption;  // UTF-8
  std::string name;     // the name its line gives, if any
  std::string picture;  // the text drawn when it differs from the caption
  bool blankPicture = false;
};

// Draws a caption white on a black 21 x 8 box: 8 rows of 3 bytes. Text wider
// than the box even with its characters touching stops the build at its line
// (file:line), rather than losing its last columns.
std::vector<unsigned char> DrawIcon(const std::vector<const MiniGlyph *> &glyphs, const std::string &text,
                                    const std::string &file, int line) {
  int ink = 0;
  for (const MiniGlyph *g : glyphs) ink += g->width();
  if (ink > kBoxWidth)
    Fail(file, line, "\"" + text + "\" is " + std::to_string(ink) + " dots wide with its characters touching; the box " +
                         "holds " + std::to_string(kBoxWidth) + ": shorten it");
  const int n = static_cast<int>(glyphs.size());
  // One clear column between characters while the caption fits with a margin
  // of one dot on each side; otherwise the characters touch.
  int gap = (ink + n - 1 <= kBoxWidth - 2) ? 1 : 0;
  if (gap == 0 && ink + n - 1 <= kBoxWidth) gap = 1;
  const int width = ink + gap * (n - 1);
  int x = width >= kBoxWidth ? 0 : (kBoxWidth - width) / 2;
  bool dot[kIconHeight][kIconWidth];
  for (auto &row : dot)
    for (int c = 0; c < kIconWidth; ++c) row[c] = c < kBoxWidth;
  for (const MiniGlyph *g : glyphs) {
    for (size_t r = 0; r < g->rows.size() && r + 1 < kIconHeight; ++r)
      for (int c = 0; c < g->width(); ++c)
        if (g->rows[r][c] == '#' && x + c < kBoxWidth) dot[r + 1][x + c] = false;
    x += g->width() + gap;
  }
  std::vector<unsigned char> bytes(kIconHeight * 3, 0);
  for (int r = 0; r < kIconHeight; ++r)
    for (int c = 0; c < kIconWidth; ++c)
      if (dot[r][c]) bytes[r * 3 + c / 8] |= static_cast<unsigned char>(0x80 >> (c % 8));
  return bytes;
}

std::string CaptionLiteral(const std::string &caption, const std::string &file, int line) {
  std::string out = "\"";
  for (const std::string &c : Utf8Chars(caption)) {
    if (c.size() == 1) {
      if (c == "\"" || c == "\\") out += '\\';
      out += c;
      continue;
    }
    const auto it = Cp932().find(c);
    if (it == Cp932().end()) Fail(file, line, "no code page 932 form for '" + c + "'");
    char hex[16];
    for (unsigned char b : it->second) {
      std::snprintf(hex, sizeof hex, "\\x%02X\"\"", b);
      out += hex;
    }
  }
  return out + "\"";
}


// The caption characters that stand for a word.
constexpr NameWord kWords[] = {
    {"+", "Plus"},   {"*", "Mul"},      {"^", "Pow"},    {"%", "Percent"},  {"=", "Equal"},
    {"<", "Less"},   {">", "Greater"},  {"&", "And"},    {"$", "Dollar"},   {"×", "Mul"},
    {"Σ", "Sigma"},  {"σ", "Sigma"},    {"Θ", "Theta"},  {"α", "Alpha"},    {"Γ", "Gamma"},
    {"∫", "Integral"}, {"←", "Left"},   {"→", "Right"},  {"↑", "Up"},       {"↓", "Down"},
};
// The caption characters that end a word and are dropped.
constexpr char kBreaks[] = " (),-/#.";

// The number a word of the table spells when it is decimal digits alone, or
// -1 ("182a", "0x10", "-1" and "" spell none).
long DecimalNumber(const std::string &word) {
  if (word.empty() || word.size() > 9) return -1;
  long n = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The icon number a word of the table spells (decimal digits, below
// kIconCount), or -1.
int IconNumber(const std::string &word) {
  const long n = DecimalNumber(word);
  return n < kIconCount ? static_cast<int>(n) : -1;
}

// The name a line gives to say that code needs no name for its icon.
const std::string kNoName = "-";

// fkey_icon_codes.h: the number of each captioned icon by name.
std::string IconCodes(const std::vector<Icon> &icons, const std::vector<int> &captionLine, const std::string &path) {
  std::vector<std::string> derived(icons.size()), why(icons.size());
  // The icons that take each derived name (their lines give none).
  std::map<std::string, std::vector<size_t>> takers;
  for (size_t n = 0; n < icons.size(); ++n) {
    if (icons[n].caption.empty()) continue;
    derived[n] = DeriveName(icons[n].caption.c_str(), kWords, kBreaks, &why[n]);
    if (!derived[n].empty() && icons[n].name.empty()) takers[derived[n]].push_back(n);
  }
  // The name each icon takes ("" for none), checked icon by icon.
  std::vector<std::string> names(icons.size());
  for (size_t n = 0; n < icons.size(); ++n) {
    if (icons[n].caption.empty()) continue;
    const Icon &icon = icons[n];
    const int line = captionLine[n];
    const std::string what = "icon " + std::to_string(n) + " \"" + icon.caption + "\"";
    if (icon.name == kNoName) continue;
    std::string name;
    if (!icon.name.empty()) {
      if (!IsTableName(icon.name.c_str())) Fail(path, line, what + ": its name \"" + icon.name + "\" is no identifier");
      if (icon.name == derived[n])
        Fail(path, line, what + ": its name " + icon.name + " is the one the rule derives; leave it out");
      name = icon.name;
    } else if (derived[n].empty()) {
      Fail(path, line, what + " needs a name: " + why[n]);
    } else {
      const std::vector<size_t> &others = takers[derived[n]];
      if (others.size() > 1) {
        // Name the clash at the line that comes last: most often the one
        // just added.
        size_t last = others[0];
        std::string list;
        for (size_t o : others) {
          if (captionLine[o] > captionLine[last]) last = o;
          list += (list.empty() ? "" : ", ") + std::to_string(o) + " \"" + icons[o].caption + "\"";
        }
        Fail(path, captionLine[last], "icons " + list + " all derive the name " + derived[n] +
                                          ": only one may take it; name each other one in its line (a third field, "
                                          "or - for none), so that kIcon" + derived[n] + " keeps its icon");
      }
      name = derived[n];
    }
    names[n] = name;
  }
  // Two icons with one name: the earlier line keeps it, the later one (most
  // often the one just added, whatever its number) is named.
  std::vector<size_t> byLine;
  for (size_t n = 0; n < icons.size(); ++n)
    if (!names[n].empty()) byLine.push_back(n);
  std::sort(byLine.begin(), byLine.end(), [&](size_t a, size_t b) { return captionLine[a] < captionLine[b]; });
  std::map<std::string, size_t> taken;
  for (size_t n : byLine) {
    const auto [it, fresh] = taken.emplace(names[n], n);
    if (!fresh) {
      const size_t other = it->second;
      Fail(path, captionLine[n], "icon " + std::to_string(n) + " \"" + icons[n].caption + "\": the name " + names[n] +
                                     " is taken by icon " + std::to_string(other) + " \"" + icons[other].caption +
                                     "\" (line " + std::to_string(captionLine[other]) + ")");
    }
  }
  std::ostringstream body;
  for (size_t n = 0; n < icons.size(); ++n)
    if (!names[n].empty())
      body << "inline constexpr i16 kIcon" << names[n] << " = " << n << ";  // \"" << icons[n].caption << "\"\n";
  std::ostringstream o;
  o << "// Generated by data/fkey_gen/fkey_gen_icons.cpp from the icon table\n"
    << "// (data/fkey_labels.txt); do not edit. The number of each captioned\n"
    << "// function-key icon, by name; the comment quotes the caption. How a name is\n"
    << "// made from the caption is written at the top of the generator.\n"
    << "#pragma once\n"
    << "#include \"kernel/types.h\"\n\n"
    << body.str();
  return o.str();
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <data dir> <output dir>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const std::string labelsPath = dir + "/fkey_labels.txt";
  std::map<std::string, MiniGlyph> font = ReadMiniFont(dir + "/font_mini.txt");
  for (const auto &[look, g] : ExtraGlyphs())
    if (font.find(look) == font.end()) font[look] = g;

  std::vector<Icon> icons(kIconCount);
  std::vector<int> captionLine(kIconCount, 0);
  // The line of each icon's "blank" or "picture" entry (0: none).
  std::vector<int> blankLine(kIconCount, 0), pictureLine(kIconCount, 0);
  const std::vector<std::string> lines = ReadLines(labelsPath);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string &l = lines[i];
    const int lineNo = static_cast<int>(i + 1);
    if (l.empty() || l[0] == ';') continue;
    std::istringstream s(l);
    if (l.rfind("blank ", 0) == 0) {
      std::string word;
      s >> word;
      while (s >> word) {
        const int n = IconNumber(word);
        if (n < 0)
          Fail(labelsPath, lineNo, "blank: \"" + word + "\" is no icon number (0 to " +
                                       std::to_string(kIconCount - 1) + ")");
        if (blankLine[n] != 0)
          Fail(labelsPath, lineNo, "blank: icon " + word + " is listed blank already (line " +
                                       std::to_string(blankLine[n]) + ")");
        blankLine[n] = lineNo;
      }
      continue;
    }
    if (l.rfind("picture ", 0) == 0) {
      std::string word, number, text, extra;
      s >> word >> number >> text >> extra;
      const int n = IconNumber(number);
      if (n < 0 || text.empty() || !extra.empty()) Fail(labelsPath, lineNo, "expected: picture number text");
      if (pictureLine[n] != 0)
        Fail(labelsPath, lineNo, "picture: icon " + number + " has a picture already (line " +
                                     std::to_string(pictureLine[n]) + ")");
      icons[n].picture = text;
      pictureLine[n] = lineNo;
      continue;
    }
    // The number is read as a word, so that "182a XX" or "0x10 XX" is no
    // icon 182 or 0 with the rest of the word taken for its caption.
    std::string number, caption, name, extra;
    s >> number >> caption >> name >> extra;
    if (DecimalNumber(number) < 0)
      Fail(labelsPath, lineNo, "\"" + number + "\" is no icon number: expected: number caption [name]");
    const int n = IconNumber(number);
    if (n < 0)
      Fail(labelsPath, lineNo, "icon " + number + " is out of range: the icons are 0 to " +
                                   std::to_string(kIconCount - 1));
    if (caption.empty() || !extra.empty()) Fail(labelsPath, lineNo, "expected: number caption [name]");
    if (captionLine[n] != 0) Fail(labelsPath, lineNo, "icon listed twice");
    icons[n].caption = caption;
    icons[n].name = name;
    captionLine[n] = lineNo;
  }
  for (int n = 0; n < kIconCount; ++n) {
    if (captionLine[n] == 0 && blankLine[n] != 0)
      Fail(labelsPath, blankLine[n], "blank: icon " + std::to_string(n) +
                                         " has no caption, so no picture to leave blank: give its caption line or "
                                         "take it out of the list");
    if (captionLine[n] == 0 && pictureLine[n] != 0)
      Fail(labelsPath, pictureLine[n], "picture: icon " + std::to_string(n) +
                                           " has no caption, and an icon without one is drawn clear: give its "
                                           "caption line or take this line out");
    icons[n].blankPicture = blankLine[n] != 0;
  }

  std::ostringstream o;
  o << "// Generated from data/fkey_labels.txt and data/font_mini.txt; do not edit.\n"
    << "#include \"data/fkey_labels.h\"\n\n"
    << "const u8 kFkeyIcons[kFkeyIconCount][24] = {\n";
  for (int n = 0; n < kIconCount; ++n) {
    std::vector<unsigned char> bytes(24, 0);
    if (!icons[n].caption.empty() && !icons[n].blankPicture) {
      std::vector<const MiniGlyph *> glyphs;
      // The picture line's text where it has one, else the caption's.
      const bool picture = !icons[n].picture.empty();
      const std::string &text = picture ? icons[n].picture : icons[n].caption;
      const int line = picture ? pictureLine[n] : captionLine[n];
      for (const std::string &c : Utf8Chars(text)) {
        const auto it = font.find(DrawnAs(c));
        if (it == font.end()) Fail(labelsPath, line, "no small-font glyph for '" + c + "'");
        glyphs.push_back(&it->second);
      }
      bytes = DrawIcon(glyphs, text, labelsPath, line);
    }
    o << "    {";
    for (int i = 0; i < 24; ++i) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", bytes[i]);
      o << (i ? ", " : "") << hex;
    }
    o << "},  // " << n << (icons[n].caption.empty() ? "" : " " + icons[n].caption) << "\n";
  }
  o << "};\n\nconst char *const kFkeyLabels[kFkeyIconCount] = {\n";
  for (int n = 0; n < kIconCount; ++n)
    o << "    " << CaptionLiteral(icons[n].caption, labelsPath, captionLine[n]) << ",  // " << n << "\n";
  o << "};\n";

  WriteFile(std::string(argv[2]) + "/fkey_tables.cpp", o.str());
  WriteFile(std::string(argv[2]) + "/fkey_icon_codes.h", IconCodes(icons, captionLine, labelsPath));
  return 0;
}
