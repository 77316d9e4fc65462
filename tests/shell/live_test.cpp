// The window with the real calculator thread: the boot notice in the
// grabbed picture, MENU at the boot box, the main menu walked with the arrow
// keys, an application opened, answer files and replays that give the same
// files on every run. Each case runs in a process of its own.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QDir>
#include <QGlyphRun>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "kernel/calc_ram.h"
#include "kernel/keyqueue.h"
#include "ui/lcd.h"
#include "number/real.h"
#include "shell/frame.h"
#include "shell/host_bridge.h"
#include "shell/platform/platform.h"
#include "shell/calc_link.h"
#include "shell/keymap.h"
#include "shell/skin.h"
#include "shell/storage_image.h"
#include "shell/tools.h"
#include "shell/view.h"
#include "shell_fixture.h"
#include "storage/file.h"
#include "storage/fls_image.h"
#include "live_fixture.h"
#include "tests/support/harness.h"
#include "tests/system/apps_prog_fixture.h"
#include "tests/support/screen_reader.h"
#include "ui/keycodes.h"
#include "data/token_codes.h"
#include "memory/mcs_api.h"
#include "tests/number/numparse_testutil.h"
#include "ui/sysvar.h"

namespace {

bool Dot(const u8 *vram, int x, int y) { return (vram[16 * y + x / 8] >> (7 - x % 8)) & 1; }

// The grabbed window shows exactly the shown screen at twice its size.
testing::AssertionResult GrabShowsTheScreen(ShellView *view) {
  u8 shown[1024], grabbed[1024];
  LiveShownScreen(shown);
  const QImage img = view->grab().toImage();
  testing::AssertionResult read = ShellTestReadDisplay(img, grabbed);
  if (!read) return read;
  if (std::memcmp(shown, grabbed, sizeof shown) != 0) {
    return testing::AssertionFailure() << "the grab differs from the shadow\nshadow:\n"
                                       << ScreenPicture(shown) << "grab:\n" << ScreenPicture(grabbed);
  }
  return testing::AssertionSuccess();
}

void Click(ShellView *view, const char *key_name) {
  const ShellKeyRect *r = ShellSkinKeyRect(ShellKeyByName(key_name));
  ASSERT_NE(r, nullptr) << key_name;
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint((r->left + r->right) / 2, (r->top + r->bottom) / 2));
}

using LiveWindow = LiveWindowTest;

TEST_F(LiveWindow, BootNoticeIsDrawnAtTwiceItsSize) {
  u8 shown[1024];
  LiveShownScreen(shown);
  const std::string text = ScreenText(shown);
  EXPECT_NE(text.find("MAIN MEMORIES"), std::string::npos) << text;
  EXPECT_NE(text.find("CLEARED!"), std::string::npos) << text;
  EXPECT_NE(text.find("Press [MENU] KEY"), std::string::npos) << text;
  // The shown screen is the calculator's display memory.
  EXPECT_EQ(std::memcmp(shown, LcdVramAddress(), sizeof shown), 0) << ScreenPicture(shown) << ScreenPicture(LcdVramAddress());
  int set = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) set += Dot(shown, x, y);
  EXPECT_GT(set, 200);   // the box and its text are drawn
  EXPECT_LT(set, 4096);  // and most of the screen is clear

  const QImage img = view_->grab().toImage();
  u8 grabbed[1024];
  ASSERT_TRUE(ShellTestReadDisplay(img, grabbed));
  EXPECT_EQ(std::memcmp(grabbed, shown, sizeof grabbed), 0) << ScreenPicture(grabbed);
  EXPECT_EQ(ScreenText(grabbed), text);
  // Pixel by pixel: black for a set dot, white where nothing is drawn.
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 256; ++x) {
      const QRgb want = Dot(shown, x / 2, y / 2) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      ASSERT_TRUE(ShellTestPixelIs(img, kLcdLeft + x, kLcdTop + y, want)) << x << "," << y;
    }
  }
  // Around the display the skin is drawn as it stands.
  const QImage &skin = SkinGet().normal;
  for (QPoint pt : {QPoint(kLcdLeft - 1, kLcdTop + 10), QPoint(kLcdLeft + 256, kLcdTop + 10),
                    QPoint(kLcdLeft + 100, kLcdTop - 1), QPoint(kLcdLeft + 100, kLcdTop + 128)})
    EXPECT_EQ(img.pixel(pt), skin.pixel(pt)) << pt.x() << "," << pt.y();
}

TEST_F(LiveWindow, MenuAtTheBootBoxThenArrowsWalkTheMainMenuAndExeOpensAnApplication) {
  // Keys other than MENU leave the notice as it is.
  u8 notice[1024], now[1024];
  LiveShownScreen(notice);
  QTest::keyClick(view_, Qt::Key_Return);
  QTest::keyClick(view_, Qt::Key_Left);
  ASSERT_TRUE(LiveWaitIdle());
  LiveShownScreen(now);
  EXPECT_EQ(std::memcmp(now, notice, sizeof now), 0) << ScreenPicture(now);
  // MENU clicked on the picture: the fresh image's storage notice follows.
  Click(view_, "MENU");
  ASSERT_TRUE(LiveWaitIdle());
  LiveShownScreen(now);
  EXPECT_NE(ScreenText(now).find("STORAGE MEMORIES"), std::string::npos) << ScreenText(now);
  EXPECT_TRUE(GrabShowsTheScreen(view_));
  // MENU from the PC keyboard (Page Down): the main menu.
  QTest::keyClick(view_, Qt::Key_PageDown);
  ASSERT_TRUE(LiveWaitIdle());
  ASSERT_TRUE(CalcMainMenuShown()) << ScreenText();
  EXPECT_EQ(CalcTitle(), "MAIN MENU");
  EXPECT_EQ(CalcMenuCursor(), 0);
  EXPECT_TRUE(GrabShowsTheScreen(view_));

  struct Step {
    Qt::Key key;
    int cursor;
  } steps[] = {
      {Qt::Key_Right, 1}, {Qt::Key_Down, 5},  {Qt::Key_Left, 4}, {Qt::Key_Left, 3},  // to the end of the row above
      {Qt::Key_Up, 3},    {Qt::Key_Down, 7},  {Qt::Key_Right, 8}, {Qt::Key_Up, 4},   {Qt::Key_Left, 3},
  };
  for (const Step &s : steps) {
    QTest::keyClick(view_, s.key);
    ASSERT_TRUE(LiveWaitIdle());
    EXPECT_EQ(CalcMenuCursor(), s.cursor) << "after key " << s.key << "\n" << ScreenText();
    EXPECT_TRUE(CalcMainMenuShown());
  }
  EXPECT_TRUE(GrabShowsTheScreen(view_));
  // EXE (Enter) opens the selected application.
  QTest::keyClick(view_, Qt::Key_Return);
  ASSERT_TRUE(LiveWaitIdle());
  EXPECT_FALSE(CalcMainMenuShown());
  EXPECT_EQ(CalcTitle(), "@GRAPH");
  LiveShownScreen(now);
  EXPECT_EQ(ScreenRowTrimmed(1, now), "Graph Func:Y=") << ScreenText(now);
  EXPECT_TRUE(GrabShowsTheScreen(view_));
  // MENU goes back to the main menu, its cursor where it was.
  QTest::keyClick(view_, Qt::Key_PageDown);
  ASSERT_TRUE(LiveWaitIdle());
  EXPECT_TRUE(CalcMainMenuShown()) << ScreenText();
  EXPECT_EQ(CalcMenuCursor(), 3);
}

// The PC keys of commands that nothing serves (cut, undo, the previous
// pane, new, open and save) and Alt or the system key with a letter do
// nothing: in RUN-MAT Shift+Delete and
// Alt+Backspace leave the line as it is where Delete deletes; in PROG's list
// Shift+Delete asks nothing and Shift+F6 leaves the F-key page.
TEST_F(LiveWindow, KeysOfCommandsThatNothingServesDoNothing) {
  for (int i = 0; i < 3 && !CalcMainMenuShown(); ++i) {
    QTest::keyClick(view_, Qt::Key_PageDown);  // MENU closes a boot notice
    ASSERT_TRUE(LiveWaitIdle());
  }
  ASSERT_TRUE(CalcMainMenuShown()) << ScreenText();
  QTest::keyClick(view_, Qt::Key_Return);  // RUN-MAT, the first icon
  QTest::keyClicks(view_, "12");
  ASSERT_TRUE(LiveWaitIdle());
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  const std::string typed = ScreenText();
  ASSERT_NE(typed.find("12"), std::string::npos) << typed;
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } dead[] = {{Qt::Key_F6, Qt::ShiftModifier},     {Qt::Key_Delete, Qt::ShiftModifier},
              {Qt::Key_Backspace, Qt::AltModifier}, {Qt::Key_X, Qt::ControlModifier},
              {Qt::Key_Z, Qt::ControlModifier},     {Qt::Key_N, Qt::ControlModifier},
              {Qt::Key_O, Qt::ControlModifier},     {Qt::Key_S, Qt::ControlModifier},
              // Alt and the system key with a letter are the desktop's.
              {Qt::Key_A, Qt::AltModifier},         {Qt::Key_B, Qt::AltModifier},
              {Qt::Key_C, Qt::MetaModifier}};
  for (const auto &d : dead) {
    SCOPED_TRACE(QKeySequence(d.key | d.mods).toString().toStdString());
    QTest::keyClick(view_, d.key, d.mods);
    ASSERT_TRUE(LiveWaitIdle());
    EXPECT_EQ(ScreenText(), typed);
  }
  QTest::keyClick(view_, Qt::Key_Delete);  // DEL
  ASSERT_TRUE(LiveWaitIdle());
  EXPECT_NE(ScreenText(), typed);
  // PROG, the tenth icon, with one program P.
  QTest::keyClick(view_, Qt::Key_PageDown);
  for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}) QTest::keyClick(view_, k);
  QTest::keyClick(view_, Qt::Key_F3);  // NEW
  QTest::keyClicks(view_, "P");
  QTest::keyClick(view_, Qt::Key_Return);
  QTest::keyClick(view_, Qt::Key_Escape);  // back to the list
  ASSERT_TRUE(LiveWaitIdle());
  ASSERT_EQ(CalcTitle(), "@PROG");
  const std::string list = ScreenText();
  ASSERT_NE(list.find("P"), std::string::npos) << list;
  std::vector<std::string> labels;
  for (u32 f = 0; f < 6; ++f) labels.push_back(HostFkeyLabelText(f));
  // Each key from the list as it was (EXIT closes a question a key opened).
  for (const auto &d : dead) {
    SCOPED_TRACE(QKeySequence(d.key | d.mods).toString().toStdString());
    QTest::keyClick(view_, d.key, d.mods);
    ASSERT_TRUE(LiveWaitIdle());
    const std::string after = ScreenText();
    if (after != list) QTest::keyClick(view_, Qt::Key_Escape);
    EXPECT_EQ(after, list);
    for (u32 f = 0; f < 6; ++f) EXPECT_EQ(HostFkeyLabelText(f), labels[f]) << "F" << f + 1;
  }
  // F4 (DEL) asks.
  QTest::keyClick(view_, Qt::Key_F4);
  ASSERT_TRUE(LiveWaitIdle());
  EXPECT_NE(ScreenText().find("Delete Program?"), std::string::npos) << ScreenText();
}

// At the main menu a letter typed on the PC opens its application whatever
// its case and the Caps Lock setting: A PROG, B FINANCE, C LINK, D MEMORY,
// E SYSTEM, F the spreadsheet. MENU goes back each time.
TEST_F(LiveWindow, LettersOfEitherCaseOpenTheirApplicationsFromTheMainMenu) {
  for (int i = 0; i < 3 && !CalcMainMenuShown(); ++i) {
    QTest::keyClick(view_, Qt::Key_PageDown);  // MENU closes a boot notice
    ASSERT_TRUE(LiveWaitIdle());
  }
  ASSERT_TRUE(CalcMainMenuShown()) << ScreenText();
  const struct {
    char letter;
    const char *title;
  } apps[] = {{'a', "@PROG"}, {'b', "@FINANCE"}, {'c', "@LINK"}, {'d', "@MEMORY"}, {'e', "@SYSTEM"}, {'f', "@SSHEET"}};
  const struct {
    bool caps_lock;
    bool capital;
  } ways[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto &way : ways) {
    if ((view_->Options().caps_lock != 0) != way.caps_lock) view_->RunCommand(kCmdCapsLock);
    for (const auto &app : apps) {
      const char typed = way.capital ? static_cast<char>(app.letter - 'a' + 'A') : app.letter;
      SCOPED_TRACE(std::string("typed ") + typed + (way.caps_lock ? ", Caps Lock on" : ", Caps Lock off"));
      QTest::keyClicks(view_, QString(QChar(typed)));
      ASSERT_TRUE(LiveWaitIdle());
      EXPECT_FALSE(CalcMainMenuShown()) << ScreenText();
      EXPECT_EQ(CalcTitle(), app.title);
      QTest::keyClick(view_, Qt::Key_PageDown);  // MENU
      ASSERT_TRUE(LiveWaitIdle());
      ASSERT_TRUE(CalcMainMenuShown()) << ScreenText();
    }
  }
  // Typed ahead, with Caps Lock off: MENU in an application and the next
  // small letter at once, the letter read by the main menu that MENU opens
  // however soon it comes.
  if (view_->Options().caps_lock != 0) view_->RunCommand(kCmdCapsLock);
  QTest::keyClicks(view_, "a");
  ASSERT_TRUE(LiveWaitIdle());
  ASSERT_EQ(CalcTitle(), "@PROG");
  for (int round = 0; round < 2; ++round) {
    for (const auto &app : {apps[1], apps[2], apps[3], apps[4], apps[5], apps[0]}) {
      SCOPED_TRACE(std::string("MENU and ") + app.letter + " typed ahead");
      QTest::keyClick(view_, Qt::Key_PageDown);
      QTest::keyClicks(view_, QString(QChar(app.letter)));
      ASSERT_TRUE(LiveWaitIdle());
      EXPECT_EQ(CalcTitle(), app.title) << ScreenText();
    }
  }
}

// Back up and Restore of the window's menu are offered only where they act:
// greyed at both boot notices and in an application, on at the main menu,
// where Back up writes C:\BACKUP.MCS. Run at a notice, they change nothing
// and say why on the status bar.
TEST_F(LiveWindow, BackupAndRestoreAreOfferedOnlyAtTheMainMenu) {
  const std::string root = ShellTestProfileFolder() + "/hostfiles";
  std::filesystem::remove_all(root);
  FileSetHostRoot(root.c_str());
  const QString shots = QCoreApplication::applicationDirPath() + "/walk";
  QDir().mkpath(shots);
  auto offered = [&](int command) {
    std::unique_ptr<QMenu> menu(view_->BuildPopupMenu(false));
    for (QAction *a : menu->actions()) {
      if (a->data().toInt() == command) return a->isEnabled();
    }
    ADD_FAILURE() << "no item for command " << command;
    return false;
  };
  struct Step {
    const char *where;
    int key;             // the PC key pressed before the look, 0 for none
    const char *shows;   // a text of the screen there
    bool offered;
  } steps[] = {
      {"main-memory notice", 0, "MAIN MEMORIES", false},
      {"storage notice", Qt::Key_PageDown, "STORAGE MEMORIES", false},  // MENU
      {"main menu", Qt::Key_PageDown, nullptr, true},
      {"RUN-MAT", Qt::Key_Return, nullptr, false},  // EXE
      {"main menu again", Qt::Key_PageDown, nullptr, true},
  };
  for (const Step &s : steps) {
    if (s.key != 0) QTest::keyClick(view_, static_cast<Qt::Key>(s.key));
    ASSERT_TRUE(LiveWaitIdle()) << s.where;
    if (s.shows != nullptr) {
      ASSERT_NE(ScreenText().find(s.shows), std::string::npos) << s.where << "\n" << ScreenText();
    }
    EXPECT_EQ(CalcMainMenuShown(), s.offered) << s.where;
    const QString picture = shots + "/menu_at_" + QString(s.where).replace(' ', '_') + ".png";
    std::unique_ptr<QMenu>(view_->BuildPopupMenu(false))->grab().save(picture);
    EXPECT_EQ(offered(kCmdBackupMain), s.offered) << s.where;
    EXPECT_EQ(offered(kCmdRestoreMain), s.offered) << s.where;
    if (s.offered) continue;
    // Run anyway (a menu opened before the screen changed): nothing happens.
    u8 before[1024], after[1024];
    LiveShownScreen(before);
    for (int command : {kCmdBackupMain, kCmdRestoreMain}) {
      view_->RunCommand(command);
      EXPECT_EQ(view_->LogText(), "Back up and restore work while the main menu shows") << s.where;
    }
    ASSERT_TRUE(LiveWaitIdle()) << s.where;
    LiveShownScreen(after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << s.where << "\n" << ScreenPicture(after);
    EXPECT_FALSE(std::filesystem::exists(root + "/C/BACKUP.MCS")) << s.where;
  }
  // At the main menu Back up acts.
  view_->RunCommand(kCmdBackupMain);
  ASSERT_TRUE(LiveWaitIdle());
  EXPECT_NE(ScreenText().find("Complete!"), std::string::npos) << ScreenText();
  EXPECT_TRUE(std::filesystem::exists(root + "/C/BACKUP.MCS"));
  std::filesystem::remove_all(root);
}

// The characters of `text` that no installed font draws in `font` or its
// fall-backs: they would show as empty squares.
std::string Undrawn(const QString &text, const QFont &font) {
  std::string missing;
  for (const QChar c : text) {
    if (c.isSpace()) continue;
    QTextLayout layout(QString(c), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool drawn = false;
    for (const QGlyphRun &run : layout.glyphRuns()) {
      for (quint32 glyph : run.glyphIndexes()) drawn = drawn || glyph != 0;
    }
    if (!drawn) missing += QString(c).toStdString();
  }
  return missing;
}

// The key log's two Japanese questions, as real message boxes: SHIFT then
// AC at the main menu asks whether to log AC (No drops the key), and a log
// that cannot be written says so (Cancel drops the key). Every character of
// both is drawn by an installed font; the boxes are kept as pictures in
// walk/ beside this program.
TEST_F(LiveWindow, KeyLogQuestionsInJapaneseAreReadable) {
  const std::string folder = ShellTestProfileFolder() + "/keylog";
  std::filesystem::create_directories(folder);
  const QString shots = QCoreApplication::applicationDirPath() + "/walk";
  QDir().mkpath(shots);
  view_->Options().cap_folder = folder;
  QTest::keyClick(view_, Qt::Key_PageDown);
  QTest::keyClick(view_, Qt::Key_PageDown);
  ASSERT_TRUE(LiveWaitIdle());
  ASSERT_TRUE(CalcMainMenuShown()) << ScreenText();
  view_->RunCommand(kCmdKeyLog);
  ASSERT_TRUE(view_->KeyLogging());
  struct Box {
    const char *text;
    QMessageBox::StandardButton answer;
    const char *picture;
  } boxes[] = {
      {kShellLogWriteFailed, QMessageBox::Cancel, "msgbox_1_log_write_failed.png"},
      {kShellLogAcQuestion, QMessageBox::No, "msgbox_2_log_ac.png"},
  };
  for (const Box &b : boxes) {
    if (b.text == kShellLogAcQuestion) {
      std::filesystem::remove(folder + "/_log.txt");
      QTest::keyClick(view_, Qt::Key_Insert);  // SHIFT
      ASSERT_TRUE(LiveWaitIdle());
      ASSERT_TRUE(LiveWaitFor([] { return CalcLinkKeyModifier() == 1; })) << "SHIFT was not handed over";
    } else {
      std::filesystem::remove(folder + "/_log.txt");
      std::filesystem::create_directory(folder + "/_log.txt");  // a folder: the log cannot be written
    }
    std::string shown, undrawn;
    QTimer::singleShot(200, view_, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      shown = box->text().toStdString();
      QLabel *label = nullptr;
      for (QLabel *l : box->findChildren<QLabel *>()) {
        if (l->text() == box->text()) label = l;
      }
      undrawn = label != nullptr ? Undrawn(label->text(), label->font()) : "no label";
      box->grab().save(shots + "/" + b.picture);
      if (QAbstractButton *answer = box->button(b.answer)) {
        answer->click();
      } else {
        box->reject();
      }
    });
    const size_t lines = ShellTestReadFile(folder + "/_log.txt").size();
    Click(view_, "AC");
    EXPECT_EQ(shown, b.text) << "no message box";
    EXPECT_EQ(undrawn, "") << b.text;
    if (b.text == kShellLogAcQuestion) {
      EXPECT_EQ(ShellTestReadFile(folder + "/_log.txt").size(), lines);  // No drops the key
    }
  }
  view_->RunCommand(kCmdKeyLog);
}

// The key log asks before it logs AC under SHIFT (which would turn the
// calculator off) however fast the keys come: AC typed right behind SHIFT,
// before the calculator has taken SHIFT, asks as AC typed a second later
// does. No drops the key, Yes logs it; AC alone, or after SHIFT pressed
// twice (on and off again), asks nothing and is logged.
TEST_F(LiveWindow, KeyLogAsksAboutShiftAcHoweverFastTheKeysCome) {
  const std::string folder = ShellTestProfileFolder() + "/keylog-fast";
  std::filesystem::create_directories(folder);
  view_->Options().cap_folder = folder;
  QTest::keyClick(view_, Qt::Key_PageDown);
  QTest::keyClick(view_, Qt::Key_PageDown);
  ASSERT_TRUE(LiveWaitIdle());
  ASSERT_TRUE(CalcMainMenuShown()) << ScreenText();
  int asked = 0;
  PlatformAnswer answer = kAnswerNo;
  PlatformSetMessageBoxHook([&](const std::string &text, PlatformBoxKind kind) {
    ++asked;
    EXPECT_EQ(text, kShellLogAcQuestion);
    EXPECT_EQ(kind, kBoxYesNoWarning);
    return answer;
  });
  view_->RunCommand(kCmdKeyLog);
  ASSERT_TRUE(view_->KeyLogging());
  auto logged_acs = [&] {
    const std::string log = ShellTestReadFile(folder + "/_log.txt");
    int n = 0;
    for (size_t at = log.find("KEY AC"); at != std::string::npos; at = log.find("KEY AC", at + 1)) ++n;
    return n;
  };
  const struct {
    std::vector<Qt::Key> keys;  // typed one right after the other
    PlatformAnswer answer;
    bool asks;
    bool logged;
  } cases[] = {
      {{Qt::Key_Insert, Qt::Key_Tab}, kAnswerNo, true, false},
      {{Qt::Key_Insert, Qt::Key_Tab}, kAnswerYes, true, true},
      {{Qt::Key_Tab}, kAnswerNo, false, true},
      {{Qt::Key_Insert, Qt::Key_Insert, Qt::Key_Tab}, kAnswerNo, false, true},
      {{Qt::Key_Insert, Qt::Key_Tab}, kAnswerNo, true, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const auto &c = cases[i];
    answer = c.answer;
    const int asked_before = asked, acs_before = logged_acs();
    for (Qt::Key k : c.keys) QTest::keyClick(view_, k);
    EXPECT_EQ(asked - asked_before, c.asks ? 1 : 0);
    EXPECT_EQ(logged_acs() - acs_before, c.logged ? 1 : 0);
    ASSERT_TRUE(LiveWaitIdle());
    // The SHIFT of a dropped AC is still on: SHIFT again ends it.
    if (CalcLinkKeyModifier() == kModShift) {
      QTest::keyClick(view_, Qt::Key_Insert);
      ASSERT_TRUE(LiveWaitIdle());
    }
    ASSERT_EQ(CalcLinkKeyModifier(), kModNone);
  }
  view_->RunCommand(kCmdKeyLog);
  PlatformSetMessageBoxHook(nullptr);
}

// Close (Shift+F5) while a sum of 1E10 terms runs ends the calculation as AC
// does (its Break shows last) and the calculator thread at once, so the
// program ends right after its window: the stop the program makes on its way
// out (as main does) takes well under a second.
TEST_F(LiveWindow, CloseDuringALongSumEndsItAsAcDoesAndTheThreadAtOnce) {
  QTest::keyClick(view_, Qt::Key_PageDown);
  QTest::keyClick(view_, Qt::Key_PageDown);
  QTest::keyClick(view_, Qt::Key_Return);  // RUN-MAT
  ASSERT_TRUE(LiveWaitIdle());
  ASSERT_EQ(CalcTitle(), "@RUNMAT");
  QGuiApplication::clipboard()->setText(QString::fromUtf8("\u03A3(X,X,1,1E10)"));
  QCoreApplication::processEvents();
  QTest::keyClick(view_, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(LiveWaitIdle());
  QTest::keyClick(view_, Qt::Key_Return);
  // The sum runs: the calculator watches for AC and does not come back to
  // its key wait.
  ASSERT_TRUE(LiveWaitFor([] { return KeyBreakArmedState() == 1; }, 10000)) << ScreenText();
  QTest::qWait(100);
  ASSERT_EQ(KeyBreakArmedState(), 1);
  ASSERT_EQ(HostKeysSettled(), 0u);
  ASSERT_TRUE(CalcLinkRunning());
  QTest::keyClick(view_, Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_FALSE(frame_->isVisible());
  QElapsedTimer t;
  t.start();
  ASSERT_TRUE(ShellBridgeStop(5000));
  EXPECT_LT(t.elapsed(), 1000);
  EXPECT_NE(ScreenText().find("Break"), std::string::npos) << ScreenText();
}

// An image left by an earlier run is opened as it stands: the calculator
// finds its storage formatted and shows only the main-memory notice.
class LiveEarlierImage : public LiveWindowTest {
 protected:
  void SetUp() override {
    ShellTestStartApp();
    ShellStorageImage earlier;
    std::string error;
    ASSERT_EQ(ShellOpenStorageImage(ShellStorageImageFolder(), &earlier, &error), kShellImageOk) << error;
    ASSERT_EQ(FlsImageAttach(earlier.fd), 0);
    static const u16 kDevice[] = {'f', 'l', 's', '0', 0};
    ASSERT_EQ(FileFormatStorage(kDevice, 1), 0);
    FlsImageDetach();
    ShellCloseStorageImage(&earlier);  // left behind, as by a run that was killed
    LiveWindowTest::SetUp();
  }
};

TEST_F(LiveEarlierImage, MountsAsItStandsAndShowsOnlyTheMainMemoryNotice) {
  u8 shown[1024];
  LiveShownScreen(shown);
  EXPECT_NE(ScreenText(shown).find("MAIN MEMORIES"), std::string::npos) << ScreenText(shown);
  QTest::keyClick(view_, Qt::Key_PageDown);
  ASSERT_TRUE(LiveWaitIdle());
  EXPECT_TRUE(CalcMainMenuShown()) << ScreenText();
  EXPECT_TRUE(GrabShowsTheScreen(view_));
}

// A replay of the boot and the main menu. Each run is a fresh start of the
// program: this test runs itself again in a process of its own for each run
// (CORVANTA_REPLAY_RUN names the run's folder), then compares the files.
const char *ReplayRunFolder() { return std::getenv("CORVANTA_REPLAY_RUN"); }

class LiveReplay : public LiveWindowTest {
 protected:
  void SetUp() override {
    if (ReplayRunFolder() != nullptr) LiveWindowTest::SetUp();
  }
  void TearDown() override {
    if (ReplayRunFolder() != nullptr) LiveWindowTest::TearDown();
  }
};

const char *kReplayFiles[] = {"boot.ans",      "boot_0001.bmp", "boot_0002.bmp", "boot_0003.bmp", "menu.ans",
                              "menu_0001.bmp", "menu_0002.bmp", "menu_0003.bmp", "_logReplay.txt"};

TEST_F(LiveReplay, BootAndMenuGiveTheSameFilesOnEveryRun) {
  if (const char *folder_text = ReplayRunFolder()) {
    // One run: replay the list from the boot box on.
    const std::string folder = folder_text;
    view_->Options().cap_folder = folder;
    ASSERT_TRUE(view_->StartReplay(folder + "/walk.lst", kReplayNormal)) << view_->ReplayError();
    ASSERT_TRUE(view_->WaitReplayEnd(120000));
    ASSERT_EQ(view_->ReplayError(), "");
    // The captures are what the screen showed at each step.
    struct Shot {
      const char *file;
      const char *text;
    } shots[] = {{"boot_0001.bmp", "MAIN MEMORIES"}, {"boot_0002.bmp", "STORAGE MEMORIES"},
                 {"menu_0003.bmp", "Graph Func:Y="}};
    for (const Shot &s : shots) {
      QImage img(QString::fromStdString(folder + "/" + s.file));
      ASSERT_EQ(img.size(), QSize(128, 64)) << s.file;
      u8 vram[1024] = {};
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
          if ((img.pixel(x, y) & 0xFFFFFF) == 0) vram[16 * y + x / 8] |= static_cast<u8>(0x80 >> (x % 8));
      EXPECT_NE(ScreenText(vram).find(s.text), std::string::npos) << s.file << "\n" << ScreenText(vram);
    }
    EXPECT_FALSE(CalcMainMenuShown());
    EXPECT_EQ(CalcTitle(), "@GRAPH");
    return;
  }
  ShellTestStartApp();
  const ::testing::TestInfo *me = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QString("--gtest_filter=%1.%2").arg(me->test_suite_name(), me->name());
  std::map<std::string, std::string> runs[2];
  for (int run = 0; run < 2; ++run) {
    const std::string folder = ShellTestProfileFolder() + "/replay" + std::to_string(run + 1);
    std::filesystem::create_directories(folder);
    ShellTestWriteFile(folder + "/boot.txt",
              "# the two notices of a first start\nCAPTURE\nKEY MENU\nCAPTURE\nKEY MENU\nCAPTURE\nANS\n");
    ShellTestWriteFile(folder + "/menu.txt",
              "KEY RIGHT\nKEY DOWN\nCAPTURE\nKEY UP\nKEY RIGHT\nKEY RIGHT\nCAPTURE\nKEY EXE\nCAPTURE\nANS\n");
    ShellTestWriteFile(folder + "/walk.lst", "boot.txt\nmenu.txt\n");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CORVANTA_REPLAY_RUN", QString::fromStdString(folder));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {filter});
    ASSERT_TRUE(child.waitForFinished(240000)) << "run " << run + 1 << " did not end";
    const std::string output = child.readAll().toStdString();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    ASSERT_EQ(child.exitCode(), 0) << "run " << run + 1 << ":\n" << output;
    for (const char *name : kReplayFiles) {
      ASSERT_TRUE(std::filesystem::exists(folder + "/" + name)) << name << " (run " << run + 1 << ")";
      runs[run][name] = ShellTestReadFile(folder + "/" + name);
    }
    // The replay log's first line names the list, whose folder differs.
    std::string &log = runs[run]["_logReplay.txt"];
    log.erase(0, log.find('\n'));
  }
  for (const char *name : kReplayFiles) EXPECT_TRUE(runs[0][name] == runs[1][name]) << name << " differs between runs";
  // Nothing stores Ans in the boot or the menu: it is the 0 of a cleared memory.
  const std::string zero = "+0.00000000000000E+000 +0.00000000000000E+000\n";
  EXPECT_EQ(runs[0]["boot.ans"], zero);
  EXPECT_EQ(runs[0]["menu.ans"], zero);
  // The steps differ from each other: the captures are not all one picture.
  EXPECT_NE(runs[0]["boot_0001.bmp"], runs[0]["boot_0003.bmp"]);
  EXPECT_NE(runs[0]["menu_0001.bmp"], runs[0]["menu_0002.bmp"]);
  EXPECT_NE(runs[0]["menu_0002.bmp"], runs[0]["menu_0003.bmp"]);
}

// Answer files hold the texts the calculator made when Ans was stored
// (here stored without the calculator thread, which would own the memory).
TEST(LiveAnswer, AnswerFileGetsTheTextsOfTheStoredAns) {
  ShellTestStartApp();
  ASSERT_EQ(HostAllocCalcRam(), 1u);
  const std::string folder = ShellTestProfileFolder() + "/answers";
  std::filesystem::create_directories(folder);
  {
    ShellFrame frame;
    ShellView *view = frame.View();
    view->Options().cap_folder = folder;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QApplication::setActiveWindow(&frame);
    view->setFocus();
    Value ans;
    std::memset(&ans, 0, sizeof ans);
    ans.re.b[0] = 0x80 | 0x10;  // 1 + 2i
    ans.re.b[1] = 0x01;
    ans.im.b[0] = 0x10;
    ans.im.b[1] = 0x02;
    SysStoreVariable(kTokAns, &ans);
    QTest::keyClick(view, Qt::Key_F9);
    std::memset(&ans, 0, sizeof ans);
    ans.re.b[0] = 0x10;  // 20
    ans.re.b[1] = 0x12;
    SysStoreVariable(kTokAns, &ans);
    // A replay's ANS line writes the same texts into the script's file.
    ShellTestWriteFile(folder + "/a.txt", "ANS\n");
    ASSERT_TRUE(view->StartReplay(folder + "/a.txt", kReplayNormal));
    ASSERT_TRUE(view->WaitReplayEnd(10000));
    QTest::keyClick(view, Qt::Key_F9);
  }
  EXPECT_EQ(ShellTestReadFile(folder + "/Corvanta.ans"),
            "+1.00000000000000E+000 +2.00000000000000E+000\n"
            "+2.00000000000000E+001 +0.00000000000000E+000\n");
  EXPECT_EQ(ShellTestReadFile(folder + "/a.ans"), "+2.00000000000000E+001 +0.00000000000000E+000\n");
  HostFreeCalcRam();
}

}  // namespace

// AC clicked while a program draws its graphs in a loop ends the run with
// the Break box, whenever it comes; EXIT then opens the editor. The program
// sets A to 7 last, so a run that ended before the AC is told apart.
TEST_F(LiveWindow, AcWhileAProgramPlotsShowsBreak) {
  QTest::keyClick(view_, Qt::Key_PageDown);
  QTest::keyClick(view_, Qt::Key_PageDown);
  ASSERT_TRUE(LiveWaitIdle());
  ASSERT_TRUE(CalcMainMenuShown()) << ScreenText();
  const std::string nl = "\r";
  const std::string y1 = TokenBytes(kTokList) + "1" + TokenBytes(0x81) + "(X)" + TokenBytes(kTokDiv) + "80";
  const std::string text = "0" + TokenBytes(kTokAssign) + "A" + nl + TokenBytes(kTokViewWindow) + TokenBytes(0x87) +
                           "6.3,6.3,1," + TokenBytes(0x87) + "3.1,3.1,1" + nl + TokenBytes(kTokAxesOff) + nl +
                           TokenBytes(kTokSeq) + "K,K,1,250,1)" + TokenBytes(kTokAssign) + TokenBytes(kTokList) + "1" +
                           nl + "\"" + y1 + "\"" + TokenBytes(kTokAssign) + TokenBytes(kTokGraphY) + "1" + nl + "?" +
                           TokenBytes(kTokAssign) + "N" + nl + TokenBytes(kTokFor) + "1" + TokenBytes(kTokAssign) + "I" +
                           TokenBytes(kTokTo) + "N" + nl + TokenBytes(kTokDrawGraph) + nl + "\"IN\"" + nl +
                           TokenBytes(kTokNext) + nl + "\"AFTER\"" + nl + "7" + TokenBytes(kTokAssign) + "A";
  std::vector<u8> item(10, 0);
  item.insert(item.end(), text.begin(), text.end());
  item.push_back(0);
  ASSERT_EQ(McsCreateByKind(kMcsKindProgram, "P", static_cast<u32>(item.size()), item.data()), 0u);
  QTest::keyClick(view_, Qt::Key_A);  // PROG
  ASSERT_TRUE(LiveWaitIdle());
  ASSERT_EQ(CalcTitle(), "@PROG") << ScreenText();
  int breaks = 0;
  for (int wait_ms = 0; wait_ms <= 120; wait_ms += 4) {
    const std::string where = "AC after " + std::to_string(wait_ms) + " ms\n";
    ASSERT_NE(ScreenText().find("Program List"), std::string::npos) << where << ScreenText();
    QTest::keyClick(view_, Qt::Key_Return);
    ASSERT_TRUE(LiveWaitIdle());  // at "?"
    QTest::keyClick(view_, Qt::Key_3);
    QTest::keyClick(view_, Qt::Key_Return);
    QTest::qWait(wait_ms);
    Click(view_, "AC");
    ASSERT_TRUE(LiveWaitIdle());
    Value a;
    SysReadVariable('A', &a);
    if (numtest::Show(a.re) == "7") continue;  // the AC came after the end and left for the list
    ++breaks;
    EXPECT_NE(ScreenText().find("Break"), std::string::npos) << where << ScreenText();
    QTest::keyClick(view_, Qt::Key_Escape);
    ASSERT_TRUE(LiveWaitIdle());
    EXPECT_NE(ScreenText().find("======P"), std::string::npos) << where << ScreenText();
    QTest::keyClick(view_, Qt::Key_Escape);
    ASSERT_TRUE(LiveWaitIdle());
  }
  EXPECT_GT(breaks, 0);
}
