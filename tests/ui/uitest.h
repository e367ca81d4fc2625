#pragma once
// What the window tests share: one application for the whole program, with
// the home folder, the settings store and the state folder in a temporary
// folder; message boxes answered as a user would; a fresh main window.

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/tempdir.h"
#include "ui/mainwindow.h"

namespace trawl::test {

// The home folder the tests run with, made once:
//   A.TXT "alpha", b.txt "beta needle", link.txt -> A.TXT, .hidden.txt,
//   notes.md, docs.txt/ (a folder), Sub/, sub2/, .git/
std::string homeFolder();

// For the process's set-up (windowenvironment.cpp, one a platform): writes
// the fixtures of homeFolder() into `root`'s "home", link.txt made by
// `linkToA` as the system allows; then the program's one application, set
// up as the program sets itself up.
void writeHomeFixtures(const TempDir& root, const std::function<void()>& linkToA);
std::unique_ptr<QApplication> startApplication();

// Forgets every stored setting.
void clearStore();
// The store's text for a key, or "<missing>".
QString stored(const char* key);

struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  int buttons;  // how many
};

// Answers every modal message box with OK, soon after it opens, and writes
// down what it showed. `whileOpen` runs first, with the box still open.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::function<void(QMessageBox&)> whileOpen = {});
  const std::vector<SeenBox>& seen() const { return seen_; }
  void setWhileOpen(std::function<void(QMessageBox&)> whileOpen) { whileOpen_ = std::move(whileOpen); }

 private:
  void answer();
  std::function<void(QMessageBox&)> whileOpen_;
  std::vector<SeenBox> seen_;
  QTimer timer_;
};

// A main window as the program makes it, loaded from the store (with
// `folder` as given on the command line), shown. Its run logs to `logPath`
// and tells the time as "12:00:00 pm"; a log that has not answered within
// `logPatience` is reported as not responding.
std::unique_ptr<MainWindow> openMainWindow(const std::string& logPath, bool show = true, const QByteArray& folder = {},
                                      std::chrono::milliseconds logPatience = RunOptions{}.logPatience);

template <typename Control>
Control* control(const QWidget& window, const char* name) {
  return window.findChild<Control*>(QLatin1String(name));
}

// Waits, running events, until `done` holds; false if it never does.
bool waitFor(const std::function<bool()>& done);

// The texts of a list's rows, from its model.
QStringList entries(const QAbstractItemView& list);

// Each test starts with an empty store, a temporary folder for its files and
// a log path in it, and a user who answers every box.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override { clearStore(); }
  void TearDown() override { clearStore(); }

  std::unique_ptr<MainWindow> open(bool show = true, const QByteArray& folder = {}) {
    return openMainWindow(logPath, show, folder, logPatience);
  }

  TempDir dir;
  std::string logPath = dir.file("state/trawlmrk.log");
  std::chrono::milliseconds logPatience = RunOptions{}.logPatience;
  BoxAnswerer boxes;
};

}  // namespace trawl::test
