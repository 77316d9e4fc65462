// The program editor's rows and cursor on a long program, checked after
// every key against a layout of the whole text made from scratch: cursor
// keys, TOP and BTM, insertions and deletions (some of them above the rows
// on screen), selections copied, cut and pasted, and leaving by MENU and
// coming back, in one long run of keys.
// The editor keeps what it learned of the layout between keys; any of it
// left over from before an edit shows here as a wrong row or cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "memory/mcs_api.h"
#include "memory/str.h"
#include "memory/token_len.h"
#include "tests/system/apps_prog_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/screen_reader.h"
#include "ui/edit.h"
#include "ui/keycodes.h"

namespace {

constexpr u32 kCols = 21;
constexpr u32 kRows = 6;

// The text laid out from its first byte: each character start (1-based
// position; the text end is len + 1) with its screen row and column, and
// the character codes of every drawn cell by (row, column). A character's
// display text flows on over the row's end; a newline (13) draws nothing
// and ends the row, the display command (12) ends it after its text.
struct Cell {
  std::string code;
  u32 pos;  // of the character it shows
};
struct Layout {
  std::map<u32, std::pair<u32, u32>> starts;
  std::map<std::pair<u32, u32>, Cell> cells;
};

u32 Width(const std::string &t, size_t i) { return TokStepIn(t.data() + i, static_cast<u32>(t.size() - i)); }

Layout LayOut(const std::string &t) {
  Layout l;
  u32 row = 1, col = 1;
  auto wrap = [&] {
    if (col > kCols) {
      ++row;
      col = 1;
    }
  };
  for (size_t i = 0; i < t.size();) {
    const u32 w = Width(t, i);
    const u32 code = w == 2 ? (static_cast<u8>(t[i]) << 8 | static_cast<u8>(t[i + 1])) : static_cast<u8>(t[i]);
    wrap();
    l.starts[static_cast<u32>(i + 1)] = {row, col};
    if (code == 13) {
      ++row;
      col = 1;
    } else {
      char name[kStrTokenNameMax];
      EditCharColumns(static_cast<u16>(code), name);
      for (const char *p = name; *p; p += TokLenAt(p)) {
        wrap();
        l.cells[{row, col++}] = Cell{std::string(p, TokLenAt(p)), static_cast<u32>(i + 1)};
      }
      if (code == 12) {
        ++row;
        col = 1;
      }
    }
    i += w;
  }
  wrap();
  l.starts[static_cast<u32>(t.size() + 1)] = {row, col};
  return l;
}

// What the editor should show, kept by the rules a user sees: the cursor on
// a character start, the shown rows scrolled just enough to hold its row;
// UP and DOWN go to the start at or before the cursor's column on the row
// above or below (the row's first start when none is). Insert mode. The
// first clip arrow marks the cursor's character, each further one moves the
// cursor; the characters between the two, both included, are selected and
// drawn reversed; COPY keeps them, CUT and DEL take them out; any other key
// code only ends the selection.
struct Model {
  explicit Model(const std::string &t) : text(t), layout(LayOut(t)) {}
  std::string text;
  Layout layout;  // of text
  u32 pos = 1;
  u32 top = 1;
  bool clip = false;
  u32 clip_start = 0;
  std::string clipboard;

  u32 Prev(u32 p) const {
    u32 prev = 0;
    for (u32 j = 0; j < p - 1; j += Width(text, j)) prev = j;
    return prev + 1;
  }
  void Up(bool up) {
    const Layout &l = layout;
    const auto [row, col] = l.starts.at(pos);
    if (up && row == 1) return;
    const u32 target = up ? row - 1 : row + 1;
    u32 best = 0, first = 0;
    for (const auto &[p, place] : l.starts) {
      if (place.first != target) continue;
      if (!first) first = p;
      if (place.second <= col) best = p;
    }
    if (best || first) pos = best ? best : first;
  }
  void Insert(u32 code) {
    std::string bytes;
    if (code > 0xFF) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    text.insert(pos - 1, bytes);
    pos += static_cast<u32>(bytes.size());
  }
  void Delete() {
    if (text.empty() || pos == 1) return;
    pos = Prev(pos);
    text.erase(pos - 1, Width(text, pos - 1));
  }
  u32 Len() const { return static_cast<u32>(text.size()); }
  // The selected bytes [from, to).
  std::pair<u32, u32> Selection() const {
    const u32 lo = std::min(clip_start, pos), hi = std::max(clip_start, pos);
    return {lo - 1, std::min(Len(), hi - 1 + Width(text, hi - 1))};
  }
  void Select(u16 arrow) {
    if (text.empty()) return;
    if (clip) Move(arrow);
    if (pos > Len()) pos = Prev(pos);
    if (!clip) clip_start = pos;
    clip = true;
  }
  void Move(u16 key) {
    switch (key) {
      case kKeyLeft: if (pos > 1) pos = Prev(pos); break;
      case kKeyRight: if (pos <= Len()) pos += Width(text, pos - 1); break;
      case kKeyUp: Up(true); break;
      default: Up(false); break;
    }
  }
  // Clip mode's share of a key; true when the key is used up.
  bool ClipKey(u16 key) {
    const auto [from, to] = Selection();
    switch (key) {
      case kKeyUp: case kKeyDown: case kKeyLeft: case kKeyRight: Select(key); return true;
      case kKeyCopy: clipboard = text.substr(from, to - from); break;
      case kKeyCut: clipboard = text.substr(from, to - from); [[fallthrough]];
      case kKeyDel:
        text.erase(from, to - from);
        pos = from + 1;
        break;
      default: break;
    }
    clip = false;
    return true;
  }
  void Key(u16 key) {
    static const std::map<u16, u16> kArrows = {
        {kKeyClipUp, kKeyUp}, {kKeyClipDown, kKeyDown}, {kKeyClipLeft, kKeyLeft}, {kKeyClipRight, kKeyRight}};
    if (kArrows.count(key)) {
      Select(kArrows.at(key));
    } else if (clip) {
      ClipKey(key);
    } else switch (key) {
      case kKeyLeft: if (pos > 1) pos = Prev(pos); break;
      case kKeyRight: if (pos <= text.size()) pos += Width(text, pos - 1); break;
      case kKeyUp: Up(true); break;
      case kKeyDown: Up(false); break;
      case kKeyF1: pos = top = 1; break;
      case kKeyF2: pos = static_cast<u32>(text.size() + 1); break;
      case kKeyExe: Insert(13); break;
      case kKeyDel: Delete(); break;
      case kKeyCopy: case kKeyCut: break;
      case kKeyPaste:
        for (size_t i = 0; i < clipboard.size(); i += Width(clipboard, i))
          Insert(Width(clipboard, i) == 2 ? (static_cast<u8>(clipboard[i]) << 8 | static_cast<u8>(clipboard[i + 1]))
                                          : static_cast<u8>(clipboard[i]));
        break;
      default: Insert(key); break;
    }
    layout = LayOut(text);
    const u32 row = layout.starts.at(pos).first;
    if (row < top) top = row;
    if (row >= top + kRows) top = row - kRows + 1;
  }
  // Rows 2..7 as character codes, with 'R' for each reversed cell and '.'
  // for each normal one, and the cursor's column and row.
  std::vector<std::pair<std::string, std::string>> Rows() const {
    const u32 lo = std::min(clip_start, pos), hi = std::max(clip_start, pos);
    std::vector<std::pair<std::string, std::string>> rows;
    for (u32 r = top; r < top + kRows; ++r) {
      std::string codes, reversed;
      for (u32 c = 1; c <= kCols; ++c) {
        const auto it = layout.cells.find({r, c});
        codes += it == layout.cells.end() ? std::string(" ") : it->second.code;
        reversed += clip && it != layout.cells.end() && it->second.pos >= lo && it->second.pos <= hi ? 'R' : '.';
      }
      rows.emplace_back(codes, reversed);
    }
    return rows;
  }
  std::pair<int, int> Cursor() const {
    const auto [row, col] = layout.starts.at(pos);
    return {static_cast<int>(col), static_cast<int>(row - top + 2)};
  }
};

// Lines with one- and two-byte commands (If F7 00 and Xmin 7F 00 among
// them), the display command, empty lines and lines that wrap over two to
// four rows, most of whose rows begin with the rest of a command's name.
std::string LongProgram() {
  const std::string lines[] = {
      std::string("\xF7\x04" "1\x0E" "I\xF7\x05" "100"),
      std::string("\xF7\x00", 2) + "I>50",
      std::string("\xF7\x01" "\"LARGE\"\x0C"),
      std::string("\x7F\x00", 2) + "\x0E" "A:" + std::string("\x7F\x00", 2) + "\x89" "1\x0E" "B",
      std::string("\"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG AND RUNS ON\""),
      std::string(),
      std::string("\xF7\x04\xF7\x04\xF7\x04\xF7\x04\xF7\x04\xF7\x04"),
      std::string("\xF7\x03"),
      std::string("A\x89" "B\xA9" "C\x99" "D\xB9" "E\x0E" "F"),
      std::string("\xF7\x07"),
      [] {
        std::string stops;
        for (int i = 0; i < 20; ++i) stops += "\xF7\x0E";
        return stops;
      }(),
  };
  std::string text;
  for (size_t i = 0; i < 400; ++i) text += lines[(i * 7) % std::size(lines)] + "\r";
  return text;
}

void MakeProgram(const char *name, const std::string &text) {
  std::string item(10, '\0');
  item += text;
  item += '\0';
  ASSERT_EQ(McsCreateByKind(kMcsKindProgram, name, static_cast<u32>(item.size()), item.data()), 0u);
}

class ProgLayout : public CalcSystemTest {
 protected:
  void SetUp() override {
    CalcSystemTest::SetUp();
    ASSERT_TRUE(CalcBootToMenu());
  }
  // The screen and the program against the model after the step `what`.
  static testing::AssertionResult Matches(const Model &m, const char *name, const std::string &what) {
    if (ProgramText(name) != m.text) return testing::AssertionFailure() << what << ": the text differs";
    const auto rows = m.Rows();
    for (u32 r = 0; r < kRows; ++r) {
      const int row = static_cast<int>(r + 2);
      if (ScreenRowCodes(row) != rows[r].first || ScreenRowReversed(row) != rows[r].second)
        return testing::AssertionFailure() << what << ": row " << row << " shows \"" << ScreenRow(row) << "\" "
                                           << ScreenRowReversed(row) << "\n" << CalcScreenText();
    }
    int col = 0, row = 0;
    CalcCursor(&col, &row);
    if (std::make_pair(col, row) != m.Cursor())
      return testing::AssertionFailure() << what << ": cursor at " << col << "," << row << ", not " << m.Cursor().first
                                         << "," << m.Cursor().second << "\n" << CalcScreenText();
    return testing::AssertionSuccess();
  }
  static testing::AssertionResult Key(Model &m, const char *name, u16 key, const std::string &what) {
    if (!CalcPost(-1, -1, key)) return testing::AssertionFailure() << what << ": key refused";
    testing::AssertionResult idle = CalcWaitIdle();
    if (!idle) return idle << what;
    m.Key(key);
    return Matches(m, name, what + " (key " + std::to_string(key) + ")");
  }
};

TEST_F(ProgLayout, RowsAndCursorFollowEveryKeyAsAFreshLayoutDoes) {
  const std::string text = LongProgram();
  MakeProgram("LONG", text);
  MakeProgram("OTHER", std::string(text.rbegin(), text.rend()) + "\r");
  ASSERT_TRUE(CalcPress("A F2"));
  Model m(text);
  ASSERT_TRUE(Matches(m, "LONG", "opened"));

  // Scrolled down, the cursor taken to column 1 of the top row: DEL there
  // joins two lines above the rows on screen, EXE puts lines back in.
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(Key(m, "LONG", kKeyDown, "down"));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Key(m, "LONG", kKeyUp, "up"));
  while (m.Cursor().first != 1) ASSERT_TRUE(Key(m, "LONG", kKeyLeft, "left to column 1"));
  ASSERT_TRUE(Key(m, "LONG", kKeyDel, "delete above the rows"));
  ASSERT_TRUE(Key(m, "LONG", kKeyDel, "delete above the rows"));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Key(m, "LONG", kKeyUp, "up after the deletion"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Key(m, "LONG", kKeyExe, "new line"));
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Key(m, "LONG", kKeyDown, "down after the new lines"));
  // From the end up through many rows: the top row passes every row.
  ASSERT_TRUE(Key(m, "LONG", kKeyF2, "BTM"));
  for (int i = 0; i < 150; ++i) ASSERT_TRUE(Key(m, "LONG", kKeyUp, "up from the end"));

  // A long run of keys chosen at random (the same run each time), from a
  // second choice while a selection is made.
  std::mt19937 random(64);
  using Choice = std::vector<std::pair<u16, u32>>;
  const Choice kEditing = {{kKeyDown, 30}, {kKeyUp, 22},  {kKeyLeft, 12},      {kKeyRight, 12},
                           {kKeyDel, 8},   {kKeyExe, 4},  {'7', 3},            {0xF700, 2},
                           {0x7F00, 2},    {0xF70E, 2},   {12, 1},             {kKeyF1, 1},
                           {kKeyF2, 1},    {kKeyPaste, 1}, {kKeyClipRight, 2}, {kKeyClipDown, 1},
                           {kKeyClipUp, 1}, {kKeyClipLeft, 1}};
  const Choice kSelecting = {{kKeyDown, 6}, {kKeyUp, 4},  {kKeyRight, 6}, {kKeyLeft, 3}, {kKeyClipDown, 2},
                             {kKeyCopy, 4}, {kKeyCut, 2}, {kKeyDel, 1},   {kKeyExe, 1},  {'7', 1}};
  auto pick = [&](const Choice &choice) {
    u32 total = 0;
    for (const auto &k : choice) total += k.second;
    u32 n = random() % total;
    for (const auto &k : choice) {
      if (n < k.second) return k.first;
      n -= k.second;
    }
    return choice.back().first;
  };
  for (int step = 0; step < 700; ++step) {
    const u16 key = pick(m.clip ? kSelecting : kEditing);
    ASSERT_TRUE(Key(m, "LONG", key, "step " + std::to_string(step)));
  }
  EXPECT_FALSE(m.clipboard.empty());

  // MENU leaves the editor without its leave steps; after another
  // application the other program opens at its top with nothing of the
  // first one's layout.
  ASSERT_TRUE(CalcPress("MENU 1 MENU A DOWN F2"));
  ASSERT_EQ(CalcRow(1).rfind("======OTHER", 0), 0u) << CalcScreenText();
  Model other(ProgramText("OTHER"));
  ASSERT_TRUE(Matches(other, "OTHER", "the other program opened"));
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(Key(other, "OTHER", kKeyDown, "down in the other program"));
  ASSERT_TRUE(Key(other, "OTHER", kKeyF2, "BTM in the other program"));
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(Key(other, "OTHER", kKeyUp, "up in the other program"));
}

}  // namespace
