// The Add-In reset's answer box in each message language, keyed from the
// SYSTEM menu: its message stands inside the box's frame, whole, the frame
// unbroken on both sides of it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/msg_ids.h"
#include "storage/file.h"
#include "tests/support/harness.h"
#include "tests/system/key_fixture.h"
#include "ui/charset.h"
#include "ui/msg.h"

namespace {

class SystemResetBox : public CalcSystemTest {};

// The words of a row from column 3 (inside the frame), outer blanks dropped.
std::string Inside(int row) {
  std::string s = CalcRow(row);
  size_t at = 0;
  for (int col = 1; col < 3 && at < s.size(); ++col) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    at += c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  }
  s.erase(0, at);
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// The languages in the order the language list shows them.
const char *const kLanguages[] = {"English", "Espa\xC3\xB1ol", "Deutsch", "Fran\xC3\xA7" "ais", "Portugu\xC3\xAAs"};

// Chooses language n in SYSTEM: the list opens on the language in use, the
// next one is one row down. Leaves SYSTEM's language screen open.
testing::AssertionResult ChooseLanguage(int n) {
  if (auto r = CalcPress("MENU E"); !r) return r;
  if (CalcTitle() != "@SYSTEM") return testing::AssertionFailure() << CalcTitle();
  if (auto r = CalcPress(n == 0 ? "F3 F1 EXIT" : "F3 DOWN F1 EXIT"); !r) return r;
  if (CalcRow(2) != std::string("[") + kLanguages[n] + "]") return testing::AssertionFailure() << CalcScreenText();
  return testing::AssertionSuccess();
}

TEST_F(SystemResetBox, TheNoDataMessageSitsInsideTheFrameInEveryLanguage) {
  ASSERT_TRUE(CalcBootToMenu());
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE(kLanguages[n]);
    ASSERT_TRUE(ChooseLanguage(n));
    ASSERT_TRUE(CalcPress("EXIT F5 F3 F1"));
    char text[64] = "", utf8[128] = "";
    MsgTextPlainIn(n, kMsgNoDataInMemory, text, sizeof text);
    CharsetToUtf8(text, static_cast<u32>(std::strlen(text)), utf8, sizeof utf8);
    std::string shown = Inside(3);
    if (!Inside(4).empty()) shown += " " + Inside(4);
    EXPECT_EQ(shown, utf8) << CalcScreenText();
    // The frame's sides beside both rows of the message.
    const std::string picture = CalcScreenPicture();
    for (int y = 16; y < 32; ++y)
      for (int x : {9, 117}) EXPECT_EQ(picture[y * 129 + x], '#') << x << "," << y << "\n" << picture;
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
  }
}

}  // namespace

namespace {

// MEMORY's boxes and the search's title in each message language: each
// message in the selected language, read whole from column 3, the frame's
// sides unbroken beside its rows.
TEST_F(SystemResetBox, MemoryBoxesSpeakTheLanguageInsideTheirFrames) {
  ASSERT_TRUE(CalcBootToMenu());
  struct Box {
    const char *what;
    const char *open;   // from the main menu
    const char *close;  // back to the main menu's reach
    int first, last;    // the message rows
    std::initializer_list<i32> ids;
  };
  // A backup saved once, then again over the first: the Overwrite box. A
  // search for a name nothing holds: the Not Found box.
  const Box boxes[] = {
      {"Overwrite", "MENU D F4 F1 1 EXE EXIT F1 1 EXE", "F6 EXIT EXIT EXIT", 3, 4,
       {kMsgAlreadyExists, kMsgOverwriteOk}},
      {"NotFound", "MENU D F1 F3 8 EXE", "EXIT EXIT EXIT", 3, 3, {kMsgNotFound}},
  };
  auto plain = [](int n, i32 id) {
    char text[64] = "", utf8[128] = "";
    MsgTextPlainIn(n, id, text, sizeof text);
    CharsetToUtf8(text, static_cast<u32>(std::strlen(text)), utf8, sizeof utf8);
    std::string s = utf8;
    s.erase(0, s.find_first_not_of(' '));
    return s;
  };
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE(kLanguages[n]);
    ASSERT_TRUE(ChooseLanguage(n));
    // The search's title.
    ASSERT_TRUE(CalcPress("MENU D F1 F3"));
    std::string title = CalcRow(1);
    title.erase(title.find_last_not_of(' ') + 1);
    EXPECT_EQ(title, plain(n, kMsgSearch)) << CalcScreenText();
    // Every language has a word of its own for it.
    if (n > 0) {
      EXPECT_NE(title, plain(0, kMsgSearch)) << CalcScreenText();
    }
    ASSERT_TRUE(CalcPress("EXIT EXIT EXIT"));
    for (const Box &b : boxes) {
      SCOPED_TRACE(b.what);
      ASSERT_TRUE(CalcPress(b.open));
      int row = b.first;
      for (i32 id : b.ids) {
        EXPECT_EQ(Inside(row), plain(n, id)) << CalcScreenText();
        ++row;
      }
      const std::string picture = CalcScreenPicture();
      for (int y = (b.first - 1) * 8; y < b.last * 8; ++y)
        for (int x : {9, 117}) EXPECT_EQ(picture[y * 129 + x], '#') << x << "," << y << "\n" << picture;
      ASSERT_TRUE(CalcPress(b.close));
    }
  }
}

}  // namespace

namespace {

class StorageResetFails : public CalcFreshBoot<testing::Test> {};

// Every reset that formats the storage memory, on a medium that takes no
// write: the files stay, and the reset says it failed (Memory ERROR, the
// message of every storage write that fails) where "Reset!" would say the
// storage is empty. EXIT closes the box on the reset page.
TEST_F(StorageResetFails, AFailedFormatIsReportedNotReset) {
  const std::u16string doc = u"\\\\fls0\\DOC.EAC";
  const u16 *path = reinterpret_cast<const u16 *>(doc.c_str());
  ASSERT_GE(FileCreate(path, 16), 0);
  ASSERT_TRUE(CalcPress("MENU E"));
  ASSERT_EQ(CalcTitle(), "@SYSTEM");
  CalcStorageUnwritable();
  const struct {
    const char *what;
    const char *keys;  // from SYSTEM's first page: the reset and its Yes
  } cases[] = {
      {"Storage", "F5 F4 F1"},
      {"Add-In and Storage", "F5 F5 F1"},
      {"Main and Storage", "F5 F6 F1 F1"},
      {"Initialize All", "F5 F6 F2 F1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(CalcOpenFresh("E"));
    ASSERT_EQ(CalcTitle(), "@SYSTEM");
    ASSERT_TRUE(CalcPress(c.keys));
    EXPECT_TRUE(CalcScreenHas("Memory ERROR")) << CalcScreenText();
    EXPECT_FALSE(CalcScreenHas("Reset!")) << CalcScreenText();
    FileFindInfo info;
    EXPECT_GE(FileGetInfo(path, &info), 0);
    ASSERT_TRUE(CalcPress("EXIT"));
    EXPECT_FALSE(CalcScreenHas("Memory ERROR")) << CalcScreenText();
    EXPECT_NE(CalcRow(1).find("RESET"), std::string::npos) << CalcScreenText();
  }
}

}  // namespace
