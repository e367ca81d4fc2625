// The drive list on Windows: drive letters shown and stored as "c:", any
// spelling of a letter selecting its drive again, and a letter whose root
// cannot be read offered but refused. Wine gives the prefix C: and Z:; a
// letter defined for the test with nothing behind it stands for a drive
// without a medium (Wine has no empty card reader to show).

#include <windows.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "settings/settings.h"
#include "ui/drivelist.h"
#include "ui/drivevolumes.h"

namespace trawl {
namespace {

struct NameCase {
  const char* name;
  const char* text;
  const char* root;  // the volume it names
};

class WindowsDriveText : public testing::TestWithParam<NameCase> {};

TEST_P(WindowsDriveText, NamesItsDrive) {
  EXPECT_EQ(volumeNamedBy(QString::fromUtf8(GetParam().text), QStringLiteral("C:\\")), QString::fromUtf8(GetParam().root));
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsDriveText,
                         testing::Values(NameCase{"StoredDefault", "C:", "C:\\"}, NameCase{"Shown", "c:", "C:\\"},
                                         NameCase{"OtherLetter", "d:", "D:\\"}, NameCase{"Root", "z:\\", "Z:\\"},
                                         NameCase{"RootWithSlash", "Z:/", "Z:\\"},
                                         NameCase{"Folder", "C:\\Users", "C:\\Users"},
                                         NameCase{"NoColon", "c", "c"}, NameCase{"Empty", "", ""}),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(WindowsDriveText, IsTheLowerCaseLetterAndAColon) {
  EXPECT_EQ(driveText(QStringLiteral("C:\\")), QStringLiteral("c:"));
  EXPECT_EQ(driveText(QStringLiteral("Z:\\")), QStringLiteral("z:"));
}

// A window's list; a QApplication on the minimal platform starts under Wine
// without a display.
class WindowsDriveListTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!QApplication::instance()) {
      qputenv("QT_QPA_PLATFORM", "minimal");
      app_ = std::make_unique<QApplication>(argc_, argv_);
    }
  }

  // The texts that the list offers, one a line.
  static std::string offered(const DriveList& drives) {
    std::string texts;
    for (int i = 0; i < drives.count(); ++i) texts += drives.itemText(i).toStdString() + '\n';
    return texts;
  }

  // A drive letter that the machine does not have.
  static QString freeLetter() {
    const DWORD drives = GetLogicalDrives();
    for (int letter = 25; letter > 3; --letter)
      if (!(drives & (1u << letter))) return QString(QChar(u'A' + letter)) + u':';
    return {};
  }

  int argc_ = 1;
  char name_[8] = "test_ui";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

TEST_F(WindowsDriveListTest, ShowsAndReportsLowerCaseLettersAndTakesThemBackInAnySpelling) {
  DriveList drives;
  const std::string texts = offered(drives);
  ASSERT_NE(texts.find("c:\n"), std::string::npos) << texts;
  ASSERT_NE(texts.find("z:\n"), std::string::npos) << texts;
  EXPECT_EQ(drives.selectionText(), QStringLiteral("c:")) << "the home folder's drive";

  ASSERT_TRUE(drives.setSelectionText(QStringLiteral("Z:")));
  EXPECT_EQ(drives.selectionText(), QStringLiteral("z:"));
  EXPECT_EQ(drives.currentText(), QStringLiteral("z:"));
  EXPECT_EQ(drives.currentFolder(), QByteArray("Z:\\"));
  ASSERT_TRUE(drives.setSelectionText(QStringLiteral("C:")));
  EXPECT_EQ(drives.selectionText(), QStringLiteral("c:"));
  ASSERT_TRUE(drives.setSelectionText(QStringLiteral("z:")));
  ASSERT_TRUE(drives.setSelectionText(QStringLiteral("c:")));
  EXPECT_EQ(drives.selectionText(), QStringLiteral("c:"));
  EXPECT_EQ(drives.currentText(), QStringLiteral("c:"));

  // A folder opened on a drive selects it.
  drives.folderOpened("z:/tmp");
  EXPECT_EQ(drives.selectionText(), QStringLiteral("z:"));
  EXPECT_EQ(drives.currentFolder(), QByteArray("z:/tmp"));
}

// What the store keeps selects the same drive at the next start; a stored
// drive that is not there leaves the list on the home folder's drive.
TEST_F(WindowsDriveListTest, TheStoredDriveSelectsTheSameDriveAtTheNextStart) {
  // An application name of the test's own, removed with its values.
  const QString application = QStringLiteral("TrawlmarkTest%1").arg(GetCurrentProcessId());
  struct RemoveKey {
    std::wstring key;
    ~RemoveKey() { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }
  } removeKey{L"Software\\" + application.toStdWString()};
  const auto storedDrive = [&] { return ReadSetting(application, kSection, kDriveKey, QStringLiteral("C:")); };

  DriveList first;
  EXPECT_TRUE(first.setSelectionText(storedDrive())) << "the default";
  EXPECT_EQ(first.selectionText(), QStringLiteral("c:"));
  for (const char* pick : {"Z:", "c:", "z:\\"}) {
    {
      DriveList drives;
      ASSERT_TRUE(drives.setSelectionText(QString::fromUtf8(pick))) << pick;
      QString error;
      ASSERT_TRUE(WriteSettings(application, kSection, {{kDriveKey, drives.selectionText()}}, &error))
          << error.toStdString();
    }
    const QString stored = storedDrive();
    EXPECT_EQ(stored, driveText(volumeNamedBy(QString::fromUtf8(pick), {}))) << pick;
    DriveList drives;
    EXPECT_TRUE(drives.setSelectionText(stored)) << pick;
    EXPECT_EQ(drives.selectionText(), stored) << pick;
  }

  const QString gone = freeLetter();
  ASSERT_FALSE(gone.isEmpty());
  ASSERT_TRUE(WriteSettings(application, kSection, {{kDriveKey, gone}}));
  DriveList next;
  EXPECT_FALSE(next.setSelectionText(storedDrive()));
  EXPECT_EQ(next.selectionText(), QStringLiteral("c:"));
}

// A letter is offered whose root cannot be read; choosing it, from the store
// or by the user, is refused with its drive text and changes nothing.
TEST_F(WindowsDriveListTest, ADriveWhoseRootCannotBeReadIsOfferedButRefused) {
  const QString letter = freeLetter();
  ASSERT_FALSE(letter.isEmpty());
  const std::wstring device = letter.toStdWString();
  ASSERT_TRUE(DefineDosDeviceW(DDD_RAW_TARGET_PATH, device.c_str(), L"\\??\\C:\\no such folder")) << GetLastError();
  struct Undefine {
    std::wstring device;
    ~Undefine() { DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_RAW_TARGET_PATH, device.c_str(), nullptr); }
  } undefine{device};
  const QString text = letter.toLower();

  DriveList drives;
  ASSERT_NE(offered(drives).find(text.toStdString() + '\n'), std::string::npos) << offered(drives);
  bool found = false;
  for (const DriveList::Volume& volume : DriveList::mountedVolumes())
    if (volume.rootPath == letter + u'\\') {
      found = true;
      EXPECT_FALSE(volume.ready);
    }
  EXPECT_TRUE(found);

  ASSERT_TRUE(drives.setSelectionText(QStringLiteral("z:")));
  drives.folderOpened("Z:\\tmp");
  EXPECT_FALSE(drives.setSelectionText(text));
  EXPECT_EQ(drives.selectionText(), QStringLiteral("z:"));

  QSignalSpy refused(&drives, &DriveList::driveRefused);
  QSignalSpy changed(&drives, &DriveList::selectionChanged);
  drives.activated(drives.findText(text));
  EXPECT_EQ(drives.selectionText(), QStringLiteral("z:"));
  EXPECT_EQ(drives.currentText(), QStringLiteral("z:"));
  EXPECT_EQ(drives.currentFolder(), QByteArray("Z:\\tmp"));
  ASSERT_EQ(refused.count(), 1);
  EXPECT_EQ(refused.front().front().toString(), text);
  EXPECT_EQ(changed.count(), 0);
}

}  // namespace
}  // namespace trawl
