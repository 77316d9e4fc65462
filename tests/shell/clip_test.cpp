// Paste and copy between the real PC clipboard and the calculator's "CLIP"
// item, with the calculator thread running behind the window.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "live_fixture.h"
#include "memory/mcs_api.h"
#include "memory/mcs_store.h"
#include "shell/calc_link.h"
#include "shell/display_window.h"
#include "shell/view.h"
#include "tests/support/harness.h"
#include "tests/support/screen_reader.h"

namespace {

// The text of "CLIP" up to its terminator, "<none>" when there is none.
std::string ClipText() {
  u8 *data = nullptr;
  u32 size = 0;
  if (McsFindItem("@REV2", "CLIP", nullptr, nullptr, &data, &size) != 0) return "<none>";
  std::string text(reinterpret_cast<const char *>(data), size);
  return text.substr(0, text.find('\0'));
}

class ShellClip : public LiveWindowTest {
 protected:
  // MENU closes the boot notices a fresh image shows: the main menu.
  void CloseBootNotices() {
    u8 shown[1024];
    for (int i = 0; i < 3; ++i) {
      LiveShownScreen(shown);
      if (ScreenText(shown).find("Press [MENU] KEY") == std::string::npos) break;
      QTest::keyClick(view_, Qt::Key_PageDown);
      ASSERT_TRUE(LiveWaitIdle());
    }
  }
  // The PC clipboard given `pc`, Ctrl+V and Enter (EXE) typed into
  // `target`: the real part of Ans, as the answer file writes it.
  static std::string PasteAndRun(QWidget *target, const QString &pc) {
    QGuiApplication::clipboard()->setText(pc);
    QCoreApplication::processEvents();  // the bridge's copy of the clipboard follows its change signal
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    if (!LiveWaitIdle()) return "<busy>";
    QTest::keyClick(target, Qt::Key_Return);
    if (!LiveWaitIdle()) return "<busy>";
    std::string real, imag;
    CalcLinkAnswer(&real, &imag);
    return real;
  }
  // RUN-MAT, the first icon, from a fresh image (in Math input).
  void OpenRunMat() {
    CloseBootNotices();
    QTest::keyClick(view_, Qt::Key_Return);
    ASSERT_TRUE(LiveWaitIdle());
    ASSERT_EQ(CalcTitle(), "@RUNMAT");
  }
};

TEST_F(ShellClip, PasteTakesTheClipboardAndCopyGivesItBack) {
  QClipboard *clipboard = QGuiApplication::clipboard();
  clipboard->setText(QString::fromUtf8("2\u03C0\u00D73\nx\u00B2\u00E9\u263A"));
  QCoreApplication::processEvents();  // the bridge's copy of the clipboard follows its change signal
  ASSERT_TRUE(CalcLinkRequestPaste());
  ASSERT_TRUE(LiveWaitIdle());
  EXPECT_EQ(ClipText(), "2\xD0\xA9" "3\x0D" "x\x8B\xE6\x08?");
  EXPECT_EQ(clipboard->text(), QString::fromUtf8("2\u03C0\u00D73\nx\u00B2\u00E9\u263A"));

  clipboard->setText(QString::fromUtf8("something else"));
  QCoreApplication::processEvents();
  ASSERT_TRUE(CalcLinkRequestCopy());
  ASSERT_TRUE(LiveWaitIdle());
  // The calculator thread posts the clipboard write to the UI thread.
  const QString copied = QString::fromUtf8("2\u03C0\u00D73\nx\u00B2\u00E9?");
  EXPECT_TRUE(LiveWaitFor([&] { return clipboard->text() == copied; })) << clipboard->text().toStdString();
}

// RUN-MAT: "1+2" copied with CLIP and COPY reaches the PC clipboard; "5"
// put there from the PC pastes with Ctrl+V; then "1+2" put on the PC again
// (as from a text editor) pastes "1+2", not the "5" pasted before.
TEST_F(ShellClip, CtrlVPastesWhatThePcHoldsAfterTheOwnCopyWasReplaced) {
  OpenRunMat();
  QClipboard *clipboard = QGuiApplication::clipboard();
  QTest::keyClicks(view_, "1+2");
  QTest::keyClick(view_, Qt::Key_Insert);  // SHIFT
  QTest::keyClick(view_, Qt::Key_8);       // CLIP: the whole line in Math input
  QTest::keyClick(view_, Qt::Key_F1);      // COPY
  ASSERT_TRUE(LiveWaitIdle());
  ASSERT_TRUE(LiveWaitFor([&] { return clipboard->text() == QStringLiteral("1+2"); }, 5000))
      << clipboard->text().toStdString();
  const struct {
    const char *pc;
    const char *answer;  // Ans after Ctrl+V and EXE
  } pastes[] = {{"5", "+5.00000000000000E+000"}, {"1+2", "+3.00000000000000E+000"}};
  for (const auto &p : pastes) {
    SCOPED_TRACE(p.pc);
    QTest::keyClick(view_, Qt::Key_Tab);  // AC
    EXPECT_EQ(PasteAndRun(view_, QString::fromUtf8(p.pc)), p.answer) << ScreenText();
  }
}

// With the display window focused, Ctrl+V pastes and Ctrl+C copies the
// display as they do in the main window; the keys typed there reach the
// calculator: "7×6" pasted and EXE gives 42.
TEST_F(ShellClip, DisplayWindowTakesTheWindowKeysOfTheMainWindow) {
  OpenRunMat();
  QClipboard *clipboard = QGuiApplication::clipboard();
  view_->RunCommand(kCmdDisplayWindow);
  ShellDisplayWindow *display = view_->DisplayWindow();
  ASSERT_NE(display, nullptr);
  QApplication::setActiveWindow(display);
  display->setFocus();
  EXPECT_EQ(PasteAndRun(display, QString::fromUtf8("7\u00D76")), "+4.20000000000000E+001") << ScreenText();
  // Ctrl+C: the display as a picture, at the zoom.
  QTest::keyClick(display, Qt::Key_C, Qt::ControlModifier);
  const QImage copied = clipboard->image();
  EXPECT_EQ(copied.size(), QSize(128 * view_->Options().zoom, 64 * view_->Options().zoom));
  display->close();
  QTest::qWait(10);
}

// The "1+1+...+1" of an odd length: the sum tells how many bytes went in.
QString OnesText(int length) {
  QString text;
  for (int i = 0; i < length; ++i) text += i % 2 == 0 ? '1' : '+';
  return text;
}

// A long text pasted with Ctrl+V in RUN-MAT (Math input, as a new
// calculator starts): the line takes its first 255 bytes and the box "Too
// Many Data" says the rest was left out; "CLIP" keeps 4095 bytes of the
// longest.
TEST_F(ShellClip, LongTextPastesWhatFitsAndSaysSo) {
  u8 shown[1024];
  CloseBootNotices();
  QTest::keyClick(view_, Qt::Key_Return);  // RUN-MAT, the first icon
  ASSERT_TRUE(LiveWaitIdle());
  LiveShownScreen(shown);
  ASSERT_EQ(ScreenText(shown).find("MAIN MEMORIES"), std::string::npos) << ScreenText(shown);
  const struct {
    int length;
    bool cut;
    size_t clip;
    const char *sum;  // Ans after EXE: the ones that went in
  } cases[] = {{601, true, 601, "+1.28000000000000E+002"},
               {253, false, 253, "+1.27000000000000E+002"},
               {10001, true, 4095, "+1.28000000000000E+002"}};
  QClipboard *clipboard = QGuiApplication::clipboard();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.length);
    QTest::keyClick(view_, Qt::Key_Tab);  // AC
    clipboard->setText(OnesText(c.length));
    QCoreApplication::processEvents();
    QTest::keyClick(view_, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(LiveWaitIdle());
    EXPECT_EQ(ClipText().size(), c.clip);
    LiveShownScreen(shown);
    EXPECT_EQ(ScreenText(shown).find("Too Many Data") != std::string::npos, c.cut) << ScreenText(shown);
    if (c.cut) QTest::keyClick(view_, Qt::Key_Escape);  // EXIT
    QTest::keyClick(view_, Qt::Key_Return);
    ASSERT_TRUE(LiveWaitIdle());
    std::string real, imag;
    CalcLinkAnswer(&real, &imag);
    EXPECT_EQ(real, c.sum);
  }
}

// The text of program name up to its terminator (the program item's text
// starts after its 10-byte header), "<none>" when there is none.
std::string ProgramText(const char *name) {
  u32 size = 0;
  u8 *data = nullptr;
  if (McsOpenByKindPtr(kMcsKindProgram, name, &size, &data) != 0 || data == nullptr || size < 10) return "<none>";
  std::string text(reinterpret_cast<const char *>(data) + 10, size - 10);
  return text.substr(0, text.find('\0'));
}

// A text pasted with Ctrl+V into the program editor: the program takes all
// the clipboard holds; a PC text longer than the 4,095 bytes "CLIP" keeps
// shows the box "Too Many Data", as every other editor does for text left
// out, and a text that fits shows none.
TEST_F(ShellClip, ProgramEditorPasteSaysWhenTheTextWasCut) {
  u8 shown[1024];
  CloseBootNotices();
  // PROG: the tenth icon, down two rows and right once.
  for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}) QTest::keyClick(view_, k);
  ASSERT_TRUE(LiveWaitIdle());
  LiveShownScreen(shown);
  ASSERT_NE(ScreenText(shown).find("Program"), std::string::npos) << ScreenText(shown);
  const std::string digits(4090, '7');
  // '+' is the plus token 0x89 in a program.
  const struct {
    const char *name;
    std::string text;
    bool cut;
    std::string program;
  } cases[] = {{"L", digits + "+ABCDEFGHIJ", true, digits + "\x89" "ABCD"}, {"S", "12+AB", false, "12\x89" "AB"}};
  QClipboard *clipboard = QGuiApplication::clipboard();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QTest::keyClick(view_, Qt::Key_F3);  // NEW
    QTest::keyClicks(view_, c.name);
    QTest::keyClick(view_, Qt::Key_Return);
    ASSERT_TRUE(LiveWaitIdle());
    clipboard->setText(QString::fromStdString(c.text));
    QCoreApplication::processEvents();
    QTest::keyClick(view_, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(LiveWaitIdle(60000));
    EXPECT_EQ(ProgramText(c.name), c.program);
    LiveShownScreen(shown);
    EXPECT_EQ(ScreenText(shown).find("Too Many Data") != std::string::npos, c.cut) << ScreenText(shown);
    if (c.cut) QTest::keyClick(view_, Qt::Key_Escape);  // EXIT closes the box
    QTest::keyClick(view_, Qt::Key_Escape);  // EXIT to the list
    ASSERT_TRUE(LiveWaitIdle());
    LiveShownScreen(shown);
    EXPECT_EQ(ScreenText(shown).find("Too Many Data"), std::string::npos) << ScreenText(shown);
  }
}

// The window menu's Copy, chosen from the menu the right button opens.
void MenuCopy(ShellView *view) {
  std::unique_ptr<QMenu> menu(view->BuildPopupMenu(false));
  for (QAction *a : menu->actions()) {
    if (a->data().toInt() == kCmdCopy) {
      a->trigger();
      return;
    }
  }
  ADD_FAILURE() << "the menu has no Copy";
}

// The window menu's Copy puts "CLIP" on the PC clipboard and does nothing
// else: the line being typed, the cursor on it and "CLIP" stay as they were,
// so SHIFT 9 then pastes what was copied with the calculator's own COPY, in
// Math input and in linear input (where COPY with no selection takes the
// character under the cursor).
TEST_F(ShellClip, MenuCopyPutsClipOnThePcClipboardAndNothingElse) {
  OpenRunMat();
  QClipboard *clipboard = QGuiApplication::clipboard();
  const struct {
    const char *input;
    const char *copy_keys;    // typed, then CLIP and COPY: "123" in "CLIP"
    const char *line;         // typed, then LEFT: the cursor on its last character
    const char *pasted;       // Ans after SHIFT 9 pastes "CLIP" at the cursor and EXE
  } cases[] = {
      {"Math", "123", "45", "+4.12350000000000E+004"},
      {"Linear", "123", "456", "+4.51236000000000E+005"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.input);
    if (std::string(c.input) == "Linear") {
      // SET UP (SHIFT MENU): Input Mode Linear (F2 on its first row), EXIT.
      for (Qt::Key k : {Qt::Key_Insert, Qt::Key_PageDown, Qt::Key_F2, Qt::Key_Escape}) QTest::keyClick(view_, k);
    }
    QTest::keyClick(view_, Qt::Key_Tab);  // AC
    QTest::keyClicks(view_, c.copy_keys);
    // CLIP (SHIFT 8) selects: the whole line in Math input, from the
    // cursor on in linear input (LEFT three times); F1 is COPY.
    QTest::keyClick(view_, Qt::Key_Insert);
    QTest::keyClick(view_, Qt::Key_8);
    if (std::string(c.input) == "Linear") {
      for (int i = 0; i < 3; ++i) QTest::keyClick(view_, Qt::Key_Left);
    }
    QTest::keyClick(view_, Qt::Key_F1);
    QTest::keyClick(view_, Qt::Key_Tab);  // AC
    QTest::keyClicks(view_, c.line);
    QTest::keyClick(view_, Qt::Key_Left);
    ASSERT_TRUE(LiveWaitIdle());
    ASSERT_EQ(ClipText(), "123");
    const std::string before = ScreenText();
    clipboard->setText(QStringLiteral("something else"));
    QCoreApplication::processEvents();
    MenuCopy(view_);
    ASSERT_TRUE(LiveWaitIdle());
    EXPECT_TRUE(LiveWaitFor([&] { return clipboard->text() == QStringLiteral("123"); }, 5000))
        << clipboard->text().toStdString();
    EXPECT_EQ(ClipText(), "123");
    EXPECT_EQ(ScreenText(), before);
    // SHIFT 9 pastes "CLIP" at the cursor.
    QTest::keyClick(view_, Qt::Key_Insert);
    QTest::keyClick(view_, Qt::Key_9);
    ASSERT_TRUE(LiveWaitIdle());  // a paste watches for AC: keys typed during it are dropped
    QTest::keyClick(view_, Qt::Key_Return);
    ASSERT_TRUE(LiveWaitIdle());
    std::string real, imag;
    CalcLinkAnswer(&real, &imag);
    EXPECT_EQ(real, c.pasted) << ScreenText();
  }
  // SHIFT stays on through the menu's Copy: SHIFT 9 after it pastes.
  QTest::keyClick(view_, Qt::Key_Tab);
  QTest::keyClick(view_, Qt::Key_Insert);
  ASSERT_TRUE(LiveWaitIdle());
  MenuCopy(view_);
  QTest::keyClick(view_, Qt::Key_9);
  ASSERT_TRUE(LiveWaitIdle());
  QTest::keyClick(view_, Qt::Key_Return);
  ASSERT_TRUE(LiveWaitIdle());
  std::string real, imag;
  CalcLinkAnswer(&real, &imag);
  EXPECT_EQ(real, "+1.23000000000000E+002") << ScreenText();
}

}  // namespace
