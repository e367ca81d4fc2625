// The window's Windows parts that need no window: the drive letters, and the
// folder paths with drive roots and backslashes.

#include <windows.h>

#include <gtest/gtest.h>

#include "ui/drivelist.h"
#include "ui/drivevolumes.h"
#include "ui/folderpath.h"

namespace trawl {
namespace {

TEST(WindowsDriveList, OffersTheFixedDrivesAsRoots) {
  const QList<DriveList::Volume> volumes = DriveList::mountedVolumes();
  QStringList roots;
  for (const DriveList::Volume& volume : volumes) roots << volume.rootPath;
  // Wine's prefix has C: (drive_c) and Z: (the Unix root).
  ASSERT_TRUE(roots.contains(QStringLiteral("C:\\"))) << roots.join(u' ').toStdString();
  EXPECT_TRUE(roots.contains(QStringLiteral("Z:\\"))) << roots.join(u' ').toStdString();
  // The assert on C: above means this loop meets at least one volume to check; without it, a
  // missing C: would pass here unnoticed.
  for (const DriveList::Volume& volume : volumes)
    if (volume.rootPath == QStringLiteral("C:\\")) {
      EXPECT_TRUE(volume.ready);
    }
}

// Case and slash direction do not matter in the folder, but the answer is the root as the list
// spells it: "z:/tmp" gives "Z:\". A drive outside the list and a relative path both give an empty
// string.
TEST(WindowsDriveList, AFolderInEitherSpellingIsOnItsDrive) {
  const std::vector<std::string> roots{"C:\\", "Z:\\"};
  EXPECT_EQ(volumeHoldingFolder(roots, "z:/tmp"), "Z:\\");
  EXPECT_EQ(volumeHoldingFolder(roots, "C:\\Users\\me"), "C:\\");
  EXPECT_EQ(volumeHoldingFolder(roots, "C:\\"), "C:\\");
  EXPECT_EQ(volumeHoldingFolder(roots, "D:\\x"), "");
  EXPECT_EQ(volumeHoldingFolder(roots, "relative"), "");
}

struct PathCase {
  const char* name;
  const char* base;
  const char* path;
  const char* normalized;
};

class WindowsFolderPath : public testing::TestWithParam<PathCase> {};

TEST_P(WindowsFolderPath, IsAbsoluteCleanAndUsesBackslashes) {
  EXPECT_EQ(normalizedFolder(GetParam().base, GetParam().path), QByteArray(GetParam().normalized));
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsFolderPath,
                         testing::Values(PathCase{"QtSpelling", "C:\\", "C:/Users/me", "C:\\Users\\me"},
                                         PathCase{"Relative", "C:\\Users", "me\\notes", "C:\\Users\\me\\notes"},
                                         PathCase{"ParentOfTheRootIsTheRoot", "C:\\", "..\\..", "C:\\"},
                                         PathCase{"DotsAndDoubledSeparators", "D:\\", "D:\\a\\.\\\\b\\..\\c\\", "D:\\a\\c"},
                                         PathCase{"LowerCaseDrive", "C:\\", "c:\\x", "C:\\x"}),
                         [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(WindowsFolderPath, TheChainStartsAtTheDriveRootAndSubfoldersJoinWithOneBackslash) {
  const auto chain = folderChain("C:\\Users\\me");
  // An assert, because chain[2] below would read past the end of a shorter chain.
  ASSERT_EQ(chain.size(), 3);
  EXPECT_EQ(chain[0].first, QStringLiteral("C:\\"));
  EXPECT_EQ(chain[0].second, QByteArray("C:\\"));
  EXPECT_EQ(chain[2].second, QByteArray("C:\\Users\\me"));
  EXPECT_EQ(folderChain("C:\\").size(), 1);
  // The root already ends in a backslash, so none is added; C:\Users has none and gets one.
  EXPECT_EQ(subfolderPath("C:\\", "Users"), QByteArray("C:\\Users"));
  EXPECT_EQ(subfolderPath("C:\\Users", "me"), QByteArray("C:\\Users\\me"));
  EXPECT_TRUE(isAbsoluteFolder("C:\\Users"));
  EXPECT_FALSE(isAbsoluteFolder("Users\\me"));
  // A drive letter without a backslash is relative to that drive's current folder, so it does not
  // count as absolute.
  EXPECT_FALSE(isAbsoluteFolder("C:Users"));
}

}  // namespace
}  // namespace trawl
