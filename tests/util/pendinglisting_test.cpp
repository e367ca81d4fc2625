#include "util/pendinglisting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/gate.h"
#include "support/tempdir.h"
#include "util/folderlisting.h"

namespace trawl {
namespace {

using namespace std::chrono_literals;

// A lister that hangs until the test lets it go, as a stalled mount does.
// Never destroyed: a thread parked in it may outlive a failed test.
test::Gate& g_gate = *new test::Gate;
std::atomic<int> g_listerCalls{0};

FolderEntries hangingLister(const std::string& folder, std::error_code* error, const EntriesRead&) {
  ++g_listerCalls;
  g_gate.pass();
  if (error) error->clear();
  return {shareFileNames({}), shareFileNames({folder + "/listed"})};
}

// Lists `folder`, waiting at most `limit`, as the folder list does.
FolderContents listWithin(FolderLister lister, const std::string& folder, std::chrono::milliseconds limit) {
  const PendingListing listing = PendingListing::start(lister, folder);
  if (listing.waitUnlessStalled(limit)) return listing.contents();
  return {{}, notResponding()};
}

std::vector<std::string> textFiles(const FolderContents& contents) { return contents.entries.textFiles->strings(); }

class HangingListerTest : public testing::Test {
 protected:
  void TearDown() override { release(); }
  static void release() { g_gate.release(); }
};

TEST_F(HangingListerTest, AFolderThatHangsIsNotRespondingAndIsNotAskedAgainWhileItHangs) {
  const FolderContents first = listWithin(&hangingLister, "/x", 20ms);
  EXPECT_EQ(first.error, notResponding());
  EXPECT_TRUE(first.entries.textFiles->empty());
  // Without the stuck listing being remembered, each try would park
  // another thread and wait the whole limit again.
  const PendingListing again = PendingListing::start(&hangingLister, "/x");
  EXPECT_TRUE(again.stalled());
  EXPECT_FALSE(again.waitUnlessStalled(1h));
  EXPECT_EQ(listWithin(&hangingLister, "/x", 1h).error, notResponding());
  EXPECT_EQ(g_listerCalls, 1);

  // Another folder is asked on its own.
  const PendingListing other = PendingListing::start(&hangingLister, "/y");
  EXPECT_FALSE(other.stalled());
  EXPECT_FALSE(other.finished());

  // Once it answers, the late result is there and the folder is asked anew.
  release();
  ASSERT_TRUE(again.waitFor(1h));
  EXPECT_EQ(textFiles(again.contents()), std::vector<std::string>{"/x/listed"});
  ASSERT_TRUE(other.waitFor(1h));
  const FolderContents later = listWithin(&hangingLister, "/x", 1h);
  EXPECT_FALSE(later.error);
  EXPECT_EQ(textFiles(later), std::vector<std::string>{"/x/listed"});
}

// A folder of many entries on a slow disk: it answers, then reads on.
FolderEntries manyThenHangingLister(const std::string& folder, std::error_code* error, const EntriesRead& onRead) {
  onRead(kManyEntries);
  return hangingLister(folder, error, onRead);
}

TEST_F(HangingListerTest, AFolderThatGivesManyEntriesIsUnderWayAndNotStalled) {
  const PendingListing big = PendingListing::start(&manyThenHangingLister, "/big");
  EXPECT_TRUE(big.waitUntilUnderWay(1h));
  EXPECT_FALSE(big.finished());
  EXPECT_FALSE(big.stalled());
  EXPECT_FALSE(PendingListing::start(&manyThenHangingLister, "/big").stalled());

  const PendingListing hanging = PendingListing::start(&hangingLister, "/hangs");
  EXPECT_FALSE(hanging.waitUntilUnderWay(20ms));
  EXPECT_TRUE(hanging.stalled());
  EXPECT_FALSE(PendingListing::start(&hangingLister, "/hangs").waitUntilUnderWay(1h));

  release();
  ASSERT_TRUE(big.waitFor(1h));
  EXPECT_EQ(textFiles(big.contents()), std::vector<std::string>{"/big/listed"});
}

// Hangs before its first entries, reads a few once the gate opens, then
// hangs again until the second gate does.
test::Gate& g_afterFirstEntries = *new test::Gate;
test::Gate& g_firstEntriesRead = *new test::Gate;
FolderEntries slowLister(const std::string& folder, std::error_code* error, const EntriesRead& onRead) {
  g_gate.pass();
  onRead(kEntriesPerProgress);
  g_firstEntriesRead.release();
  g_afterFirstEntries.pass();
  return hangingLister(folder, error, onRead);
}

TEST_F(HangingListerTest, ItIsQuietFromItsStartOrItsLastEntriesWhicheverCameLater) {
  const auto started = std::chrono::steady_clock::now();
  const PendingListing slow = PendingListing::start(&slowLister, "/slow");
  while (slow.quietFor() < 20ms) std::this_thread::yield();
  EXPECT_LE(slow.quietFor(), std::chrono::steady_clock::now() - started);
  EXPECT_FALSE(slow.waitUntilUnderWay(0ms)) << "a few entries are not many";

  const auto released = std::chrono::steady_clock::now();
  release();
  g_firstEntriesRead.pass();
  // Read after `released`, so quiet for less than the time since.
  EXPECT_LE(slow.quietFor(), std::chrono::steady_clock::now() - released);
  g_afterFirstEntries.release();
  ASSERT_TRUE(slow.waitFor(1h));
}

TEST(ListWithin, GivesWhatTheListerGivesErrorsIncluded) {
  test::TempDir dir;
  dir.write("b.txt", "");
  dir.write("A.TXT", "");
  dir.mkdir("sub");
  const FolderContents listed = listWithin(&listFolder, dir.path(), 1h);
  EXPECT_FALSE(listed.error);
  EXPECT_EQ(textFiles(listed), (std::vector<std::string>{"A.TXT", "b.txt"}));
  EXPECT_EQ(listed.entries.subfolders->strings(), std::vector<std::string>{"sub"});

  const FolderContents gone = listWithin(&listFolder, dir.file("gone"), 1h);
  EXPECT_EQ(gone.error, std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_FALSE(PendingListing().valid());
  EXPECT_FALSE(PendingListing().finished());
}

}  // namespace
}  // namespace trawl
