// A settings store that is damaged, locked by another program or not a
// file at all never keeps the window from opening usable or from closing,
// and what is not a file is left as it was.

#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>

#include "settings/settings.h"
#include "support/nodes.h"
#include "support/tempdir.h"
#include "ui/folderlist.h"
#include "uitest.h"

namespace trawl::test {
namespace {

using namespace std::string_literals;

QString storeFile() { return settingsFileName(QLatin1String(kApplication)); }

void writeStore(const std::string& bytes) {
  const QString file = storeFile();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
  FILE* out = std::fopen(file.toLocal8Bit().constData(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
  std::fclose(out);
}

struct DamagedCase {
  const char* name;
  std::string bytes;
  bool keepLog;          // as the window shows it
  bool folderIsStored;   // the stored folder is opened (else the home folder)
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedStoreTest : public WindowTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStoreTest, OpensUsableAndClosesWithAWholeStore) {
  const DamagedCase& row = GetParam();
  const std::string folder = dir.mkdir("kept folder");
  dir.write("kept folder/one.txt", "x");
  std::string bytes = row.bytes;
  for (std::size_t at; (at = bytes.find("@FOLDER@")) != std::string::npos;) bytes.replace(at, 8, folder);
  writeStore(bytes);

  const auto form = open();
  const auto* keepLog = control<QCheckBox>(*form, MainWindow::ObjectName::keepLogBox);
  const auto* list = control<FolderList>(*form, MainWindow::ObjectName::folderList);
  EXPECT_EQ(keepLog->isChecked(), row.keepLog);
  const QString expectedFolder = row.folderIsStored ? QString::fromStdString(folder) : QString::fromStdString(homeFolder());
  EXPECT_EQ(list->path(), expectedFolder);
  EXPECT_EQ(control<QLabel>(*form, MainWindow::ObjectName::fileCountLabel)->text(), row.folderIsStored ? "1" : "3");

  form->close();
  EXPECT_TRUE(boxes.seen().empty()) << boxes.seen().front().text.toStdString();
  EXPECT_EQ(stored(kKeepLogKey), row.keepLog ? "1" : "0");
  EXPECT_EQ(stored(kPathKey), expectedFolder);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedStoreTest,
    testing::Values(
        DamagedCase{"Truncated", "[Trawlmark]\nKeepLog=0\nPath=@FOLD", false, false},
        DamagedCase{"BinaryGarbage", std::string("\x00\xff\xfe[\x01\x02\x80=\x00\n\x9c", 11), true, false},
        // The reader takes the header as meant.
        DamagedCase{"HeaderWithoutBracket", "[Trawlmark\nKeepLog=0\nPath=@FOLDER@\n", false, true},
        DamagedCase{"KeepLogBanana", "[Trawlmark]\nKeepLog=banana\nPath=@FOLDER@\n", true, true},
        DamagedCase{"KeepLogTwo", "[Trawlmark]\nKeepLog=2\nPath=@FOLDER@\n", true, true},
        DamagedCase{"KeepLogMinusOne", "[Trawlmark]\nKeepLog=-1\nPath=@FOLDER@\n", true, true},
        DamagedCase{"DriveThatDoesNotExist", "[Trawlmark]\nKeepLog=0\nDrive=/no/such/drive\n", false, false},
        DamagedCase{"FolderRemoved", "[Trawlmark]\nKeepLog=0\nPath=/no/such/folder\n", false, false},
        DamagedCase{"Empty", "", true, false},
        // Values that the store reads but cannot write back: they are left
        // out, and never keep the settings from being saved.
        DamagedCase{"FuzzReduced", "\xb1=\0,"s, true, false},
        DamagedCase{"ListOfANulBesideTheSection", "[Other]\nrecent=\0,\n[Trawlmark]\nKeepLog=0\nPath=@FOLDER@\n"s, false,
                    true},
        DamagedCase{"TornTailOfNulsAfterAList",
                    "[Trawlmark]\nKeepLog=0\nPath=@FOLDER@\n[Other]\nlist=a, b" + std::string(8, '\0'), false, true},
        // A path with a NUL is no folder: its files would be listed up to
        // the NUL and each fail at Start.
        DamagedCase{"PathHoldingAnEscapedNul", "[Trawlmark]\nKeepLog=0\nPath=@String(@FOLDER@\\0x)\n", false, false},
        DamagedCase{"PathHoldingANulByte", "[Trawlmark]\nKeepLog=0\nPath=@FOLDER@\0x\n"s, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A quote lost in a section before ours takes every line after it into one
// value: our keys cannot be read, and writing the store back as read would
// fold [OtherApp] and [Trawlmark] into that value.
TEST_F(WindowTest, AStoreWhoseQuoteRunsOnIsSaidDamagedKeptAndWrittenMended) {
  const std::string damaged =
      "[Recent]\nrecent=\"/home/user/a.txt\ntheme=dark\n\n[OtherApp]\ncolour=blue\n\n[Trawlmark]\nKeepLog=0\n";
  writeStore(damaged);
  const QString copy = storeFile() + ".damaged";

  const auto form = open();
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].title, "Error");
  EXPECT_EQ(boxes.seen()[0].text,
            "Cannot read all the settings: the settings file " + storeFile() +
                " is damaged: lines 2 to 9 read as one, since line 2 opens a quote that it does not close; its "
                "untouched copy is kept as " + copy +
                "; what can still be read is used, and the file is mended when the settings are saved")
      << boxes.seen()[0].text.toStdString();
  EXPECT_TRUE(control<QCheckBox>(*form, MainWindow::ObjectName::keepLogBox)->isChecked());
  EXPECT_EQ(readFile(copy.toStdString()), damaged);

  form->close();
  EXPECT_EQ(boxes.seen().size(), 1u) << boxes.seen().back().text.toStdString();
  const std::string written = readFile(storeFile().toStdString());
  for (const char* line : {"[Recent]\n", "theme=dark\n", "[OtherApp]\ncolour=blue\n", "[Trawlmark]\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << " lost from\n" << written;
  EXPECT_EQ(stored(kKeepLogKey), "1");
  EXPECT_EQ(readFile(copy.toStdString()), damaged);
}

// Another program holds the store's lock for as long as the window lives.
TEST_F(WindowTest, ClosingWhileTheStoreIsLockedSaysSoAndStillCloses) {
  const QString file = storeFile();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
  const QString lockPath = file + ".lock";
  std::optional<QLockFile> lock;  // the child's copy
  HeldByChild holder(
      [&] {
        lock.emplace(lockPath);
        return lock->lock();
      },
      [&] { lock.reset(); });

  const auto form = open();
  const auto start = std::chrono::steady_clock::now();
  form->close();
  std::printf("closed after %lld ms\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                  std::chrono::steady_clock::now() - start)
                                                                  .count()));
  EXPECT_EQ(holder.release(), 0);

  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_TRUE(boxes.seen().front().text.contains("locked by another program")) << boxes.seen().front().text.toStdString();
}

// Reading and rewriting a store this large would keep the close waiting 5 s
// to half a minute; it is left alone at once.
TEST_F(WindowTest, AHundredMegabyteStoreIsLeftAsItWasAndTheCloseSaysSoAtOnce) {
  const std::string head = "[Trawlmark]\nKeepLog=0\n[Other]\nblob=";
  constexpr std::size_t kSize = 100 * 1000 * 1000;
  writeStore(head + std::string(kSize - head.size() - 1, 'a') + '\n');
  const QString tooLarge = storeFile() + " is too large (100000000 bytes, more than 262144)";

  const auto form = open();
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, "Cannot read the settings: the settings file " + tooLarge + "; the defaults are used") << boxes.seen()[0].text.toStdString();
  EXPECT_TRUE(control<QCheckBox>(*form, MainWindow::ObjectName::keepLogBox)->isChecked());

  const auto start = std::chrono::steady_clock::now();
  form->close();
  std::printf("closed after %lld ms\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                  std::chrono::steady_clock::now() - start)
                                                                  .count()));
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen()[1].text, "Cannot save the settings: the settings file " + tooLarge + "; it was left as it was")
      << boxes.seen()[1].text.toStdString();
  EXPECT_EQ(std::filesystem::file_size(storeFile().toStdString()), kSize);
}

// Something other than a regular file where the store should be, or at the
// end of its link.
struct ForeignCase {
  const char* name;
  NodeKind kind;
  const char* node;  // nullptr: at the store's path; else its name in the test's folder, linked to
};
void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class ForeignStoreTest : public WindowTest, public testing::WithParamInterface<ForeignCase> {
 protected:
  // Before the store is cleared, which would open a FIFO and wait.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(storeFile().toStdString(), ignored);
    WindowTest::TearDown();
  }
};

// A FIFO must not keep the window from opening, nor closing replace a linked
// device node with a regular file.
TEST_P(ForeignStoreTest, OpensWithTheDefaultsAndClosesLeavingItAlone) {
  const ForeignCase& c = GetParam();
  const std::string file = storeFile().toStdString();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(storeFile()).path()));
  QFile::remove(storeFile());
  if (isDevice(c.kind) && !canMakeDevices(dir.path())) GTEST_SKIP() << "making a device node needs root with CAP_MKNOD";
  const std::string node = c.node ? dir.file(c.node) : file;
  makeNode(node, c.kind);
  if (c.node) {
    ASSERT_EQ(::symlink(node.c_str(), file.c_str()), 0);
  }
  const std::string storeBefore = describeNode(file);
  const std::string nodeBefore = describeNode(node);
  const QString kind = QString::fromLatin1(nameOf(c.kind)) + ", not a regular file";
  const auto expectNamesTheStore = [&](const SeenBox& box, const char* opening) {
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(box.text.startsWith(opening)) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(storeFile()) && box.text.contains(kind)) << box.text.toStdString();
  };

  const auto form = open();
  ASSERT_EQ(boxes.seen().size(), 1u);
  expectNamesTheStore(boxes.seen()[0], "Cannot read the settings: ");
  EXPECT_TRUE(control<QCheckBox>(*form, MainWindow::ObjectName::keepLogBox)->isChecked());
  EXPECT_EQ(control<FolderList>(*form, MainWindow::ObjectName::folderList)->path(), QString::fromStdString(homeFolder()));

  form->close();
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(boxes.seen().size(), 2u);
  expectNamesTheStore(boxes.seen()[1], "Cannot save the settings: ");
  EXPECT_EQ(describeNode(file), storeBefore);
  EXPECT_EQ(describeNode(node), nodeBefore);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ForeignStoreTest,
                         testing::Values(ForeignCase{"Folder", NodeKind::Folder, nullptr},
                                         ForeignCase{"Fifo", NodeKind::Fifo, nullptr},
                                         ForeignCase{"LinkToFifo", NodeKind::Fifo, "pipe"},
                                         ForeignCase{"LinkToNullDevice", NodeKind::NullDevice, "null"},
                                         ForeignCase{"LinkToZeroDevice", NodeKind::ZeroDevice, "zero"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trawl::test
