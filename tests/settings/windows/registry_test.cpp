// The settings store on Windows: the registry, HKCU\Software\<application>.

#include <windows.h>

#include <gtest/gtest.h>

#include "settings/settings.h"

namespace trawl {
namespace {

// An application name of the test's own, removed with its values.
class RegistryStore : public ::testing::Test {
 protected:
  // The process ID in the name keeps two test processes running at once out of each other's keys.
  const QString application = QStringLiteral("TrawlmarkTest%1").arg(GetCurrentProcessId());
  // Runs even when an ASSERT has ended the test body early, and takes the subkeys along with the
  // key.
  ~RegistryStore() override { RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + application.toStdWString()).c_str()); }

  // Reads through the Windows call and not through ReadSetting, so a mistake shared by the store's
  // writing and reading still shows.
  QString rawValue(const QString& key) const {
    wchar_t data[256];
    DWORD size = sizeof data;
    const std::wstring subkey = (QStringLiteral("Software\\") + application + QStringLiteral("\\Trawlmark")).toStdWString();
    if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), key.toStdWString().c_str(), RRF_RT_REG_SZ, nullptr, data,
                     &size) != ERROR_SUCCESS)
      return QStringLiteral("<none>");
    return QString::fromWCharArray(data);
  }
};

TEST_F(RegistryStore, ValuesAreRegistryStringsUnderTheUsersSoftwareKey) {
  QString error;
  ASSERT_TRUE(WriteSettings(application, kSection, {{kKeepLogKey, "0"}, {kDriveKey, "C:"}, {kPathKey, "C:\\notes"}}, &error))
      << error.toStdString();
  EXPECT_EQ(rawValue(kKeepLogKey), "0");
  EXPECT_EQ(rawValue(kDriveKey), "C:");
  EXPECT_EQ(rawValue(kPathKey), "C:\\notes");
  EXPECT_EQ(ReadSetting(application, kSection, kPathKey, "C:\\"), "C:\\notes");
  EXPECT_EQ(settingsFileName(application), "HKEY_CURRENT_USER\\Software\\" + application);
}

TEST_F(RegistryStore, AMissingValueGivesTheDefaultAndABadKeepLogTheTickedDefault) {
  EXPECT_EQ(ReadSetting(application, kSection, kDriveKey, "C:"), "C:");
  // The space before the 0 makes the text differ from a plain "0", and such a value must count as
  // ticked.
  ASSERT_TRUE(WriteSettings(application, kSection, {{kKeepLogKey, " 0"}}));
  EXPECT_TRUE(keepLogState(ReadSetting(application, kSection, kKeepLogKey, "1")));
  EXPECT_TRUE(settingsReadable(application));
}

}  // namespace
}  // namespace trawl
