// The platform layer over Qt: the profile store, work queued onto the UI
// thread, timers, the clipboard, message boxes and file dialogs, with the
// test hooks that stand in for the boxes and dialogs.
#include "shell/platform/platform.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <deque>
#include <map>
#include <mutex>

namespace {

// One native-format user-scope store, made on the first call and kept for the rest of the process.
QSettings &Profile() {
  static QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "ORVEK", "Corvanta");
  return settings;
}

// Every key sits under the "TZ841/" group: "Width" is stored as "TZ841/Width".
QString ProfileKey(const char *key) { return QStringLiteral("TZ841/") + QString::fromLatin1(key); }

// Both hooks are read and written only under this lock.
std::mutex g_hook_lock;
PlatformBoxHook g_box_hook;
PlatformDialogHook g_dialog_hook;

// Timers by id; ids count up from 1, so 0 is never handed out as a timer id.
std::map<i32, QTimer *> g_timers;
i32 g_next_timer = 1;

// The hook is copied under the lock and called after the lock is released, so a hook may set hooks
// itself without waiting on the lock.
bool TakeBoxHook(PlatformBoxHook *out) {
  std::lock_guard<std::mutex> lock(g_hook_lock);
  *out = g_box_hook;
  return static_cast<bool>(*out);
}

bool TakeDialogHook(PlatformDialogHook *out) {
  std::lock_guard<std::mutex> lock(g_hook_lock);
  *out = g_dialog_hook;
  return static_cast<bool>(*out);
}

}  // namespace

i32 PlatformProfileGetInt(const char *key, i32 fallback) {
  bool ok = false;
  // A stored value that does not convert to an int gives the fallback, as does a missing key.
  i32 v = Profile().value(ProfileKey(key), fallback).toInt(&ok);
  return ok ? v : fallback;
}

void PlatformProfileSetInt(const char *key, i32 value) { Profile().setValue(ProfileKey(key), value); }

std::string PlatformProfileGetString(const char *key, const std::string &fallback) {
  return Profile().value(ProfileKey(key), QString::fromStdString(fallback)).toString().toStdString();
}

void PlatformProfileSetString(const char *key, const std::string &value) {
  Profile().setValue(ProfileKey(key), QString::fromStdString(value));
}

// Writes pending changes out and reads in changes made to the store elsewhere.
void PlatformProfileSync() { Profile().sync(); }

// Work handed to the UI thread waits in a queue of our own under a lock, so
// everything the poster wrote before posting is seen by the UI thread; the
// event posted for each piece carries nothing but the wake-up.
namespace {

std::mutex g_ui_lock;
std::deque<std::function<void()>> g_ui_work;

class UiWorkReceiver : public QObject {
 protected:
  // Each wake-up event runs one queued piece of work, in posting order. The lock is dropped before
  // fn runs, so the work may post more work. An event that finds the queue empty does nothing.
  void customEvent(QEvent *) override {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> lock(g_ui_lock);
      if (g_ui_work.empty()) return;
      fn = std::move(g_ui_work.front());
      g_ui_work.pop_front();
    }
    fn();
  }
};

// Made under g_ui_lock, so two threads posting at once still make only one receiver. It is moved
// to the application's thread so customEvent, and so the work, runs there.
QObject *UiReceiver(QCoreApplication *app) {
  // One receiver, made on first use and moved to the UI thread; it lives as
  // long as the process.
  static QObject *receiver = nullptr;
  std::lock_guard<std::mutex> lock(g_ui_lock);
  if (receiver == nullptr) {
    receiver = new UiWorkReceiver;
    receiver->moveToThread(app->thread());
  }
  return receiver;
}

}  // namespace

// With no application object the work is dropped. The work is queued before its event is posted,
// so each event finds work waiting; Qt's event queue takes ownership of the event.
void PlatformRunOnUi(std::function<void()> fn) {
  QCoreApplication *app = QCoreApplication::instance();
  if (app == nullptr) return;
  QObject *receiver = UiReceiver(app);
  auto *wake = new QEvent(QEvent::User);
  {
    std::lock_guard<std::mutex> lock(g_ui_lock);
    g_ui_work.push_back(std::move(fn));
  }
  QCoreApplication::postEvent(receiver, wake);
}

i32 PlatformStartTimer(i32 interval_ms, std::function<void()> fn) {
  // Parented to the application, so a timer never stopped is deleted with it; fn runs each time
  // the interval passes, not once.
  auto *timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, std::move(fn));
  timer->start(interval_ms);
  i32 id = g_next_timer++;
  g_timers[id] = timer;
  return id;
}

// An unknown or already stopped id is ignored. deleteLater rather than delete lets a timer's
// callback stop its own timer.
void PlatformStopTimer(i32 id) {
  auto it = g_timers.find(id);
  if (it == g_timers.end()) return;
  it->second->stop();
  it->second->deleteLater();
  g_timers.erase(it);
}

std::string PlatformClipboardText() {
  return QGuiApplication::clipboard()->text().toStdString();
}

void PlatformSetClipboardText(const std::string &utf8) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
}

void PlatformSetClipboardImage(const QImage &image) { QGuiApplication::clipboard()->setImage(image); }

// A set hook answers in place of a box. Info and error boxes always answer Ok; a warning closed
// any way other than Yes or Retry gives No or Cancel.
PlatformAnswer PlatformMessageBox(QWidget *parent, const std::string &text, PlatformBoxKind kind) {
  PlatformBoxHook hook;
  if (TakeBoxHook(&hook)) return hook(text, kind);
  const QString title = QStringLiteral("Corvanta");
  const QString body = QString::fromStdString(text);
  switch (kind) {
    case kBoxInfo:
      QMessageBox::information(parent, title, body);
      return kAnswerOk;
    case kBoxError:
      QMessageBox::critical(parent, title, body);
      return kAnswerOk;
    case kBoxYesNoWarning:
      return QMessageBox::warning(parent, title, body, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                 ? kAnswerYes
                 : kAnswerNo;
    case kBoxRetryCancelWarning:
      return QMessageBox::warning(parent, title, body, QMessageBox::Retry | QMessageBox::Cancel) ==
                     QMessageBox::Retry
                 ? kAnswerRetry
                 : kAnswerCancel;
  }
  // Reached only for a kind outside the enum's listed values.
  return kAnswerCancel;
}

std::string PlatformSaveFileDialog(QWidget *parent, const std::string &title, const std::string &filter) {
  PlatformDialogHook hook;
  // The dialog hook is given the title alone. Without a hook, a cancelled Qt dialog gives an empty
  // string.
  if (TakeDialogHook(&hook)) return hook(title);
  return QFileDialog::getSaveFileName(parent, QString::fromStdString(title), QString(),
                                      QString::fromStdString(filter))
      .toStdString();
}

std::string PlatformOpenFileDialog(QWidget *parent, const std::string &title, const std::string &filter) {
  PlatformDialogHook hook;
  if (TakeDialogHook(&hook)) return hook(title);
  return QFileDialog::getOpenFileName(parent, QString::fromStdString(title), QString(),
                                      QString::fromStdString(filter))
      .toStdString();
}

std::string PlatformFolderDialog(QWidget *parent, const std::string &title, const std::string &start) {
  PlatformDialogHook hook;
  if (TakeDialogHook(&hook)) return hook(title);
  return QFileDialog::getExistingDirectory(parent, QString::fromStdString(title), QString::fromStdString(start))
      .toStdString();
}

// An empty function clears the hook, since TakeBoxHook tests it for being set.
void PlatformSetMessageBoxHook(PlatformBoxHook hook) {
  std::lock_guard<std::mutex> lock(g_hook_lock);
  g_box_hook = std::move(hook);
}

void PlatformSetDialogHook(PlatformDialogHook hook) {
  std::lock_guard<std::mutex> lock(g_hook_lock);
  g_dialog_hook = std::move(hook);
}
