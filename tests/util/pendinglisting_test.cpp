#include "util/pendinglisting.h"

#include <gtest/gtest.h>

#include <atomic>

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

std::vector<std::string> hangingLister(const std::string& folder, std::error_code* error) {
  ++g_listerCalls;
  g_gate.pass();
  if (error) error->clear();
  return {folder + "/listed"};
}

class HangingListerTest : public testing::Test {
 protected:
  void TearDown() override { release(); }
  static void release() { g_gate.release(); }
};

TEST_F(HangingListerTest, AFolderThatHangsIsNotRespondingAndIsNotAskedAgainWhileItHangs) {
  const FolderContents first = listWithin(&hangingLister, "/x", 20ms);
  EXPECT_EQ(first.error, notResponding());
  EXPECT_TRUE(first.names.empty());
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
  EXPECT_EQ(again.contents().names, std::vector<std::string>{"/x/listed"});
  ASSERT_TRUE(other.waitFor(1h));
  const FolderContents later = listWithin(&hangingLister, "/x", 1h);
  EXPECT_FALSE(later.error);
  EXPECT_EQ(later.names, std::vector<std::string>{"/x/listed"});
}

TEST(ListWithin, GivesWhatTheListerGivesErrorsIncluded) {
  test::TempDir dir;
  dir.write("b.txt", "");
  dir.write("A.TXT", "");
  dir.mkdir("sub");
  const FolderContents files = listWithin(&listTextFiles, dir.path(), 1h);
  EXPECT_FALSE(files.error);
  EXPECT_EQ(files.names, (std::vector<std::string>{"A.TXT", "b.txt"}));
  EXPECT_EQ(listWithin(&listSubfolders, dir.path(), 1h).names, std::vector<std::string>{"sub"});

  const FolderContents gone = listWithin(&listTextFiles, dir.file("gone"), 1h);
  EXPECT_EQ(gone.error, std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_FALSE(PendingListing().valid());
  EXPECT_FALSE(PendingListing().finished());
}

}  // namespace
}  // namespace trawl
