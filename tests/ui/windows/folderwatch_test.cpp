// The folder watch on Windows: a change notification handle, told through
// the event loop of the window tests' application.

#include <windows.h>

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "support/tempdir.h"
#include "ui/folderwatch.h"
#include "util/windows/winfile.h"

namespace trawl {
namespace {

using test::TempDir;

// Long enough for a loaded machine; a watch that tells nothing fails at
// the end of it.
bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 60000); }

class WindowsFolderWatch : public testing::Test {
 protected:
  // Watches the fixture folder; the count goes up at each batch told.
  void watch() {
    watch_ = newFolderWatch();
    ASSERT_TRUE(watch_);
    watchFolder(*watch_, dir_.path().c_str());
    notifier_ = folderChangeNotifier(watch_, [this] { ++told_; });
    ASSERT_TRUE(notifier_) << "no change notification for " << dir_.path() << ": " << GetLastError();
  }

  TempDir dir_;
  std::shared_ptr<FolderWatch> watch_;
  std::unique_ptr<QObject> notifier_;
  int told_ = 0;
};

struct ChangeCase {
  const char* name;
  std::function<bool(const TempDir&)> change;
};

class WindowsFolderWatchChange : public WindowsFolderWatch, public testing::WithParamInterface<ChangeCase> {};

// Each kind of change that the list's content depends on is told.
TEST_P(WindowsFolderWatchChange, IsTold) {
  dir_.write("old.txt", "text");
  ASSERT_NO_FATAL_FAILURE(watch());
  ASSERT_TRUE(GetParam().change(dir_)) << GetLastError();
  EXPECT_TRUE(waitFor([&] { return told_ > 0; }));
}

bool setAttributes(const std::string& path, DWORD attributes) {
  return SetFileAttributesW(windows::wide(path).c_str(), attributes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowsFolderWatchChange,
    testing::Values(
        ChangeCase{"FileMade", [](const TempDir& dir) { return !dir.write("new.txt", "x").empty(); }},
        ChangeCase{"FolderMade", [](const TempDir& dir) { return !dir.mkdir("sub.txt").empty(); }},
        ChangeCase{"FileRenamed",
                   [](const TempDir& dir) {
                     return MoveFileW(windows::wide(dir.file("old.txt")).c_str(),
                                      windows::wide(dir.file("renamed.txt")).c_str()) != 0;
                   }},
        ChangeCase{"FileRemoved",
                   [](const TempDir& dir) { return DeleteFileW(windows::wide(dir.file("old.txt")).c_str()) != 0; }},
        ChangeCase{"FileHidden",
                   [](const TempDir& dir) { return setAttributes(dir.file("old.txt"), FILE_ATTRIBUTE_HIDDEN); }}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// The handle is re-armed after each batch: a later change is told again.
TEST_F(WindowsFolderWatch, AChangeAfterOneToldIsToldAgain) {
  ASSERT_NO_FATAL_FAILURE(watch());
  dir_.write("first.txt", "x");
  ASSERT_TRUE(waitFor([&] { return told_ > 0; }));
  const int before = told_;
  dir_.write("second.txt", "x");
  EXPECT_TRUE(waitFor([&] { return told_ > before; }));
}

TEST_F(WindowsFolderWatch, AFolderThatIsNotThereGivesNoNotifier) {
  watch_ = newFolderWatch();
  ASSERT_TRUE(watch_);
  watchFolder(*watch_, dir_.file("missing").c_str());
  EXPECT_FALSE(folderChangeNotifier(watch_, [] {}));
}

}  // namespace
}  // namespace trawl
