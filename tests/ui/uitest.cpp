// What the window tests share, on every platform (tests/ui/uitest.h); the
// process's set-up is in windowenvironment.cpp.

#include "uitest.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QSettings>
#include <QTest>

#include "settings/settings.h"
#include "ui/application.h"

namespace trawl::test {

// Sets up and drives the window tests: fills a home folder, starts the application, clears and
// reads the settings store, opens the main window and answers its message boxes. The application
// must exist before a window or a BoxAnswerer is made, and the folder must be filled before a
// window that is to list it loads.
void writeHomeFixtures(const TempDir& root, const std::function<void()>& linkToA) {
  root.write("home/A.TXT", "alpha");
  root.write("home/b.txt", "beta needle");
  linkToA();
  root.write("home/.hidden.txt", "needle");
  root.write("home/notes.md", "needle");
  root.mkdir("home/docs.txt");
  root.mkdir("home/Sub");
  root.mkdir("home/sub2");
  root.mkdir("home/.git");
}

std::unique_ptr<QApplication> startApplication() {
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so both must
  // outlast this call.
  static int argc = 1;
  static char name[] = "test_ui";
  static char* argv[] = {name, nullptr};
  auto app = std::make_unique<QApplication>(argc, argv);
  setUpApplication(*app);
  return app;
}

void clearStore() {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kApplication),
                     QLatin1String(kApplication));
  settings.clear();
  // Writes the emptied store out now, so that a later reader of the file doesn't find the old
  // keys.
  settings.sync();
}

QString stored(const char* key) {
  return ReadSetting(QLatin1String(kApplication), QLatin1String(kSection), QLatin1String(key),
                     QStringLiteral("<missing>"));
}

BoxAnswerer::BoxAnswerer(std::function<void(QMessageBox&)> whileOpen) : whileOpen_(std::move(whileOpen)) {
  timer_.setInterval(10);
  // A modal box's exec() runs its own event loop, which still fires this timer, so the box is
  // answered while the test's call is blocked in it.
  QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
  timer_.start();
}

void BoxAnswerer::answer() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  timer_.stop();  // whileOpen may run events; answer this box once
  // Recorded before whileOpen_ runs, which may alter or close the box.
  seen_.push_back({box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size())});
  if (whileOpen_) whileOpen_(*box);
  // button() gives null for a box without OK, such as Yes/No; that one is rejected.
  if (QAbstractButton* ok = box->button(QMessageBox::Ok))
    ok->click();
  else
    box->reject();
  timer_.start();
}

std::unique_ptr<MainWindow> openMainWindow(const std::string& logPath, bool show, const QByteArray& folder,
                                      std::chrono::milliseconds logPatience) {
  RunOptions options;
  options.logPath = logPath;
  options.logPatience = logPatience;
  // A fixed time keeps texts that include it the same on every run.
  options.timeOfDay = [] { return std::string("12:00:00 pm"); };
  auto form = std::make_unique<MainWindow>(options);
  form->load(folder);
  if (show) form->show();
  return form;
}

// Runs events while it waits and returns as soon as done() holds, or false after 60 s.
bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 60000); }

QStringList entries(const QAbstractItemView& list) {
  QStringList texts;
  const QAbstractItemModel& model = *list.model();
  for (int i = 0; i < model.rowCount(); ++i) texts << model.index(i, 0).data().toString();
  return texts;
}

}  // namespace trawl::test
