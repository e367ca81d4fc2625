// The window tests' process on Windows: the home folder, the settings store and
// the log's folder are the program's own, so that programs run side by side in
// one Wine prefix.

#include <windows.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "support/tempdir.h"
#include "ui/uitest.h"
#include "util/windows/winfile.h"

namespace trawl::test {
namespace {

TempDir* g_root = nullptr;

void setVariable(const char* name, const std::string& value) {
  // _putenv_s changes both the C runtime's copy, which Qt reads, and the
  // process's own, which the system reads.
  if (_putenv_s(name, value.c_str()) != 0) throw std::runtime_error(std::string("cannot set ") + name);
}

// HKEY_CURRENT_USER, for this process only, is a key of its own under the
// real one: the store's values under Software\Marlowfen go there, and no
// other program of the suite sees them.
class PrivateUserKey {
 public:
  PrivateUserKey() {
    name_ = L"Software\\Trawlmark tests\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(std::random_device{}());
    if (RegCreateKeyExW(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr) !=
        ERROR_SUCCESS)
      throw std::runtime_error("cannot make the tests' registry key");
    if (RegOverridePredefKey(HKEY_CURRENT_USER, key_) != ERROR_SUCCESS)
      throw std::runtime_error("cannot map HKEY_CURRENT_USER to the tests' registry key");
  }
  ~PrivateUserKey() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
  }
  PrivateUserKey(const PrivateUserKey&) = delete;
  PrivateUserKey& operator=(const PrivateUserKey&) = delete;

 private:
  std::wstring name_;
  HKEY key_ = nullptr;
};

class WindowEnvironment : public testing::Environment {
 public:
  // A fixture that cannot be made fails the program with the reason.
  void SetUp() override {
    try {
      prepare();
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
  }

  void TearDown() override {
    app_.reset();
    userKey_.reset();
    delete g_root;
    g_root = nullptr;
  }

 private:
  void prepare() {
    g_root = new TempDir;
    const std::string home = g_root->mkdir("home");
    // Qt takes the home folder from the user's profile before USERPROFILE.
    // Wine finds that profile by the user named in WINEUSERNAME: a user with
    // no profile leaves the home folder to USERPROFILE.
    setVariable("WINEUSERNAME", "trawl-test-user-without-profile");
    setVariable("USERPROFILE", home);
    setVariable("LOCALAPPDATA", g_root->mkdir("state"));
    // Wine hands no QT_ variable of the Unix side to a Windows program (a
    // QT_QPA_PLATFORM=offscreen from ctest is not seen), and this Qt has no
    // offscreen platform: the minimal one, with the system's fonts so that
    // captions have real widths, needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) setVariable("QT_QPA_PLATFORM", "minimal:enable_fonts");
    userKey_ = std::make_unique<PrivateUserKey>();

    writeHomeFixtures(*g_root, [] {
      // A second name of A.TXT: links a standard user can make on Windows.
      if (!CreateHardLinkW(windows::wide(g_root->file("home/link.txt")).c_str(),
                           windows::wide(g_root->file("home/A.TXT")).c_str(), nullptr))
        throw std::runtime_error("cannot link home/link.txt");
    });
    app_ = startApplication();
    if (QDir::toNativeSeparators(QDir::homePath()) != QString::fromStdString(home))
      throw std::runtime_error("the home folder is " + QDir::homePath().toStdString() + ", not " + home);
  }

  std::unique_ptr<PrivateUserKey> userKey_;
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace

std::string homeFolder() { return g_root->file("home"); }

}  // namespace trawl::test
