/*
 * Checks how a file is replaced through a draft folder made beside it: where link chains end, when
 * a draft goes or stays, and what a refused, cut short or killed save leaves behind. Each test
 * builds its own TempDir, acts on it, and then compares contents, mode bits or the sorted names in
 * the folder, where a leftover draft shows up as an extra name. What would harm the test process
 * itself, a lowered file size limit or a SIGKILL, happens in a child, whose result or death is
 * checked afterwards.
 */
#include "util/replacefile.h"

// The draft folders, links, permissions and limits of a replace on Linux.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "util/fileerror.h"
#include "util/fileio.h"

namespace trawl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;

// Sorted because directory_iterator promises no order and the callers compare whole vectors.
// Folders and links are listed too, so a draft folder cannot go unnoticed.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A relative link counts from the folder it lies in, not from the working folder: sub/dangling
// holds ../sub/missing and so ends at sub/../sub/missing, joined but not shortened. The end is
// filled in even when nothing is there.
TEST(FollowLinks, EndsWhereTheChainEndsAndSaysWhyItStops) {
  TempDir dir;
  dir.mkdir("sub");
  const std::string file = dir.write("sub/file", "x");
  dir.symlink("sub/file", "relative");
  dir.symlink(dir.file("relative"), "absolute-to-relative");
  dir.symlink("../sub/missing", "sub/dangling");
  dir.symlink("loop-b", "loop-a");
  dir.symlink("loop-a", "loop-b");
  const struct {
    const char* name;
    const char* path;
    std::string end;  // empty: not checked
    std::errc error;  // {}: none
  } cases[] = {
      {"a file is its own end", "sub/file", file, {}},
      {"a relative link from its own folder", "relative", file, {}},
      {"an absolute link to a link", "absolute-to-relative", file, {}},
      {"a link to nothing ends at the missing name", "sub/dangling", dir.file("sub/../sub/missing"),
       std::errc::no_such_file_or_directory},
      {"nothing there", "none", dir.file("none"), std::errc::no_such_file_or_directory},
      {"a loop", "loop-a", "", std::errc::too_many_symbolic_link_levels},
  };
  for (const auto& c : cases) {
    std::string end;
    struct stat st;
    const std::error_code error = followLinks(dir.file(c.path), end, st);
    if (c.error == std::errc()) {
      EXPECT_FALSE(error) << c.name << ": " << error.message();
    } else {
      EXPECT_EQ(error, c.error) << c.name << ": " << error.message();
    }
    if (!c.end.empty()) {
      EXPECT_EQ(end, c.end) << c.name;
    }
    // st starts uninitialised, so it is read only after a success.
    if (!error) {
      EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
    }
  }
}

TEST(FileDraft, ReplacesTheTargetWholeWithItsModeAndLeavesNothingBeside) {
  TempDir dir;
  const std::string target = dir.write("store.conf", "old");
  {
    const FileDraft draft(target);
    ASSERT_FALSE(draft.error()) << draft.error().message();
    // A name that was not made in the draft fails without touching the target, and the same draft
    // still serves for the real replace below.
    EXPECT_EQ(draft.replaceTarget("never made", 0600), std::errc::no_such_file_or_directory);
    EXPECT_EQ(readFile(target), "old");

    TempDir source;
    fs::copy_file(source.write("new", "new content"), draft.file("new"));
    ASSERT_FALSE(draft.replaceTarget("new", 0640));
    EXPECT_EQ(readFile(target), "new content");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // draft.file gives a full path while dir.write takes a name inside dir, so the folder and its
    // slash are cut off. The file makes the draft folder non-empty when the scope ends, and it
    // must go all the same.
    dir.write(draft.file("left").substr(dir.path().size() + 1), "a file the writer left");
  }
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"store.conf"});
}

// The rows fix the name rule: the target's name, .new-, optionally a pid in digits and a dash,
// then six letters or digits. So AbC12 is too short, AbC1234 too long, 1a is no pid, and nothing
// between two dashes is no pid either.
TEST(FileDraft, StaleDraftsAreTheFoldersNamedSoThatNoWriterHolds) {
  TempDir dir;
  const std::string target = dir.write("store.conf", "x");
  const struct {
    const char* name;
    bool draft;
  } folders[] = {
      {"store.conf.new-123-AbC123", true},
      {"store.conf.new-AbC123", true},  // named without a pid
      {"store.conf.new-123-AbC12", false},
      {"store.conf.new--AbC123", false},
      {"store.conf.new-1a-AbC123", false},
      {"store.conf.new-AbC12!", false},
      {"store.conf.new-123-AbC1234", false},
      {"other.conf.new-123-AbC123", false},
      {"store.conf.old-123-AbC123", false},
  };
  for (const auto& f : folders) {
    dir.mkdir(f.name);
    dir.write(std::string(f.name) + "/draft.conf", "[Trawlmark]\n");
  }
  // File12 fits the six characters, so only being a file and not a folder keeps this entry.
  dir.write("store.conf.new-456-File12", "a file, not a draft");
  const FileDraft live(target);
  ASSERT_FALSE(live.error()) << live.error().message();

  removeStaleDrafts(target);
  // The live draft's name is not known beforehand, so it is taken from the path of a file inside
  // it.
  std::vector<std::string> expected{"store.conf", "store.conf.new-456-File12",
                                    fs::path(live.file("x")).parent_path().filename().string()};
  for (const auto& f : folders)
    if (!f.draft) expected.push_back(f.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(dir.path()), expected);
}

// Follows links, and masks off the file type so that only permission, setuid, setgid and sticky
// bits remain. A failed stat leaves st zeroed and gives 0, which no caller expects.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(ReplaceFile, MakesANewFileWithTheUmasksPermissions) {
  TempDir dir;
  // A new file starts from 0666, and 0666 without the bits of 027 is 0640. The umask belongs to
  // the whole process, so it is put back before the first assertion that could end the test.
  const mode_t before = ::umask(027);
  const std::error_code error = replaceFile(dir.file("report.txt"), "line 1\r\nline 2");
  ::umask(before);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(readFile(dir.file("report.txt")), "line 1\r\nline 2");
  EXPECT_EQ(modeOf(dir.file("report.txt")), 0640u);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>({"report.txt"}));
}

TEST(ReplaceFile, ReplacesAWholeFileKeepingItsPermissionsAndALinkToIt) {
  TempDir dir;
  const std::string path = dir.write("report.txt", "a much longer old report than the new one");
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  const std::string link = dir.symlink("report.txt", "latest.txt");

  ASSERT_FALSE(replaceFile(link, "new"));
  EXPECT_EQ(readFile(path), "new");
  EXPECT_EQ(modeOf(path), 0604u);
  // lstat looks at the link itself; stat would follow it and report the regular file even if the
  // link had been replaced.
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>({"latest.txt", "report.txt"}));
}

// Each failure leaves the folder as it was: the old file whole, no draft
// (a folder in the file's place, a missing folder: replacefile_test.cpp).
TEST(ReplaceFile, AFifoOrAFileSizeLimitLeavesNothingHalfWritten) {
  TempDir dir;
  const std::string old = "old report\r\n";
  const std::string path = dir.write("kept.txt", old);
  dir.mkfifo("pipe.txt");
  // Nothing reads this FIFO, so a blocking open for writing would hang the test instead of giving
  // an error.
  EXPECT_EQ(replaceFile(dir.file("pipe.txt"), "new"), make_error_code(FileError::NotRegularFile));

  // No room for the whole text: the draft is cut short and goes.
  const int result = test::runInChild([&] {
    // Only the soft limit is lowered, to 4 bytes for a text of 29, and only in the child. 254
    // marks a limit that could not be set, which keeps it apart from the EFBIG expected below.
    rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return 254;
    limit.rlim_cur = 4;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 254;
    return replaceFile(path, "a report longer than the room").value();
  });
  EXPECT_EQ(result, EFBIG);
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>({"kept.txt", "pipe.txt"}));
}

TEST(ReplaceFile, AFolderThatCannotBeWrittenRefusesAndTheFileStays) {
  TempDir dir;
  // The outer folder must let another user pass, or the refusal would come from there and not from
  // the closed folder.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string closed = dir.mkdir("closed");
  const std::string path = dir.write("closed/kept.txt", "old");
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);  // the file is writable, its folder is not
  const int result = test::runUnprivileged([&] { return replaceFile(path, "new").value(); });
  ::chmod(closed.c_str(), 0755);
  // The skip returns from the test at once, so it comes after the folder's mode has been set back.
  if (result == test::kCannotDropPrivileges) GTEST_SKIP() << "cannot become user nobody to check permissions";
  EXPECT_EQ(result, EACCES);
  EXPECT_EQ(readFile(path), "old");
  EXPECT_EQ(namesIn(closed), std::vector<std::string>({"kept.txt"}));
}

// A save killed while it writes leaves its draft beside the file; the next
// save of that file takes it away and leaves only the file.
TEST(ReplaceFile, TheNextSaveRemovesWhatAKilledSaveLeft) {
  TempDir dir;
  const std::string path = dir.write("report.txt", "old");
  const pid_t child = test::startChild([&] {
    // SIGKILL cannot be caught, so no destructor runs and the draft stays. The hook is set in the
    // child alone, so the save further down writes as usual.
    fileOps().writeSome = [](FileHandle, const char*, std::size_t, std::error_code&) -> long {
      ::raise(SIGKILL);
      return -1;
    };
    return replaceFile(path, "killed").value();
  });
  ASSERT_EQ(test::waitChild(child), -1) << "the save was not killed";
  // Two names are the old file and the draft. Without this check the last one could pass with
  // nothing to clean up.
  ASSERT_EQ(namesIn(dir.path()).size(), 2u) << "the killed save left no draft";
  EXPECT_EQ(readFile(path), "old");

  ASSERT_FALSE(replaceFile(path, "new"));
  EXPECT_EQ(readFile(path), "new");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>({"report.txt"}));
}

// A file the user may not write is refused, not replaced by one that keeps
// its look: a file that no one may write (read-only to root too), and
// another user's file in a folder the user may write.
TEST(ReplaceFile, AReadOnlyFileIsRefusedAndStays) {
  TempDir dir;
  // Anyone may create and rename in this folder, so a refusal below is due to the file and not to
  // its folder.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string readOnly = dir.write("read-only.txt", "old");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::string link = dir.symlink("read-only.txt", "link.txt");
  const std::string others = dir.write("others.txt", "old");
  ASSERT_EQ(::chmod(others.c_str(), 0644), 0);

  for (const std::string& path : {readOnly, link})
    EXPECT_EQ(replaceFile(path, "new"), make_error_code(FileError::ReadOnly)) << path;
  const int result = test::runUnprivileged([&] {
    struct stat st {};
    // If the child cannot see the file, or owns it, the case would prove nothing, so it counts as
    // not run.
    if (::stat(others.c_str(), &st) != 0 || st.st_uid == ::geteuid()) return test::kCannotDropPrivileges;
    // The whole error code is compared here and turned into 0 or 1, since a bare value would lose
    // its category.
    return replaceFile(others, "new") == make_error_code(FileError::ReadOnly) ? 0 : 1;
  });
  if (result != test::kCannotDropPrivileges) {
    EXPECT_EQ(result, 0) << "another user's file was replaced";
  }
  EXPECT_EQ(readFile(readOnly), "old");
  EXPECT_EQ(modeOf(readOnly), 0444u);
  EXPECT_EQ(readFile(others), "old");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>({"link.txt", "others.txt", "read-only.txt"}));
}

}  // namespace
}  // namespace trawl
