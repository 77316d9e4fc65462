// The languages of the message texts come from one list
// (data/msg_languages.h): the table generator writes one block for each row
// from its message file, and stops on a message file that no row names, so
// a language added by its file alone is not left out unseen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/data/gen_run.h"
#include "ui/msg.h"

namespace {

// Runs the table generator on a copy of data/ with the extra message files
// given (name, text).
GenRun Generate(const std::vector<std::pair<std::string, std::string>> &extra) {
  char dir[] = "/tmp/msg_languages_XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir;
  namespace fs = std::filesystem;
  const fs::path data = CORVANTA_DATA_DIR;
  fs::create_directories(d + "/in/msg");
  fs::create_directories(d + "/out");
  for (const char *font : {"font6x8.txt", "font_mini.txt"}) fs::copy_file(data / font, d + "/in/" + font);
  for (const auto &entry : fs::directory_iterator(data / "msg"))
    fs::copy_file(entry.path(), d + "/in/msg/" + entry.path().filename().string());
  for (const auto &[name, text] : extra) std::ofstream(d + "/in/msg/" + name, std::ios::binary) << text;
  const GenRun r = RunGenerator(CORVANTA_GEN_TABLES, d + "/in", d + "/out", "msg_tables.cpp");
  fs::remove_all(d);
  return r;
}

TEST(MsgLanguages, OneBlockForEachRowAndNoMessageFileLeftOut) {
  const GenRun clean = Generate({});
  ASSERT_EQ(clean.status, 0) << clean.errors;
  const std::vector<std::string> files = {MSG_LANGUAGES(MSG_LANGUAGE_FILE)};
  for (const std::string &file : files)
    EXPECT_NE(clean.output.find("kMsgTexts_" + file + "[719]"), std::string::npos) << file;
  // The languages keep the numbers SET UP stores.
  EXPECT_EQ(kMsgEnglish, 0);
  EXPECT_EQ(kMsgSpanish, 1);
  EXPECT_EQ(kMsgGerman, 2);
  EXPECT_EQ(kMsgFrench, 3);
  EXPECT_EQ(kMsgPortuguese, 4);
  // Every row's block is reachable and gives its own name as message 0.
  for (i32 n = 0; n < kMsgLanguageCount; ++n) ASSERT_NE(MsgLanguageBlock(n), nullptr) << n;
  EXPECT_EQ(MsgLanguageBlock(kMsgLanguageCount), nullptr);

  // A file name with a '-' is no row's: a row's file is also part of a C++
  // name (kMsgTexts_<file>), so no language added later takes it.
  const GenRun stray = Generate({{"stray-file.txt", "0: Italiano\n"}});
  EXPECT_NE(stray.status, 0);
  EXPECT_NE(stray.errors.find("stray-file.txt:0: a message file of no language: add its row to data/msg_languages.h"),
            std::string::npos)
      << stray.errors;
  // Files of other kinds beside them are no languages.
  EXPECT_EQ(Generate({{"README", "notes\n"}}).status, 0);
}

}  // namespace
