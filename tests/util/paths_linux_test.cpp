/*
 * Checks the path helpers against fixed strings, against environment variables set for the length
 * of a scope, and against real folders in a temporary one. The log tests fix HOME and
 * XDG_STATE_HOME first, because defaultLogPath depends on both. The folder test reads modes back
 * with stat.
 */
#include "util/paths.h"

// Paths as Linux has them: "/" between folder and name, the log's place in
// the XDG state folder, and private folders made for it.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scopedenv.h"
#include "support/tempdir.h"

namespace trawl {
namespace {

using test::ScopedEnv;

TEST(Paths, FullPathAddsASeparatorOnlyWhenMissing) {
  EXPECT_EQ(fullPath("/", "a.txt"), "/a.txt");
  EXPECT_EQ(fullPath("/a/b", "c.txt"), "/a/b/c.txt");
}

TEST(Paths, LogLivesInTheStateFolder) {
  const struct {
    const char* name;
    const char* stateHome;  // nullptr: unset
    const char* expected;
  } cases[] = {
      {"XDG_STATE_HOME set", "/state", "/state/Marlowfen/trawlmrk.log"},
      {"XDG_STATE_HOME with a final slash", "/state/", "/state/Marlowfen/trawlmrk.log"},
      {"XDG_STATE_HOME unset", nullptr, "/home/u/.local/state/Marlowfen/trawlmrk.log"},
      {"XDG_STATE_HOME empty", "", "/home/u/.local/state/Marlowfen/trawlmrk.log"},
      {"XDG_STATE_HOME relative", "state", "/home/u/.local/state/Marlowfen/trawlmrk.log"},
  };
  const ScopedEnv home("HOME", "/home/u");
  for (const auto& c : cases) {
    const ScopedEnv state("XDG_STATE_HOME", c.stateHome);
    EXPECT_EQ(defaultLogPath(), c.expected) << c.name;
  }
}

// With both variables unset, the home folder has to come from the account's passwd entry.
TEST(Paths, LogWithoutHomeVariableUsesTheAccountsHome) {
  const passwd* account = ::getpwuid(::getuid());
  if (!account || !account->pw_dir) GTEST_SKIP() << "this user has no account entry";
  const ScopedEnv home("HOME", nullptr);
  const ScopedEnv state("XDG_STATE_HOME", nullptr);
  EXPECT_EQ(defaultLogPath(), fullPath(account->pw_dir, ".local/state/Marlowfen/trawlmrk.log"));
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  // Not fatal, as the function returns a value; on failure the mode is 0, which is no folder
  // either.
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

TEST(Paths, EnsureParentFolderMakesMissingFoldersPrivate) {
  test::TempDir dir;
  const std::string existing = dir.mkdir("existing");
  // Set to something other than 0700, so that a change to the existing folder would show.
  ASSERT_EQ(::chmod(existing.c_str(), 0750), 0);

  EXPECT_FALSE(ensureParentFolder(existing + "/a//b/trawlmrk.log"));
  for (const char* made : {"/a", "/a/b"}) {
    const mode_t mode = modeOf(existing + made);
    EXPECT_TRUE(S_ISDIR(mode)) << made;
    // The mask takes in the set-id and sticky bits, so those must be clear too.
    EXPECT_EQ(mode & 07777, 0700u) << made;
  }
  EXPECT_EQ(modeOf(existing) & 07777, 0750u) << "a folder that was there is left as it was";
  EXPECT_NE(::access((existing + "/a/b/trawlmrk.log").c_str(), F_OK), 0) << "the file itself is not made";

  // Nothing is left to make here: the folders exist by now, the parent is the root, or the bare
  // name has the current folder as its parent.
  for (const std::string& path : {existing + "/a/b/again.log", std::string("/trawlmrk.log"), std::string("trawlmrk.log")}) {
    const std::error_code error = ensureParentFolder(path);
    EXPECT_FALSE(error) << path << ": " << error.message();
  }
}

}  // namespace
}  // namespace trawl
