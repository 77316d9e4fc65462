// The test tools: script lines, lists, captures, the key log and replay,
// the display window, the pop-up menu and the display copy.
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

#include "shell/display_window.h"
#include "shell/frame.h"
#include "shell/keymap.h"
#include "shell/placement.h"
#include "shell/platform/platform.h"
#include "shell/skin.h"
#include "shell/tools.h"
#include "shell/view.h"
#include "placement_check.h"
#include "shell_fixture.h"

namespace {

// A display picture with something on it: a frame and a diagonal.
void DrawTestPicture() {
  u8 shadow[kLcdBytes];
  for (int i = 0; i < kLcdBytes; ++i) shadow[i] = 0xFF;
  for (int x = 0; x < 128; ++x) {
    int y = x / 2;
    shadow[16 * y + x / 8] &= static_cast<u8>(~(0x80 >> (x % 8)));
  }
  for (int b = 0; b < 16; ++b) shadow[b] = 0x00;  // top row black
  CalcLinkWriteShadow(0, shadow, kLcdBytes);
}

void ClearTestPicture() {
  u8 blank[kLcdBytes];
  for (u8 &b : blank) b = 0xFF;
  CalcLinkWriteShadow(0, blank, kLcdBytes);
}

TEST(ShellScript, LinesParse) {
  struct Case {
    const char *text;
    ScriptOp op;
    i16 key;
    u16 code;
    ShellLetterMode letter;
  } cases[] = {
      {"KEY EXE", kOpKey, 31, 0x1C00, kLetterPlain},
      {"KEY F1\r", kOpKey, 79, 0x3B00, kLetterPlain},
      {"  KEY MENU", kOpKey, 48, 0x0F00, kLetterPlain},
      {"KEY DispCopy", kOpKey, 611, 0, kLetterPlain},   // no rectangle: code 0
      {"KEY 7 0x1234", kOpKey, 74, 0x1234, kLetterPlain},
      {"CHAR !", kOpChar, -1, '!', kLetterPlain},
      {"CHAR 0x20", kOpChar, -1, 0x20, kLetterPlain},
      {"LETTER A", kOpLetter, -1, 'A', kLetterAlphaOnce},
      {"LETTER b", kOpLetter, -1, 'b', kLetterAlphaStay},
      {"LETTER B STAY", kOpLetter, -1, 'B', kLetterAlphaStay},
      {"ANS", kOpAnswer, 0, 0, kLetterPlain},
      {"CAPTURE", kOpCapture, 0, 0, kLetterPlain},
      {"", kOpNone, 0, 0, kLetterPlain},
      {"# KEY EXE", kOpNone, 0, 0, kLetterPlain},
      {"KEY NOPE", kOpBad, 0, 0, kLetterPlain},
      {"KEY 7 zz", kOpBad, 0, 0, kLetterPlain},
      {"CHAR", kOpBad, 0, 0, kLetterPlain},
      {"LETTER 5", kOpBad, 0, 0, kLetterPlain},
      {"WAIT -3", kOpBad, 0, 0, kLetterPlain},
      {"JUMP", kOpBad, 0, 0, kLetterPlain},
  };
  for (const Case &c : cases) {
    ScriptLine l = ScriptParseLine(c.text);
    EXPECT_EQ(l.op, c.op) << c.text;
    if (l.op == kOpBad || l.op == kOpNone) continue;
    EXPECT_EQ(l.key, c.key) << c.text;
    EXPECT_EQ(l.code, c.code) << c.text;
    EXPECT_EQ(l.letter, c.letter) << c.text;
  }
  EXPECT_EQ(ScriptParseLine("WAIT 250").wait_ms, 250);
}

TEST(ShellScript, WrittenLinesReadBackTheSameKey) {
  struct Case {
    i16 key;
    u16 code;
    ShellLetterMode letter;
  } cases[] = {{31, 0x1C00, kLetterPlain}, {74, 0x0037, kLetterPlain}, {74, '7', kLetterPlain},
               {61, 0x002E, kLetterPlain}, {611, 0, kLetterPlain},    {-1, '!', kLetterPlain},
               {-1, 0x20, kLetterPlain},   {-1, 'A', kLetterAlphaOnce}, {-1, 'A', kLetterAlphaStay},
               {-1, 'q', kLetterAlphaStay}, {29, 0x4000, kLetterPlain}};
  for (const Case &c : cases) {
    std::string text = ScriptKeyLine(c.key, c.code, c.letter);
    ScriptLine l = ScriptParseLine(text);
    EXPECT_EQ(l.key, c.key) << text;
    EXPECT_EQ(l.code, c.code) << text;
    EXPECT_EQ(l.letter, c.letter) << text;
  }
  EXPECT_EQ(ScriptKeyLine(31, 0x1C00, kLetterPlain), "KEY EXE");
}

TEST(ShellScript, PathsAndLists) {
  EXPECT_EQ(ToolAnswerPath("/a/b/run1.txt"), "/a/b/run1.ans");
  EXPECT_EQ(ToolAnswerPath("/a.d/run"), "/a.d/run.ans");
  EXPECT_EQ(ToolCapturePath("/a/b/run1.txt", 7), "/a/b/run1_0007.bmp");
  ShellTestStartApp();
  std::string dir = ShellTestProfileFolder() + "/lists";
  std::filesystem::create_directories(dir);
  ShellTestWriteFile(dir + "/all.lst", "# the boot\nboot.txt\n\n  menu.txt  \r\n/abs/x.txt\n");
  std::string error;
  std::vector<std::string> got = ScriptReadList(dir + "/all.lst", &error);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], dir + "/boot.txt");
  EXPECT_EQ(got[1], dir + "/menu.txt");
  EXPECT_EQ(got[2], "/abs/x.txt");
  EXPECT_EQ(ScriptReadList(dir + "/one.txt", &error), std::vector<std::string>{dir + "/one.txt"});
  EXPECT_TRUE(ScriptReadList(dir + "/missing.lst", &error).empty());
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ToolNextCapturePath(dir, "cap"), dir + "/cap_0001.bmp");
  ShellTestWriteFile(dir + "/cap_0001.bmp", "x");
  EXPECT_EQ(ToolNextCapturePath(dir, "cap"), dir + "/cap_0002.bmp");
}

class ToolsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ShellTestStartApp(); }
  void SetUp() override {
    folder_ = ShellTestProfileFolder() + "/tools-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder_);
    frame_ = new ShellFrame;
    view_ = frame_->View();
    view_->Options() = ShellOptions{};
    view_->Options().cap_folder = folder_;
    view_->SetKeySink([this](const ShellKeyEvent &e) {
      sent_.push_back(e);
      return true;
    });
    PlatformSetMessageBoxHook([this](const std::string &text, PlatformBoxKind kind) {
      boxes_.push_back(text);
      if (kind == kBoxYesNoWarning) return box_answer_yes_ ? kAnswerYes : kAnswerNo;
      if (kind == kBoxRetryCancelWarning) return retries_-- > 0 ? kAnswerRetry : kAnswerCancel;
      return kAnswerOk;
    });
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
    QApplication::setActiveWindow(frame_);
    view_->setFocus();
  }
  void TearDown() override {
    view_->Options() = ShellOptions{};  // the profile keeps the defaults for later tests
    delete frame_;
    PlatformSetMessageBoxHook(nullptr);
    PlatformSetDialogHook(nullptr);
    ClearTestPicture();
  }
  void Click(i16 key) {
    const ShellKeyRect *r = ShellSkinKeyRect(key);
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, QPoint((r->left + r->right) / 2, (r->top + r->bottom) / 2));
  }

  std::string folder_;
  ShellFrame *frame_ = nullptr;
  ShellView *view_ = nullptr;
  std::vector<ShellKeyEvent> sent_;
  std::vector<std::string> boxes_;
  bool box_answer_yes_ = true;
  int retries_ = 0;
};

TEST_F(ToolsTest, CaptureWritesBmpMatchingTheDisplay) {
  DrawTestPicture();
  PlatformSetDialogHook([this](const std::string &) { return folder_ + "/named"; });
  view_->RunCommand(kCmdCaptureNamed);
  QImage bmp(QString::fromStdString(folder_ + "/named.bmp"), "BMP");
  ASSERT_FALSE(bmp.isNull());
  ASSERT_EQ(bmp.size(), QSize(128, 64));
  QImage shown = view_->grab().toImage();
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) {
      QRgb want = shown.pixel(kLcdLeft + 2 * x, kLcdTop + 2 * y) & 0xFFFFFF;
      ASSERT_EQ(bmp.pixel(x, y) & 0xFFFFFF, want) << x << "," << y;
    }
  }
  EXPECT_EQ(bmp.pixel(0, 0) & 0xFFFFFF, 0u);            // top row black
  EXPECT_EQ(bmp.pixel(3, 5) & 0xFFFFFF, 0xFFFFFFu);     // white where nothing is drawn
  EXPECT_EQ(bmp.pixel(40, 20) & 0xFFFFFF, 0u);          // the diagonal
  // F12 numbers automatic captures in the capture folder.
  view_->RunCommand(kCmdCapture);
  view_->RunCommand(kCmdCapture);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(folder_ + "/Corvanta_0001.bmp")));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(folder_ + "/Corvanta_0002.bmp")));
  EXPECT_TRUE(ShellTestReadFile(folder_ + "/Corvanta_0001.bmp") == ShellTestReadFile(folder_ + "/named.bmp"));
}

// F<>D copies the display to the clipboard as a picture at the zoom and
// still goes on to the calculator; the DispCopy service key only goes on to
// the calculator.
TEST_F(ToolsTest, FtoDCopiesTheDisplayAndGoesOnTheServiceKeyOnlyGoesOn) {
  DrawTestPicture();
  auto copied = [] {
    const QImage img = QGuiApplication::clipboard()->image();
    return !img.isNull() && img.pixel(0, 0) == qRgb(0, 0, 0) && img.pixel(3, 5) == qRgb(255, 255, 255);
  };
  struct Case {
    const char *how;
    std::function<void()> press;
    i32 column, row;
    bool copies;
  } cases[] = {
      {"F<>D clicked", [this] { Click(65); }, 6, 6, true},
      {"F<>D sent", [this] { view_->SendKey(65, 0x0048); }, 6, 6, true},
      {"DispCopy sent", [this] { view_->SendKey(611, 0); }, 6, 12, false},
      {"7 clicked", [this] { Click(74); }, 7, 5, false},
  };
  for (const Case &c : cases) {
    for (int zoom : {2, 5}) {
      view_->RunCommand(kCmdZoom2 + zoom - 2);
      QGuiApplication::clipboard()->setText("before");
      sent_.clear();
      c.press();
      ASSERT_EQ(sent_.size(), 1u) << c.how;
      EXPECT_EQ(sent_[0].column, c.column) << c.how;
      EXPECT_EQ(sent_[0].row, c.row) << c.how;
      EXPECT_EQ(copied(), c.copies) << c.how;
      if (c.copies) {
        const QImage img = QGuiApplication::clipboard()->image();
        ASSERT_EQ(img.size(), QSize(128 * zoom, 64 * zoom)) << c.how;
        EXPECT_EQ(img.pixel(40 * zoom, 20 * zoom), qRgb(0, 0, 0)) << c.how;  // dot (40, 20) of the diagonal
      } else {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << c.how;
      }
    }
  }
  // Ctrl+C and the menu's Display Copy copy without sending a key.
  for (auto copy : {std::function<void()>([this] { QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier); }),
                    std::function<void()>([this] { view_->RunCommand(kCmdDisplayCopy); })}) {
    QGuiApplication::clipboard()->setText("again");
    sent_.clear();
    copy();
    EXPECT_TRUE(copied());
    EXPECT_TRUE(sent_.empty());
  }
}

TEST_F(ToolsTest, KeyLogRecordsKeysAnswersAndCaptures) {
  view_->RunCommand(kCmdKeyLog);
  ASSERT_TRUE(view_->KeyLogging());
  Click(74);
  QTest::keyClick(view_, Qt::Key_Return);
  QTest::keyClicks(view_, "aB!");
  QTest::keyClick(view_, Qt::Key_F1);  // answer while logging
  QTest::keyClick(view_, Qt::Key_F2);  // capture while logging
  QTest::keyClick(view_, Qt::Key_F3);  // rests
  view_->RunCommand(kCmdKeyLog);
  EXPECT_FALSE(view_->KeyLogging());
  EXPECT_EQ(ShellTestReadFile(folder_ + "/_log.txt"),
            "# Corvanta key log\nKEY 7\nKEY EXE\nLETTER A STAY\nLETTER B\nCHAR 0x21\nANS\nCAPTURE\n");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(folder_ + "/_log_0001.bmp")));
  EXPECT_EQ(ShellTestReadFile(folder_ + "/_log.ans"), " \n");  // no calculator: empty texts
  EXPECT_EQ(sent_.size(), 5u);
}

TEST_F(ToolsTest, LoggingAskFirstAndRetryOnWriteFailure) {
  view_->RunCommand(kCmdKeyLog);
  // The log cannot be written: Retry tries again, Cancel drops the key.
  std::filesystem::remove(folder_ + "/_log.txt");
  std::filesystem::create_directory(folder_ + "/_log.txt");
  retries_ = 2;
  Click(31);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(boxes_.size(), 3u);
  EXPECT_EQ(boxes_[0], "ログファイルに保存できませんでした");
  std::filesystem::remove(folder_ + "/_log.txt");
  boxes_.clear();
  Click(31);
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_TRUE(boxes_.empty());
  view_->RunCommand(kCmdKeyLog);
}

TEST_F(ToolsTest, ReplayReproducesAnswersAndCaptures) {
  ShellTestWriteFile(folder_ + "/boot.txt", "# the boot box\nKEY MENU\nCAPTURE\nKEY RIGHT\nLETTER a\nANS\nCAPTURE\n");
  ShellTestWriteFile(folder_ + "/menu.txt", "KEY DOWN\nCHAR !\nWAIT 10\nKEY EXE\nANS\n");
  ShellTestWriteFile(folder_ + "/all.lst", "boot.txt\nmenu.txt\n");
  std::string first_boot_ans;
  for (int run = 0; run < 2; ++run) {
    sent_.clear();
    DrawTestPicture();
    ASSERT_TRUE(view_->StartReplay(folder_ + "/all.lst", kReplayFast)) << view_->ReplayError();
    ASSERT_TRUE(view_->WaitReplayEnd(5000));
    EXPECT_EQ(view_->ReplayError(), "");
    ASSERT_EQ(sent_.size(), 6u);
    EXPECT_EQ(sent_[0].column, 4);  // MENU
    EXPECT_EQ(sent_[0].row, 9);
    EXPECT_EQ(sent_[2].code, 'a');
    EXPECT_EQ(sent_[2].letter, kLetterAlphaStay);
    EXPECT_EQ(sent_[4].code, '!');
    EXPECT_EQ(ShellTestReadFile(folder_ + "/boot.ans"), " \n");
    EXPECT_EQ(ShellTestReadFile(folder_ + "/menu.ans"), " \n");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder_ + "/boot_0001.bmp")));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder_ + "/boot_0002.bmp")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder_ + "/boot_0003.bmp")));
    EXPECT_EQ(ShellTestReadFile(folder_ + "/_logReplay.txt"),
              "# Corvanta replay of " + folder_ + "/all.lst\nKEY MENU\nKEY RIGHT\nLETTER a\nKEY DOWN\nCHAR 0x21\nKEY EXE\n");
  }
}

TEST_F(ToolsTest, ReplayErrorsAndUserKeyStopsIt) {
  ShellTestWriteFile(folder_ + "/bad.txt", "KEY EXE\nKEY WHAT\nKEY EXE\n");
  EXPECT_FALSE(view_->StartReplay(folder_ + "/bad.txt", kReplayNormal));
  EXPECT_EQ(view_->ReplayError(), folder_ + "/bad.txt line 2: not understood: KEY WHAT");
  EXPECT_EQ(view_->ReplayMode(), kReplayOff);
  EXPECT_TRUE(sent_.empty());
  EXPECT_FALSE(view_->StartReplay(folder_ + "/none.lst", kReplayNormal));
  EXPECT_FALSE(view_->ReplayError().empty());

  // Step mode: F8 sends one line at a time; a key of the user stops it.
  ShellTestWriteFile(folder_ + "/step.txt", "KEY 1\nKEY 2\nKEY 3\n");
  sent_.clear();
  ASSERT_TRUE(view_->StartReplay(folder_ + "/step.txt", kReplayStep));
  QTest::qWait(30);
  EXPECT_TRUE(sent_.empty());
  QTest::keyClick(view_, Qt::Key_F8);
  QTest::qWait(30);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].column, 7);
  EXPECT_EQ(sent_[0].row, 3);
  Click(31);  // not sent, stops the replay
  ASSERT_TRUE(view_->WaitReplayEnd(2000));
  EXPECT_EQ(view_->ReplayError(), "Replay stopped");
  EXPECT_EQ(sent_.size(), 1u);
}

// A damaged script, or a list naming one, is checked whole before any key
// is sent: the replay does not start, a message box names the file and the
// line, and no file is written (no answer file, capture or replay log).
TEST_F(ToolsTest, DamagedScriptIsRefusedBeforeAnyKeyWithABox) {
  const std::string dir = folder_ + "/scripts";
  std::filesystem::create_directories(dir);
  ShellTestWriteFile(dir + "/good.txt", "KEY MENU\nANS\nCAPTURE\nKEY EXE\n");
  ShellTestWriteFile(dir + "/bad.txt", "KEY MENU\nANS\nCAPTURE\nKEY WHAT\nKEY EXE\n");
  ShellTestWriteFile(dir + "/long.txt", "KEY 1\n" + std::string(500, '\x01') + "\n");
  ShellTestWriteFile(dir + "/good-then-bad.lst", "good.txt\nbad.txt\n");
  ShellTestWriteFile(dir + "/good-then-none.lst", "good.txt\nnone.txt\n");
  const struct {
    const char *file;
    int command;
    std::string box;
  } cases[] = {
      {"bad.txt", kCmdReplay, dir + "/bad.txt line 4: not understood: KEY WHAT"},
      {"bad.txt", kCmdReplayFast, dir + "/bad.txt line 4: not understood: KEY WHAT"},
      {"bad.txt", kCmdReplayStep, dir + "/bad.txt line 4: not understood: KEY WHAT"},
      {"good-then-bad.lst", kCmdReplay, dir + "/bad.txt line 4: not understood: KEY WHAT"},
      {"good-then-none.lst", kCmdReplay, "Cannot read the script " + dir + "/none.txt"},
      {"long.txt", kCmdReplay, dir + "/long.txt line 2: not understood: " + std::string(60, '\x01') + "..."},
  };
  auto files = [this] {
    std::vector<std::string> out;
    for (const auto &e : std::filesystem::recursive_directory_iterator(folder_)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> before = files();
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.command));
    sent_.clear();
    boxes_.clear();
    PlatformSetDialogHook([&](const std::string &) { return dir + "/" + c.file; });
    view_->RunCommand(c.command);
    QTest::qWait(30);
    EXPECT_EQ(view_->ReplayMode(), kReplayOff);
    EXPECT_TRUE(sent_.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], c.box);
    EXPECT_EQ(files(), before);
  }
}

TEST_F(ToolsTest, DisplayWindowShowsTheDisplayAtItsZoom) {
  DrawTestPicture();
  view_->RunCommand(kCmdZoom2 + 1);  // zoom 3
  view_->RunCommand(kCmdDisplayWindow);
  ShellDisplayWindow *w = view_->DisplayWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(view_->Options().lcd_disp, 1);
  EXPECT_EQ(w->size(), QSize(384, 192));
  QImage img = w->grab().toImage();
  EXPECT_EQ(img.pixel(2, 2) & 0xFFFFFF, 0u);         // the top row, three pixels high
  EXPECT_EQ(img.pixel(9, 20) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(120 + 1, 60 + 1) & 0xFFFFFF, 0u);  // dot (40, 20) of the diagonal
  view_->RunCommand(kCmdZoom2 + 4);  // zoom 6
  EXPECT_EQ(w->size(), QSize(768, 384));
  w->close();
  QTest::qWait(10);
  EXPECT_EQ(view_->DisplayWindow(), nullptr);
  EXPECT_EQ(view_->Options().lcd_disp, 0);
  EXPECT_EQ(view_->Options().zoom, 6);
}

// However the user closes the display window (its close box or the pop-up
// menu), the menu item's check, the setting and the window agree, and the
// menu opens it again. Esc does not close it: Esc is the calculator's EXIT
// there as in the main window.
TEST_F(ToolsTest, DisplayWindowClosedEveryWayOpensAgainFromTheMenu) {
  auto menu_item = [this]() -> std::pair<QAction *, std::unique_ptr<QMenu>> {
    std::unique_ptr<QMenu> menu(view_->BuildPopupMenu(false));
    std::function<QAction *(QMenu *)> find = [&](QMenu *m) -> QAction * {
      for (QAction *a : m->actions()) {
        if (a->menu() != nullptr) {
          if (QAction *in = find(a->menu())) return in;
        } else if (a->data().toInt() == kCmdDisplayWindow) {
          return a;
        }
      }
      return nullptr;
    };
    QAction *a = find(menu.get());
    return {a, std::move(menu)};
  };
  auto expect_state = [&](bool open, const char *how) {
    auto [item, menu] = menu_item();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->isChecked(), open) << how;
    EXPECT_EQ(view_->Options().lcd_disp, open ? 1 : 0) << how;
    EXPECT_EQ(view_->DisplayWindow() != nullptr, open) << how;
    if (open && view_->DisplayWindow() != nullptr) {
      EXPECT_TRUE(view_->DisplayWindow()->isVisible()) << how;
    }
  };
  auto open_from_menu = [&] {
    auto [item, menu] = menu_item();
    ASSERT_NE(item, nullptr);
    item->trigger();
    QTest::qWait(10);
  };
  struct Case {
    const char *how;
    std::function<void(ShellDisplayWindow *)> act;
    bool closes;
  } cases[] = {
      {"Escape", [](ShellDisplayWindow *w) { QTest::keyClick(w, Qt::Key_Escape); }, false},
      {"close box", [](ShellDisplayWindow *w) { w->close(); }, true},
      {"menu", [&](ShellDisplayWindow *) { open_from_menu(); }, true},
  };
  for (const Case &c : cases) {
    if (view_->DisplayWindow() == nullptr) open_from_menu();
    expect_state(true, c.how);
    ShellDisplayWindow *w = view_->DisplayWindow();
    ASSERT_NE(w, nullptr) << c.how;
    QApplication::setActiveWindow(w);
    w->setFocus();
    sent_.clear();
    c.act(w);
    QTest::qWait(10);
    expect_state(!c.closes, c.how);
    if (!c.closes) {
      // EXIT went to the calculator.
      ASSERT_EQ(sent_.size(), 1u) << c.how;
      EXPECT_EQ(sent_[0].column, 4) << c.how;
      EXPECT_EQ(sent_[0].row, 8) << c.how;
    }
  }
  open_from_menu();
  expect_state(true, "opened again");
  view_->RunCommand(kCmdDisplayWindow);
  QTest::qWait(10);
}

// The display window only shows the display: keys typed while it has the
// focus reach the calculator as the same keys typed into the main window,
// and it opens beside the main window, leaving every key of the picture
// free to click.
TEST_F(ToolsTest, DisplayWindowPassesKeysOnAndOpensBesideTheMainWindow) {
  const std::vector<std::pair<Qt::Key, const char *>> keys = {
      {Qt::Key_Tab, "Tab"}, {Qt::Key_9, "9"}, {Qt::Key_Return, "Enter"},
      {Qt::Key_F1, "F1"},   {Qt::Key_Up, "Up"}, {Qt::Key_Backspace, "Backspace"},
      {Qt::Key_Escape, "Esc"}};
  std::vector<ShellKeyEvent> from_main;
  for (const auto &[key, name] : keys) QTest::keyClick(view_, key);
  from_main.swap(sent_);
  ASSERT_EQ(from_main.size(), keys.size());

  view_->RunCommand(kCmdDisplayWindow);
  ShellDisplayWindow *w = view_->DisplayWindow();
  ASSERT_NE(w, nullptr);
  QApplication::setActiveWindow(w);
  w->setFocus();
  for (const auto &[key, name] : keys) QTest::keyClick(w, key);
  ASSERT_EQ(sent_.size(), from_main.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(sent_[i].column, from_main[i].column) << keys[i].second;
    EXPECT_EQ(sent_[i].row, from_main[i].row) << keys[i].second;
    EXPECT_EQ(sent_[i].code, from_main[i].code) << keys[i].second;
  }
  EXPECT_NE(view_->DisplayWindow(), nullptr);  // no key closed it
  EXPECT_FALSE(w->frameGeometry().intersects(frame_->frameGeometry()))
      << "display window at " << w->x() << "," << w->y() << " over the frame at " << frame_->x() << ","
      << frame_->y() << " " << frame_->width() << "x" << frame_->height();
  w->close();
  QTest::qWait(10);
}

// The window's own keys do in the display window what they do in the main
// window: each case's effect is checked in both, typed into the one that
// has the focus. None of them reaches the calculator as a key of its own.
TEST_F(ToolsTest, WindowKeysDoTheSameInBothWindows) {
  auto captures = [this] {
    int n = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder_))
      n += entry.path().filename().string().rfind("Corvanta_", 0) == 0;
    return n;
  };
  auto copied_picture = [] {
    const QImage img = QGuiApplication::clipboard()->image();
    return !img.isNull() && img.pixel(0, 0) == qRgb(0, 0, 0);
  };
  const std::string step_script = folder_ + "/step.txt";
  ShellTestWriteFile(step_script, "KEY 1\nKEY 2\n");
  struct Case {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void()> before;
    std::function<void()> check;  // the effect; no key was sent in any case
  };
  const std::string paste_log = "Paste: the calculator is not running";
  const Case cases[] = {
      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, [] { QGuiApplication::clipboard()->setText("before"); },
       [&] { EXPECT_TRUE(copied_picture()); }},
      {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, [] { QGuiApplication::clipboard()->setText("before"); },
       [&] { EXPECT_TRUE(copied_picture()); }},
      {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, [] {}, [&] { EXPECT_EQ(view_->LogText(), paste_log); }},
      {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, [] {}, [&] { EXPECT_EQ(view_->LogText(), paste_log); }},
      {"F12", Qt::Key_F12, Qt::NoModifier, [] {}, [&] { EXPECT_EQ(captures(), 1); }},
      {"F9", Qt::Key_F9, Qt::NoModifier, [] {},
       [&] { EXPECT_EQ(ShellTestReadFile(folder_ + "/Corvanta.ans"), " \n"); }},  // no calculator: empty texts
      {"F8", Qt::Key_F8, Qt::NoModifier,
       [&] { ASSERT_TRUE(view_->StartReplay(step_script, kReplayStep)) << view_->ReplayError(); },
       [&] {
         // The step replay sent its first line ("KEY 1") and waits for the next F8.
         ASSERT_EQ(sent_.size(), 1u);
         EXPECT_EQ(sent_[0].column, 7);
         EXPECT_EQ(sent_[0].row, 3);
         EXPECT_EQ(view_->ReplayMode(), kReplayStep);
         view_->SendKey(31, 0x1C00);  // a key of the user ends the replay, unsent
         ASSERT_TRUE(view_->WaitReplayEnd(2000));
         sent_.clear();
       }},
      {"Ctrl+N", Qt::Key_N, Qt::ControlModifier, [] {}, [] {}},
      {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, [] {}, [] {}},
      {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, [] {}, [] {}},
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, [] {}, [] {}},
      {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, [] {}, [] {}},
      {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, [] {}, [] {}},
      {"Alt+Backspace", Qt::Key_Backspace, Qt::AltModifier, [] {}, [] {}},
      {"Shift+F6", Qt::Key_F6, Qt::ShiftModifier, [] {}, [] {}},
  };
  DrawTestPicture();
  view_->RunCommand(kCmdDisplayWindow);
  ShellDisplayWindow *display = view_->DisplayWindow();
  ASSERT_NE(display, nullptr);
  // The keys go to the window that has the focus, or to the display window
  // while another window is the active one, as under a window manager that
  // gives the keys to the window under the pointer.
  QWidget elsewhere;
  elsewhere.resize(40, 40);
  elsewhere.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
  struct Target {
    const char *where;
    QWidget *keys_to;
    QWidget *active;
  } targets[] = {
      {"main window", view_, frame_},
      {"display window", display, display},
      {"display window under the pointer", display, &elsewhere},
  };
  for (const Target &target : targets) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in the " + target.where);
      for (const auto &entry : std::filesystem::directory_iterator(folder_))
        if (entry.path().filename() != "step.txt") std::filesystem::remove(entry.path());
      view_->SendKey(74, 0x0037);  // clears the status text
      sent_.clear();
      c.before();
      QApplication::setActiveWindow(target.active);
      if (target.active == target.keys_to->window()) target.keys_to->setFocus();
      QTest::keyClick(target.keys_to, c.key, c.modifiers);
      QTest::qWait(10);
      c.check();
      EXPECT_TRUE(sent_.empty()) << "key at " << (sent_.empty() ? 0 : sent_[0].column) << ","
                                 << (sent_.empty() ? 0 : sent_[0].row);
      ASSERT_EQ(view_->DisplayWindow(), display);  // no key closed it
    }
  }
  // Shift+F5 in the display window under the pointer quits as the close
  // box does.
  QApplication::setActiveWindow(&elsewhere);
  QTest::keyClick(display, Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_FALSE(frame_->isVisible());
  EXPECT_TRUE(sent_.empty());
}

// Each zoom places the display window again by the rule it opened with:
// beside the main window, to its right where the screen has room, else to
// its left; never over the main window nor past the screen's edge. Runs on
// the wide offscreen screen of offscreen_screen.json.
TEST_F(ToolsTest, DisplayWindowIsPlacedAgainAtEveryZoom) {
  const QRect avail = frame_->screen()->availableGeometry();
  ASSERT_GE(avail.width(), 1400) << "the offscreen screen is not the wide one of offscreen_screen.json";
  struct Case {
    const char *main_at;
    bool right_edge;
  } cases[] = {{"the right edge", true}, {"the left edge", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("main window at ") + c.main_at);
    const QRect outer = frame_->frameGeometry();
    frame_->move(c.right_edge ? avail.right() + 1 - outer.width() : avail.left(), avail.top() + 40);
    QTest::qWait(10);
    view_->RunCommand(kCmdZoom2 + 1);  // zoom 3
    view_->RunCommand(kCmdDisplayWindow);
    ShellDisplayWindow *w = view_->DisplayWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    for (int zoom : {3, 6, 2, 5, 4, 6, 3}) {
      view_->RunCommand(kCmdZoom2 + zoom - 2);
      QTest::qWait(10);
      const QRect main = frame_->frameGeometry();
      const QRect shown = w->frameGeometry();
      EXPECT_EQ(w->size(), QSize(128 * zoom, 64 * zoom)) << zoom;
      EXPECT_FALSE(shown.intersects(main)) << "zoom " << zoom << ": display window " << shown.x() << ","
                                           << shown.y() << " " << shown.width() << "x" << shown.height()
                                           << " over the main window at " << main.x() << "," << main.y();
      EXPECT_TRUE(avail.contains(shown)) << "zoom " << zoom << ": display window " << shown.x() << ","
                                         << shown.y() << " " << shown.width() << "x" << shown.height();
      // To the right where the screen has room, else to the left.
      EXPECT_EQ(shown.left() > main.right(), !c.right_edge) << zoom;
    }
    w->close();
    QTest::qWait(10);
  }
}

// A click on the function-key labels presses that function key, in the
// main window and in the display window at every zoom; a click elsewhere
// on the display presses nothing, and only the left button presses.
TEST_F(ToolsTest, ClickOnTheLabelsPressesTheFunctionKeyInEitherWindow) {
  view_->RunCommand(kCmdDisplayWindow);
  ShellDisplayWindow *display = view_->DisplayWindow();
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(display));
  struct Click {
    int dot_x, dot_y;  // the display dot clicked
    Qt::MouseButton button;
    int function_key;  // 1-6, 0 for none
  } clicks[] = {
      {0, 60, Qt::LeftButton, 1},    {10, 56, Qt::LeftButton, 1},  {20, 63, Qt::LeftButton, 1},
      {21, 60, Qt::LeftButton, 2},   {50, 58, Qt::LeftButton, 3},  {70, 60, Qt::LeftButton, 4},
      {100, 62, Qt::LeftButton, 5},  {110, 60, Qt::LeftButton, 6}, {125, 60, Qt::LeftButton, 6},
      {126, 60, Qt::LeftButton, 0},  {60, 54, Qt::LeftButton, 0},  {60, 30, Qt::LeftButton, 0},
      {60, 60, Qt::RightButton, 0},
  };
  const i16 kFunctionKeys[] = {79, 69, 59, 49, 39, 29};
  for (int zoom : {2, 3, 4, 6}) {
    view_->RunCommand(kCmdZoom2 + zoom - 2);
    for (bool in_display : {false, true}) {
      for (const Click &c : clicks) {
        SCOPED_TRACE(std::string(in_display ? "display window" : "main window") + " at dot " +
                     std::to_string(c.dot_x) + "," + std::to_string(c.dot_y) + ", zoom " + std::to_string(zoom));
        QWidget *target = in_display ? static_cast<QWidget *>(display) : static_cast<QWidget *>(view_);
        const QPoint at = in_display ? QPoint(c.dot_x * zoom + zoom / 2, c.dot_y * zoom + zoom / 2)
                                     : QPoint(kLcdLeft + 2 * c.dot_x + 1, kLcdTop + 2 * c.dot_y + 1);
        sent_.clear();
        QTest::mousePress(target, c.button, Qt::NoModifier, at);
        EXPECT_EQ(view_->PressedKey(), c.function_key == 0 ? 0 : kFunctionKeys[c.function_key - 1]);
        QTest::mouseRelease(target, c.button, Qt::NoModifier, at);
        EXPECT_EQ(view_->PressedKey(), 0);
        if (c.function_key == 0) {
          EXPECT_TRUE(sent_.empty());
          continue;
        }
        ASSERT_EQ(sent_.size(), 1u);
        i32 column = 0, row = 0;
        ASSERT_TRUE(ShellMapKey(kFunctionKeys[c.function_key - 1], &column, &row));
        EXPECT_EQ(sent_[0].column, column);
        EXPECT_EQ(sent_[0].row, row);
        EXPECT_EQ(sent_[0].code, 0x3B00 + 0x100 * (c.function_key - 1));
      }
    }
  }
  display->close();
  QTest::qWait(10);
}

// Where the room to the right of the main window is a few pixels short of
// the display window and its gap, the window goes to the left: moved onto
// the screen on the right it would touch the main window or come closer
// than the gap.
TEST_F(ToolsTest, TheDisplayWindowKeepsItsGapFromTheMainWindow) {
  const QRect avail = frame_->screen()->availableGeometry();
  ASSERT_GE(avail.width(), 1400) << "the offscreen screen is not the wide one of offscreen_screen.json";
  view_->RunCommand(kCmdZoom2 + 3);  // zoom 5
  view_->RunCommand(kCmdDisplayWindow);
  ShellDisplayWindow *w = view_->DisplayWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  const int width = w->frameGeometry().width();
  for (int short_by : {1, 3, 8}) {
    SCOPED_TRACE("short by " + std::to_string(short_by));
    const QRect outer = frame_->frameGeometry();
    frame_->move(avail.right() + 1 - (width + 8 - short_by) - outer.width(), avail.top());
    QTest::qWait(10);
    view_->RunCommand(kCmdZoom2 + 3);  // placed again
    QTest::qWait(10);
    const QRect main = frame_->frameGeometry();
    const QRect shown = w->frameGeometry();
    EXPECT_TRUE(avail.contains(shown));
    EXPECT_FALSE(shown.adjusted(-8, -8, 8, 8).intersects(main))
        << "display window at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
        << ", main window at " << main.x() << "," << main.y() << " " << main.width() << "x" << main.height();
  }
  w->close();
  QTest::qWait(10);
}

// The places the display window takes on screens large and small, worked
// out for a main window anywhere on them: beside the main window where the
// screen has room, else clear of its title bar, labels and keys, else of
// its keys, else covering the least of them; always wholly on the screen.
// The main window's outer rectangle and where its view starts inside it:
// bare as under a plain X server, or with the title bars and borders
// window managers draw.
TEST(DisplayWindowPlace, WhollyOnScreenAndOffTheKeysWhereTheScreenAllows) {
  struct Screen {
    const char *name;
    QRect avail;
  } screens[] = {
      {"1280x800", QRect(0, 0, 1280, 800)},
      {"1920x1080", QRect(0, 0, 1920, 1080)},
      {"1366x768 with a panel on top", QRect(0, 27, 1366, 741)},
      {"1280x800 right of a wider screen", QRect(1920, 0, 1280, 800)},
      {"1024x768", QRect(0, 0, 1024, 768)},
      {"800x600", QRect(0, 0, 800, 600)},
  };
  struct Frame {
    const char *name;
    QMargins margins;
  } frames[] = {{"bare", QMargins()},
                {"thin borders", QMargins(2, 2, 2, 2)},
                {"titled", QMargins(1, 29, 1, 1)},
                {"title and borders", QMargins(2, 21, 2, 2)},
                {"thick frame", QMargins(5, 38, 5, 5)}};
  for (const Screen &sc : screens) {
    for (const Frame &f : frames) {
      const QSize outer = QSize(kFrameWidth, kFrameHeight).grownBy(f.margins);
      for (int fx : {0, 1, 2, 3, 4}) {      // left edge, quarter, middle, three quarters, right edge
        for (int fy : {0, 1, 2}) {          // top, middle, bottom
          const QPoint at(sc.avail.left() + fx * std::max(0, sc.avail.width() - outer.width()) / 4,
                          sc.avail.top() + fy * std::max(0, sc.avail.height() - outer.height()) / 2);
          const QRect main(at, outer);
          const QPoint view_origin = at + QPoint(f.margins.left(), f.margins.top());
          for (int zoom = 2; zoom <= 6; ++zoom) {
            const QSize size(128 * zoom, 64 * zoom);
            const QRect shown(ShellPlaceDisplayWindow(sc.avail, ShellMainWindowPartsAt(main, view_origin), size),
                              size);
            EXPECT_TRUE(PlacementIsGood(sc.avail, main, view_origin, shown))
                << sc.name << ", " << f.name << " main window at " << at.x() << "," << at.y() << ", zoom " << zoom;
          }
        }
      }
    }
  }
}

// Where the display window must lie over the main window, a title bar and
// border round it: clear of the title bar and the labels under the
// display where the screen has such a place, else of the title bar, else
// only of the keys; and a window moved onto the screen beside the main
// window still keeps its gap from it.
TEST(DisplayWindowPlace, TitleBarLabelsAndTheGapKeptWhereTheScreenAllows) {
  const QMargins framed(2, 21, 2, 2);
  struct Case {
    const char *what;
    QRect avail;
    QPoint main_at;
    QMargins margins;
    int zoom;
    QPoint expected;
  } cases[] = {
      // Right of the labels, the gap below the title bar, above the keys.
      {"1280x800, zoom 4", QRect(0, 0, 1280, 800), {460, 20}, framed, 4, {768, 49}},
      // No place clears the title bar and the keys: over the display.
      {"1280x800, zoom 5", QRect(0, 0, 1280, 800), {460, 20}, framed, 5, {460, 6}},
      // Over the display between the title bar and the labels.
      {"800x600, zoom 2", QRect(0, 0, 800, 600), {218, 0}, framed, 2, {218, 29}},
      // Right of the labels, the keys being lower than the window.
      {"1024x768, zoom 3", QRect(0, 0, 1024, 768), {330, 13}, framed, 3, {638, 42}},
      // Beside the main window with the gap, not touching it on the right.
      {"1920x1080, right edge touching", QRect(0, 0, 1920, 1080), {916, 0}, framed, 5, {268, 0}},
      {"1920x1080, bare, right edge touching", QRect(0, 0, 1920, 1080), {920, 0}, QMargins(), 5, {272, 0}},
      {"1920x1080, 3 pixels short of the gap", QRect(0, 0, 1920, 1080), {911, 0}, framed, 5, {263, 0}},
      // Room for the window but not for the gap: touching beats covering.
      {"1280x800, room only to touch", QRect(0, 0, 1280, 800), {640, 0}, QMargins(), 5, {0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QRect main(c.main_at, QSize(kFrameWidth, kFrameHeight).grownBy(c.margins));
    const QPoint view_origin = c.main_at + QPoint(c.margins.left(), c.margins.top());
    const QSize size(128 * c.zoom, 64 * c.zoom);
    const QPoint got = ShellPlaceDisplayWindow(c.avail, ShellMainWindowPartsAt(main, view_origin), size);
    EXPECT_EQ(got, c.expected) << got.x() << "," << got.y();
    EXPECT_TRUE(PlacementIsGood(c.avail, main, view_origin, QRect(got, size)));
  }
}

// The main window opens wholly on a screen the system has: a position saved
// on a larger screen or on a screen that is gone is moved the least that
// brings it onto the nearest screen; a screen too small for it keeps its
// top-left and title bar on the screen.
TEST(DisplayWindowPlace, MainWindowOpensWhollyOnTheNearestScreen) {
  const QSize outer(kFrameWidth, kFrameHeight);
  const QRect small(0, 0, 1280, 800);
  const QRect wide(0, 0, 1920, 1080);
  struct Case {
    const char *what;
    std::vector<QRect> screens;
    QPoint saved;
    QPoint expected;
  } cases[] = {
      {"saved at the right of a wider screen", {small}, {1560, 0}, {920, 0}},
      {"saved below a taller screen", {small}, {300, 340}, {300, 68}},
      {"saved past both edges", {small}, {5000, 4000}, {920, 68}},
      {"negative coordinates", {small}, {-50, -20}, {0, 0}},
      {"already on the screen", {small}, {460, 34}, {460, 34}},
      {"below a panel on top", {QRect(0, 27, 1366, 741)}, {1200, 0}, {1006, 27}},
      {"on a second screen to the right", {wide, QRect(1920, 0, 1280, 800)}, {2500, 40}, {2500, 40}},
      {"past a second screen to the right", {wide, QRect(1920, 0, 1280, 800)}, {3500, 600}, {2840, 68}},
      {"across two screens, mostly the second", {wide, QRect(1920, 0, 1280, 800)}, {1800, 0}, {1920, 0}},
      {"on a screen left of the first", {QRect(-1280, 0, 1280, 1024), wide}, {-1000, 100}, {-1000, 100}},
      {"on a screen that is gone, left of the first", {wide}, {-1000, 100}, {0, 100}},
      {"a screen too small for the window", {QRect(0, 0, 800, 600)}, {700, 300}, {440, 0}},
  };
  for (const Case &c : cases) {
    const QPoint got = ShellPlaceOnScreen(c.screens, c.saved, outer);
    EXPECT_EQ(got, c.expected) << c.what << ": " << got.x() << "," << got.y();
  }
}

// Positions at the integer limits, as only an edited or damaged profile
// holds them: the window goes to the screen nearest to where they point,
// with a primary screen and one to its left, and with its frame.
TEST(DisplayWindowPlace, SavedPositionsAtTheIntegerLimits) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const std::vector<QRect> two = {QRect(0, 0, 1920, 1080), QRect(-1280, 0, 1280, 1024)};
  const std::vector<QRect> left_first = {QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1920, 1080)};
  struct Case {
    const char *what;
    std::vector<QRect> screens;
    QPoint saved;
    QSize outer;
    QPoint expected;
  } cases[] = {
      {"largest left", two, {kMax, 100}, {360, 732}, {1560, 100}},
      {"largest left, less half a window", two, {kMax - 180, 100}, {360, 732}, {1560, 100}},
      {"largest left, framed", two, {kMax, 100}, {364, 755}, {1556, 100}},
      {"smallest left", two, {kMin, 100}, {360, 732}, {-1280, 100}},
      {"largest top", two, {100, kMax}, {360, 732}, {100, 348}},
      {"smallest top", two, {100, kMin}, {360, 732}, {100, 0}},
      {"both largest", two, {kMax, kMax}, {360, 732}, {1560, 348}},
      {"both smallest", two, {kMin, kMin}, {360, 732}, {-1280, 0}},
      {"both largest, the left screen listed first", left_first, {kMax, kMax}, {364, 755}, {1556, 325}},
      {"largest left, smallest top", two, {kMax, kMin}, {360, 732}, {1560, 0}},
  };
  for (const Case &c : cases) {
    const QPoint got = ShellPlaceOnScreen(c.screens, c.saved, c.outer);
    EXPECT_EQ(got, c.expected) << c.what << ": " << got.x() << "," << got.y();
  }
}

// A start with the position and zoom saved on a 1920 x 1080 screen, on a
// 1280 x 800 screen: the main window with its frame and the display window
// at every zoom wholly on the screen, the display window off the keys.
TEST(DisplayWindowPlace, AStartWithASavedPositionFromALargerScreen) {
  const QRect small(0, 0, 1280, 800);
  for (const QMargins &margins : {QMargins(), QMargins(2, 21, 2, 2)}) {
    const QSize outer = QSize(kFrameWidth, kFrameHeight).grownBy(margins);
    for (QPoint saved : {QPoint(1560, 0), QPoint(1560, 348), QPoint(0, 348), QPoint(780, 200)}) {
      const QRect main(ShellPlaceOnScreen({small}, saved, outer), outer);
      ASSERT_TRUE(small.contains(main)) << saved.x() << "," << saved.y();
      const QPoint view_origin = main.topLeft() + QPoint(margins.left(), margins.top());
      for (int zoom = 2; zoom <= 6; ++zoom) {
        const QSize size(128 * zoom, 64 * zoom);
        const QRect shown(ShellPlaceDisplayWindow(small, ShellMainWindowPartsAt(main, view_origin), size), size);
        EXPECT_TRUE(PlacementIsGood(small, main, view_origin, shown)) << "saved at " << saved.x() << ","
                                                                      << saved.y() << ", zoom " << zoom;
        // Bare, the window finds room off the keys at every zoom.
        if (margins.isNull()) {
          for (const QRect &k : PlacementKeysAt(view_origin)) EXPECT_FALSE(shown.intersects(k)) << "zoom " << zoom;
        }
      }
    }
  }
}

// The display window open when the program ends opens again at the next
// start, however the program is ended; closed by the user before, it stays
// closed. The program runs its event loop until the frame is closed, as
// the real one does.
TEST_F(ToolsTest, DisplayWindowOpenAtTheEndOpensAtTheNextStart) {
  struct Case {
    const char *how;
    std::function<void(ShellFrame *)> quit;
    bool closed_first;
  } cases[] = {
      {"Shift+F5", [](ShellFrame *f) { QTest::keyClick(f->View(), Qt::Key_F5, Qt::ShiftModifier); }, false},
      {"Exit", [](ShellFrame *f) { f->View()->RunCommand(kCmdExit); }, false},
      {"close box", [](ShellFrame *f) { f->close(); }, false},
      {"Shift+F5 after the display window was closed",
       [](ShellFrame *f) { QTest::keyClick(f->View(), Qt::Key_F5, Qt::ShiftModifier); }, true},
  };
  delete frame_;
  frame_ = nullptr;
  for (const Case &c : cases) {
    PlatformProfileSetInt("LCDDISP", 0);
    {
      ShellFrame frame;
      frame.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
      frame.View()->RestoreDisplayWindow();
      ASSERT_EQ(frame.View()->DisplayWindow(), nullptr) << c.how;
      frame.View()->RunCommand(kCmdDisplayWindow);
      ASSERT_NE(frame.View()->DisplayWindow(), nullptr) << c.how;
      if (c.closed_first) {
        frame.View()->DisplayWindow()->close();
        QTest::qWait(10);
      }
      QApplication::setActiveWindow(&frame);
      frame.View()->setFocus();
      QTimer::singleShot(0, &frame, [&] { c.quit(&frame); });
      QTimer::singleShot(20000, &frame, [] { QApplication::exit(1); });  // the frame did not close
      EXPECT_EQ(QApplication::exec(), 0) << c.how;
      EXPECT_FALSE(frame.isVisible()) << c.how;
    }
    EXPECT_EQ(PlatformProfileGetInt("LCDDISP", -1), c.closed_first ? 0 : 1) << c.how;
    ShellFrame next;
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    next.View()->RestoreDisplayWindow();
    EXPECT_EQ(next.View()->DisplayWindow() != nullptr, !c.closed_first) << c.how;
    if (next.View()->DisplayWindow() != nullptr) {
      EXPECT_TRUE(next.View()->DisplayWindow()->isVisible()) << c.how;
    }
    next.View()->Options().lcd_disp = 0;
  }
  PlatformProfileSetInt("LCDDISP", 0);
  frame_ = new ShellFrame;  // for the fixture's tear-down
  view_ = frame_->View();
}

TEST_F(ToolsTest, PopupMenusCarryEveryCommand) {
  auto commands = [](QMenu *menu) {
    std::vector<std::pair<std::string, int>> out;
    std::function<void(QMenu *)> walk = [&](QMenu *m) {
      for (QAction *a : m->actions()) {
        if (a->menu() != nullptr) walk(a->menu());
        else if (!a->isSeparator()) out.emplace_back(a->text().toStdString(), a->data().toInt());
      }
    };
    walk(menu);
    return out;
  };
  std::unique_ptr<QMenu> en(view_->BuildPopupMenu(false));
  auto got = commands(en.get());
  std::vector<std::pair<std::string, int>> want = {
      {"Key Log", kCmdKeyLog},          {"Replay", kCmdReplay},
      {"Replay (Fast)", kCmdReplayFast}, {"Replay (Step)", kCmdReplayStep},
      {"Popup Display", kCmdDisplayWindow}, {"  Zoom*2", kCmdZoom2},
      {"  Zoom*3", kCmdZoom2 + 1},      {"  Zoom*4", kCmdZoom2 + 2},
      {"  Zoom*5", kCmdZoom2 + 3},      {"  Zoom*6", kCmdZoom2 + 4},
      {"Screen Capture", kCmdCaptureNamed}, {"Automatic Screen Capture", kCmdCaptureFolder},
      {"Caps Lock", kCmdCapsLock},      {"&Copy", kCmdCopy},
      {"&Paste", kCmdPaste},            {"Display Copy", kCmdDisplayCopy},
      {"&Back up main memory", kCmdBackupMain}, {"&Restore main memory", kCmdRestoreMain},
      {"E&xit", kCmdExit},
  };
  EXPECT_EQ(got, want);
  std::unique_ptr<QMenu> ja(view_->BuildPopupMenu(true));
  auto jgot = commands(ja.get());
  ASSERT_EQ(jgot.size(), want.size());
  EXPECT_EQ(jgot[0].first, "キーログを取る");
  EXPECT_EQ(jgot[12].first, "常に大文字");
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(jgot[i].second, want[i].second);
  // Every item of the Japanese menu has a Japanese text, the window's own
  // backup and restore too.
  for (const auto &[text, command] : jgot) {
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char c) { return static_cast<u8>(c) >= 0x80; }))
        << text << " (command " << command << ")";
  }
  EXPECT_EQ(jgot[16].first, "メインメモリのバックアップ(&B)");
  EXPECT_EQ(jgot[17].first, "メインメモリの復元(&R)");

  // Caps lock toggles and shows its check mark.
  const int caps = view_->Options().caps_lock;
  for (QAction *a : en->actions()) {
    if (a->data().toInt() == kCmdCapsLock) a->trigger();
  }
  EXPECT_NE(view_->Options().caps_lock, caps);
  std::unique_ptr<QMenu> again(view_->BuildPopupMenu(false));
  for (QAction *a : again->actions()) {
    if (a->data().toInt() == kCmdCapsLock) {
      EXPECT_EQ(a->isChecked(), view_->Options().caps_lock != 0);
    }
  }
  // The capture folder command keeps the chosen folder.
  PlatformSetDialogHook([](const std::string &) { return std::string("/tmp/chosen"); });
  view_->RunCommand(kCmdCaptureFolder);
  EXPECT_EQ(view_->Options().cap_folder, "/tmp/chosen");
  // Exit closes the window.
  view_->RunCommand(kCmdExit);
  EXPECT_FALSE(frame_->isVisible());
}

TEST_F(ToolsTest, KeyTableBindsPcKeysBeforeTheBuiltInTables) {
  const std::string path = folder_ + "/my.keys";
  ShellTestWriteFile(path, "# extra keys\nF11 EXE\nCtrl+E EXE\nShift+Return 7 0x1234\n\n");
  view_->Options().key_table = path;
  view_->LoadKeyTable();
  ASSERT_EQ(view_->KeyTable().bindings.size(), 3u);
  QTest::keyClick(view_, Qt::Key_F11);  // built in: ALPHA; bound: EXE
  QTest::keyClick(view_, Qt::Key_E, Qt::ControlModifier);
  QTest::keyClick(view_, Qt::Key_Return, Qt::ShiftModifier);
  ASSERT_EQ(sent_.size(), 3u);
  EXPECT_EQ(sent_[0].column, 3);
  EXPECT_EQ(sent_[0].row, 2);
  EXPECT_EQ(sent_[1].column, 3);
  EXPECT_EQ(sent_[2].column, 7);
  EXPECT_EQ(sent_[2].row, 5);
  EXPECT_EQ(sent_[2].code, 0x1234);
  // A bad line is reported; the bindings before it stay.
  ShellTestWriteFile(path, "F11 EXE\nF10 NOKEY\n");
  view_->LoadKeyTable();
  EXPECT_EQ(view_->KeyTable().bindings.size(), 1u);
  EXPECT_EQ(view_->LogText(), path + " line 2: not understood: F10 NOKEY");
  view_->Options().key_table = folder_ + "/missing.keys";
  view_->LoadKeyTable();
  EXPECT_TRUE(view_->KeyTable().bindings.empty());
  EXPECT_FALSE(view_->LogText().empty());
}

}  // namespace
