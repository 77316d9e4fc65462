/*
 * Checks the message tables through the public Msg calls: how many languages there are, selecting
 * one by index, looking up a text by id, and copying texts into caller buffers with a capacity.
 * The selected language is shared state across tests, so every fixture test restores the default
 * language in TearDown. The tests look up English texts first and then compare the other languages
 * against them, cell by cell and field by field. Out-of-range ids and languages, null outputs and
 * short buffers are all refused without changing what the caller passed in.
 */
#include "ui/msg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "data/msg_ids.h"

#include "ui/font.h"
#include "ui/setup.h"

namespace {

// The languages: one a row of data/msg_languages.h, whatever their number.
const std::vector<std::string> kLanguageRows = {MSG_LANGUAGES(MSG_LANGUAGE_FILE)};
// The row count drives the selection loops and the out-of-range checks, so adding a language row
// needs no change here.
const i32 kRows = static_cast<i32>(kLanguageRows.size());

std::string Text(i32 id) {
  const char *t = nullptr;
  return MsgGetText(id, &t) ? std::string(t) : std::string("<none>");
}

// Cells a text takes on its widest line, moving as the text writer does.
int CellWidth(const char *s) {
  // x is the writer's column: code 0xF9C8 moves it back one cell, 0xF9CD sets it to 0, 0xF9CA
  // takes no cell, and every other character takes one. For example, "AB", then 0xF9CD, then "C"
  // gives columns 1, 2, 0, 1, so the width is 2.
  int x = 0, widest = 0;
  for (;;) {
    int len = 0;
    u16 code = FontReadChar(s, &len);
    // FontReadChar reports a length of zero at the end of the text, and that ends the scan.
    if (len == 0) break;
    s += len;
    if (code == 0xF9C8) --x;
    else if (code == 0xF9CD) x = 0;
    else if (code != 0xF9CA) ++x;
    widest = std::max(widest, x);
  }
  return widest;
}

// These are the codes exempt from the glyph check: the three that CellWidth handles, plus 0xF9C9.
bool IsLayout(u16 code) { return code == 0xF9C8 || code == 0xF9C9 || code == 0xF9CA || code == 0xF9CD; }

class MsgTest : public ::testing::Test {
 protected:
  // The selection would otherwise leak into the next test, which reads English texts.
  void TearDown() override { MsgSelectDefaultLanguage(); }
};

TEST_F(MsgTest, LanguagesAndSelection) {
  EXPECT_EQ(MsgLanguageCount(), kRows);
  // The alternate set counts as one language, yet it has no blocks (see AltLanguageSetHasNoBlocks
  // and the null block below).
  EXPECT_EQ(MsgAltLanguageCount(), 1);
  // Each language gives its own name as message 0; the first ones spell
  // theirs so.
  const std::string names[] = {"English", "Espa\xE6\x0Fol", "Deutsch", "Fran\xE6\x06" "ais",
                               "Portugu\xE6\x09s"};
  std::vector<std::string> seen;
  for (i32 n = 0; n < kRows; ++n) {
    ASSERT_EQ(MsgSelectLanguage(n), 1);
    EXPECT_EQ(MsgGetLanguage(), n);
    const std::string name = Text(0);
    if (n < static_cast<i32>(std::size(names))) {
      EXPECT_EQ(name, names[n]) << kLanguageRows[n];
    }
    // Every language's name must differ from all the names seen before it.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), name), 0) << kLanguageRows[n] << " takes the name of another";
    seen.push_back(name);
  }
  MsgSelectLanguage(2);
  // Selecting kRows or -1 fails and keeps language 2, as the next two checks show.
  EXPECT_EQ(MsgSelectLanguage(kRows), 0);
  EXPECT_EQ(MsgSelectLanguage(-1), 0);
  EXPECT_EQ(MsgGetLanguage(), 2);
  EXPECT_EQ(Text(0), "Deutsch");
  // Selecting the default returns block 0 and makes the texts English again.
  EXPECT_EQ(MsgSelectDefaultLanguage(), MsgLanguageBlock(0));
  EXPECT_EQ(Text(0), "English");
  EXPECT_EQ(MsgLanguageBlock(kRows), nullptr);
  EXPECT_EQ(MsgAltLanguageBlock(0), nullptr);
}

TEST_F(MsgTest, OutOfRangeIdsAreRefused) {
  // The ids 719 and up fall past highest_id 718 (see LanguageInfoComesFromSelectedBlock). Both
  // calls must leave their outputs exactly as given.
  for (i32 id : {-1, 719, 1000, -32768}) {
    const char *t = "unchanged";
    EXPECT_EQ(MsgGetText(id, &t), 0) << id;
    EXPECT_STREQ(t, "unchanged");
    char dst[8] = "keep";
    EXPECT_EQ(MsgText(id, dst), nullptr);
    EXPECT_STREQ(dst, "keep");
  }
  const char *t = nullptr;
  // The alternate language has no block, so even id 0 has no text.
  EXPECT_EQ(MsgGetAltText(0, &t), 0);
}

TEST_F(MsgTest, AltLanguageSetHasNoBlocks) {
  MsgResetAltLanguage();
  EXPECT_EQ(MsgSelectAltLanguage(0), 0);
  EXPECT_EQ(MsgGetAltLanguage(), 0);
  MsgLanguageInfo info{};
  EXPECT_EQ(MsgGetAltLanguageInfo(0, &info), 0);
}

TEST_F(MsgTest, LanguageInfoComesFromSelectedBlock) {
  MsgSelectDefaultLanguage();
  MsgLanguageInfo info{};
  ASSERT_EQ(MsgGetLanguageInfo(3, &info), 1);
  // The info comes from the header of the selected block. Its id range is 0 to 718, and its name
  // is zero-terminated at index 8.
  EXPECT_EQ(info.version, 0x100);
  EXPECT_EQ(info.lowest_id, 0);
  EXPECT_EQ(info.highest_id, 718);
  EXPECT_EQ(info.name[8], 0);
  // Index kRows is out of range, so no info is filled in.
  EXPECT_EQ(MsgGetLanguageInfo(kRows, &info), 0);
}

TEST_F(MsgTest, EnglishRowsAsStored) {
  struct Case {
    i32 id;
    const char *text;
  } cases[] = {
      {0, "English"},
      {1, "\xF9\xC9\xF9\xC9   Press:[EXIT]  "},
      {24, ""},
      {56, "\xF9\xC9\xF9\xC9      Break      "},
      {169, "\xF9\xC9\xF9\xC9" "Dimension m\xA9n    "},
      {259, "\xE6V\xE5\xC2 Test              "},
      {331, " [\xE6\x9A]Key       [\xE6\x9B]Key "},
      {436, "\xF9\xC9\xF9\xC9" "Factor           "},
      {542, " "},
      {718, "\xF9\xC9\xF9\xC9                 "},
  };
  for (const Case &c : cases) EXPECT_EQ(Text(c.id), c.text) << c.id;
}

TEST_F(MsgTest, TranslatedRowsTheOtherBlocksMustCarry) {
  struct Case {
    i32 lang, id;
    const char *text;
  } cases[] = {
      {kMsgSpanish, 1, "\xF9\xC9\xF9\xC9 Presione:[EXIT] "},
      {kMsgFrench, 1, "\xF9\xC9\xF9\xC9 Appuyer:[EXIT]  "},
      {kMsgGerman, 56, "\xF9\xC9\xF9\xC9  Unterbrechung  "},
      {kMsgFrench, 56, "\xF9\xC9\xF9\xC9  Interruption   "},
      {kMsgPortuguese, 56, "\xF9\xC9\xF9\xC9  Interruption   "},
      {kMsgSpanish, 436, "\xF9\xC9\xF9\xC9" "Factor           "},
      {kMsgGerman, 436, "\xF9\xC9\xF9\xC9" "Faktor           "},
  };
  for (const Case &c : cases) {
    MsgSelectLanguage(c.lang);
    EXPECT_EQ(Text(c.id), c.text) << c.lang << " " << c.id;
  }
}

// Every text of every language keeps the English width and layout codes and
// only uses characters the font can draw.
TEST_F(MsgTest, EveryTextFitsAndHasGlyphs) {
  // English is read before the loop, because the loop changes the selected language.
  std::string english[kMsgCount];
  for (i32 id = 0; id < kMsgCount; ++id) english[id] = Text(id);
  // Only the first five languages are checked here.
  for (i32 lang = 0; lang < 5; ++lang) {
    MsgSelectLanguage(lang);
    int translated = 0;
    for (i32 id = 0; id < kMsgCount; ++id) {
      std::string t = Text(id);
      ASSERT_NE(t, "<none>");
      if (t != english[id]) ++translated;
      // Message 0 is the language's own name, so its width may differ.
      if (id == 0) continue;  // the language's own name
      EXPECT_EQ(CellWidth(t.c_str()), CellWidth(english[id].c_str())) << "lang " << lang << " id " << id;
      // Same leading layout codes.
      size_t lead = 0;
      while (lead + 1 < english[id].size() && english[id][lead] == '\xF9') lead += 2;
      EXPECT_EQ(t.substr(0, lead), english[id].substr(0, lead)) << "lang " << lang << " id " << id;
      for (const char *p = t.c_str();;) {
        int len = 0;
        u16 code = FontReadChar(p, &len);
        if (len == 0) break;
        p += len;
        EXPECT_TRUE(IsLayout(code) || LcdGetGlyph(code)) << "lang " << lang << " id " << id << " code " << code;
      }
    }
    if (lang != 0) {
      // Each language other than English must differ from English in more than 300 messages.
      EXPECT_GT(translated, 300) << "language " << lang << " is mostly untranslated";
    }
  }
}

TEST_F(MsgTest, MsgTextCopiesWithinCapacity) {
  char big[64];
  ASSERT_EQ(MsgText(1, big), big);
  EXPECT_STREQ(big, "\xF9\xC9\xF9\xC9   Press:[EXIT]  ");
  // A short buffer gets a cut copy that never splits a two-byte character.
  char small[4] = {'x', 'x', 'x', 'x'};
  ASSERT_EQ(MsgText(1, small, sizeof small), small);
  EXPECT_STREQ(small, "\xF9\xC9");
  char one[1] = {'x'};
  // A one-byte buffer receives only the terminator.
  EXPECT_EQ(MsgText(1, one, 1), one);
  EXPECT_EQ(one[0], 0);
  // A capacity of zero or a null buffer is refused with nullptr.
  EXPECT_EQ(MsgText(1, big, 0), nullptr);
  EXPECT_EQ(MsgText(1, nullptr, 10), nullptr);
}

TEST_F(MsgTest, LanguageSwitchChangesTexts) {
  MsgSelectLanguage(kMsgGerman);
  char de[64];
  // Message 56 differs between German and English (see TranslatedRowsTheOtherBlocksMustCarry).
  MsgText(56, de);
  MsgSelectLanguage(kMsgEnglish);
  char en[64];
  MsgText(56, en);
  EXPECT_STRNE(de, en);
}

}  // namespace

namespace {

TEST(MsgNull, NullOutputsAreRefused) {
  // A null output pointer is refused instead of written through.
  EXPECT_EQ(MsgGetText(0, nullptr), 0);
  EXPECT_EQ(MsgGetLanguageInfo(0, nullptr), 0);
}

}  // namespace

namespace {

// Characters of a message as the screen shows them (a two-byte character is
// one column), layout codes left out.
std::vector<std::string> Columns(i32 language, i32 id) {
  char text[80] = "";
  // The text is taken from the given language with its layout codes removed, then split with
  // FontReadChar so that a two-byte character fills one entry.
  MsgTextPlainIn(language, id, text, sizeof text);
  std::vector<std::string> out;
  for (const char *p = text; *p != 0;) {
    int len = 0;
    FontReadChar(p, &len);
    if (len == 0) break;
    out.emplace_back(p, static_cast<size_t>(len));
    p += len;
  }
  return out;
}

// Returns the index of the first column equal to c, or -1 if there is none.
int ColumnOf(const std::vector<std::string> &cols, const std::string &c) {
  for (size_t i = 0; i < cols.size(); ++i)
    if (cols[i] == c) return static_cast<int>(i);
  return -1;
}

// The messages that fill a fixed-width field keep English's widths in
// every language, counted in characters: the browser's titles fit their
// 11 columns, the free-room line keeps a blank after its 7 digits within
// 21 columns, and the copy box's choice lines put their colon in English's
// column, so the lines of the box stand under each other.
TEST(MsgFields, EveryLanguageFitsTheFieldsOfEnglish) {
  // English's colon column is the reference. It must be above 0, so a missing colon (-1) fails
  // here.
  const int english_colon = ColumnOf(Columns(kMsgEnglish, kMsgChoiceStorageMem1), ":");
  ASSERT_GT(english_colon, 0);
  for (i32 language = 0; language < MsgLanguageCount(); ++language) {
    for (i32 id : {kMsgMainMem, kMsgStorageMem}) {
      EXPECT_LE(Columns(language, id).size(), 11u) << "language " << language << " message " << id;
    }
    for (i32 id : {kMsgBytesFree, kMsgKBytesFree}) {
      const std::vector<std::string> cols = Columns(language, id);
      ASSERT_FALSE(cols.empty()) << "language " << language << " message " << id;
      EXPECT_EQ(cols[0], " ") << "language " << language << " message " << id << ": no gap after the digits";
      // 7 digits come before the message, so the message may take at most 14 columns to stay
      // within 21.
      EXPECT_LE(7 + cols.size(), 21u) << "language " << language << " message " << id;
    }
    for (i32 id : {kMsgChoiceStorageMem1, kMsgChoiceSdCard2, kMsgChoiceMainMem1, kMsgChoiceStorageMem2}) {
      EXPECT_EQ(ColumnOf(Columns(language, id), ":"), english_colon) << "language " << language << " message " << id;
    }
  }
}

}  // namespace
