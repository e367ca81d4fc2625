// The window tests' process: one application, with the home folder, the
// settings store and the state folder in a temporary folder, and the home
// folder's fixtures (tests/ui/uitest.h).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "support/tempdir.h"
#include "uitest.h"

namespace trawl::test {
namespace {

TempDir* g_root = nullptr;

class WindowEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    g_root = new TempDir;
    const std::string home = g_root->mkdir("home");
    // Before anything reads them: Qt keeps the settings and state paths.
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", g_root->mkdir("config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", g_root->mkdir("state").c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
#if defined(__SANITIZE_THREAD__)
    // No bus, whatever the desktop offers (a session bus, dbus-launch, the
    // accessibility bus): libdbus is not built for ThreadSanitizer, which
    // then reports its locking as errors of ours. Qt's accessibility bridge
    // stays down; what it is told is tested in the other trees.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    ::unsetenv("AT_SPI_BUS_ADDRESS");
    ::unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
#endif

    writeHomeFixtures(*g_root, [] { g_root->symlink("A.TXT", "home/link.txt"); });
    app_ = startApplication();
  }

  void TearDown() override {
    app_.reset();
    delete g_root;
    g_root = nullptr;
  }

 private:
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace

std::string homeFolder() { return g_root->file("home"); }

}  // namespace trawl::test
