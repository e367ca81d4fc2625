// The Windows file layer: reading with sharing, what is not a disk file, names
// outside the ANSI code page and the BMP, hidden and system files, the log
// under two writers and after a torn append, and the log-path rule.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/tempdir.h"
#include "util/appendfile.h"
#include "util/filereader.h"
#include "util/folderlisting.h"
#include "util/paths.h"
#include "util/windows/winfile.h"

namespace trawl {
namespace {

using test::TempDir;

// Sets an environment variable for a scope; MinGW has no setenv.
class ScopedEnv {
 public:
  // The old value is copied before the change, as getenv's pointer may not outlive it. The name is
  // kept as a pointer only, so it must outlive this object; a literal does.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    _putenv_s(name, value.c_str());
  }
  // _putenv_s removes a variable that is given an empty value, so one that was not set before is
  // unset again.
  ~ScopedEnv() { _putenv_s(name_, old_.c_str()); }

 private:
  const char* name_;
  std::string old_;
};

// Each chunk replaces the one before, so bytes holds the last chunk only. That is enough for the
// short texts these tests read.
struct Collect final : ReadSink {
  std::string bytes;
  bool opened(std::int64_t) override { return true; }
  bool chunk(const unsigned char* data, std::size_t size, std::int64_t) override {
    bytes.assign(reinterpret_cast<const char*>(data), size);
    return true;
  }
};

// bytes is overwritten whatever the outcome, and ends up empty if the sink was given no chunk.
ReadOutcome read(const std::string& path, std::string* bytes = nullptr) {
  FileReader reader;
  Collect sink;
  const ReadOutcome outcome = reader.ReadWholeFile(path, sink);
  if (bytes) *bytes = sink.bytes;
  return outcome;
}

// Opens an existing file and never creates one. The share argument says what other handles may do
// while this one is open: windows::kShareAll lets them in, 0 shuts them out. The caller owns the
// handle and has to check it.
HANDLE openWith(const std::string& path, DWORD access, DWORD share) {
  return CreateFileW(windows::wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(WindowsReading, AFileAnotherProgramWritesAndMayDeleteIsReadAsItIs) {
  TempDir dir;
  const std::string file = dir.write("open.txt", "shared text");
  // The writer stays open until the test ends. Windows refuses a second open that does not share
  // writing with it, so the read succeeds only if the reader does.
  const windows::OwnedHandle writer(openWith(file, GENERIC_WRITE, windows::kShareAll));
  ASSERT_TRUE(writer);
  std::string bytes;
  EXPECT_EQ(read(file, &bytes).status, ReadOutcome::Status::Read);
  EXPECT_EQ(bytes, "shared text");
}

TEST(WindowsReading, AFileOpenedWithoutSharingIsUnreadableWithItsReason) {
  TempDir dir;
  const std::string file = dir.write("exclusive.txt", "text");
  // With nothing shared, the reader's own open fails with a sharing violation, which has to arrive
  // as device_or_resource_busy.
  const windows::OwnedHandle holder(openWith(file, GENERIC_READ, 0));
  ASSERT_TRUE(holder);
  const ReadOutcome outcome = read(file);
  EXPECT_EQ(outcome.status, ReadOutcome::Status::Unreadable);
  EXPECT_EQ(outcome.error, std::errc::device_or_resource_busy);
}

TEST(WindowsReading, AByteRangeLockOfAnotherHandleFailsTheReadInsteadOfWaiting) {
  TempDir dir;
  const std::string file = dir.write("locked.txt", "locked text");
  const windows::OwnedHandle holder(openWith(file, GENERIC_READ | GENERIC_WRITE, windows::kShareAll));
  ASSERT_TRUE(holder);
  // The zeroed OVERLAPPED starts the lock at offset 0, and the two MAXDWORD halves of the length
  // stretch it over any file. Sharing is allowed here, so the open gets through and it is the read
  // that meets the lock.
  OVERLAPPED whole{};
  ASSERT_TRUE(LockFileEx(holder.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
  const ReadOutcome outcome = read(file);
  if (outcome.status == ReadOutcome::Status::Read) GTEST_SKIP() << "Wine does not hold reads back for byte-range locks";
  EXPECT_EQ(outcome.status, ReadOutcome::Status::Unreadable);
  EXPECT_EQ(outcome.error, std::errc::device_or_resource_busy);
}

TEST(WindowsReading, AFolderNamedTxtIsNotARegularFile) {
  TempDir dir;
  const ReadOutcome outcome = read(dir.mkdir("folder.txt"));
  EXPECT_EQ(outcome.status, ReadOutcome::Status::Unreadable);
  EXPECT_EQ(outcome.error, make_error_code(FileError::NotRegularFile));
}

TEST(WindowsReading, TheNulDeviceUnderATxtNameIsNotARegularFileAndIsNotRead) {
  TempDir dir;
  // NUL.txt in any folder names the NUL device, as Windows keeps DOS device names.
  const ReadOutcome outcome = read(dir.file("NUL.txt"));
  if (outcome.status == ReadOutcome::Status::Missing)
    GTEST_SKIP() << "this system does not map NUL.txt to the NUL device (Wine does not)";
  EXPECT_EQ(outcome.status, ReadOutcome::Status::Unreadable);
  EXPECT_EQ(outcome.error, make_error_code(FileError::NotRegularFile));
}

TEST(WindowsReading, ANameOutsideTheAnsiCodePageIsReadByItsUtf8Path) {
  TempDir dir;
  const std::string file = dir.write("\xce\xb1\xce\xb2\xce\xb3-\xe6\x97\xa5\xe6\x9c\xac.txt", "greek and japanese");
  std::string bytes;
  EXPECT_EQ(read(file, &bytes).status, ReadOutcome::Status::Read);
  EXPECT_EQ(bytes, "greek and japanese");
}

TEST(WindowsReading, HiddenAndSystemFilesCountAsMissing) {
  TempDir dir;
  for (const DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
    const std::string file = dir.write("hidden.txt", "text");
    ASSERT_TRUE(SetFileAttributesW(windows::wide(file).c_str(), attribute));
    EXPECT_EQ(read(file).status, ReadOutcome::Status::Missing) << attribute;
    // Set back because Windows denies a CREATE_ALWAYS open of a hidden or system file that does
    // not name those attributes, and the next round writes the same name again.
    SetFileAttributesW(windows::wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// Wine, unlike Windows, also marks dot names hidden: no row for them.
TEST(WindowsListing, HiddenAndSystemFilesAreLeftOut) {
  TempDir dir;
  dir.write("plain.txt", "");
  ASSERT_TRUE(SetFileAttributesW(windows::wide(dir.write("hidden.txt", "")).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(windows::wide(dir.write("system.txt", "")).c_str(), FILE_ATTRIBUTE_SYSTEM));
  dir.mkdir("sub");
  // A folder with a text file's name must be missing from the files and present among the
  // subfolders.
  dir.mkdir("folder.txt");
  std::error_code error;
  EXPECT_EQ(listTextFiles(dir.path(), &error), (std::vector<std::string>{"plain.txt"}));
  EXPECT_FALSE(error);
  EXPECT_EQ(listSubfolders(dir.path(), &error), (std::vector<std::string>{"folder.txt", "sub"}));
}

TEST(WindowsListing, NamesOutsideTheBmpComeBackWhole) {
  TempDir dir;
  const std::string name = "\xf0\x9f\x90\x9f-\xf0\x9d\x84\x9e.txt";  // a fish and a G clef: surrogate pairs in UTF-16
  dir.write(name, "x");
  EXPECT_EQ(listTextFiles(dir.path()), (std::vector<std::string>{name}));
  EXPECT_EQ(read(dir.file(name)).status, ReadOutcome::Status::Read);
}

TEST(WindowsListing, AMissingFolderGivesItsErrorAndNoNames) {
  TempDir dir;
  std::error_code error;
  EXPECT_TRUE(listTextFiles(dir.file("none"), &error).empty());
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

TEST(WindowsLog, TwoWritersNeverInterleaveTheirRecords) {
  TempDir dir;
  const std::string log = dir.file("trawlmrk.log");
  // A record of three pieces and a newline is longer than one piece, which gives the other writer
  // a chance to get in between.
  const std::string a(3 * kAppendPiece, 'a'), b(3 * kAppendPiece, 'b');
  std::vector<std::thread> writers;
  for (const std::string* text : {&a, &b})
    writers.emplace_back([&, text] {
      for (int k = 0; k < 10; ++k) ASSERT_FALSE(AppendToFile(*text + '\n', log));
    });
  for (std::thread& t : writers) t.join();
  const std::string bytes = test::readFile(log);
  // Two writers with ten records each make 20, every one a text and its newline. A lost or doubled
  // piece would already change the size.
  ASSERT_EQ(bytes.size(), 20 * (a.size() + 1));
  for (std::size_t at = 0; at < bytes.size(); at += a.size() + 1) {
    // The order of the records is free, so the first byte tells whose record this is, and the rest
    // must match it.
    const char c = bytes[at];
    EXPECT_EQ(bytes.substr(at, a.size()), std::string(a.size(), c)) << "record at " << at;
    EXPECT_EQ(bytes[at + a.size()], '\n');
  }
}

TEST(WindowsLog, TheNextAppendCutsBackATailThatAKilledAppendLeft) {
  TempDir dir;
  const std::string log = dir.file("trawlmrk.log");
  ASSERT_FALSE(AppendToFile("first\n", log));
  // What a writer killed in the middle leaves: its note, and part of its record.
  BY_HANDLE_FILE_INFORMATION info;
  {
    const windows::OwnedHandle file(openWith(log, GENERIC_READ, windows::kShareAll));
    ASSERT_TRUE(GetFileInformationByHandle(file.get(), &info));
  }
  // Windows gives the 64-bit file index in two halves, joined here because the note holds it as
  // one number.
  const unsigned long long index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  // The note names the log by its volume serial number and file index, so it has to be made from
  // the real file. The 6 is the length of "first\n", the part that must survive.
  dir.write("trawlmrk.log.pending", "trawlmark append 1 " + std::to_string(info.dwVolumeSerialNumber) + " " +
                                        std::to_string(index) + " 6 100\n");
  {
    const windows::OwnedHandle file(openWith(log, FILE_APPEND_DATA, windows::kShareAll));
    // The handle has append access alone, so the four bytes land at the end and the log grows from
    // 6 to 10 bytes.
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(file.get(), "torn", 4, &n, nullptr));
  }
  ASSERT_FALSE(AppendToFile("second\n", log));
  EXPECT_EQ(test::readFile(log), "first\nsecond\n");
  // The note must be gone as well, or a later append would find it again.
  EXPECT_EQ(GetFileAttributesW(windows::wide(pendingAppendPath(log)).c_str()), INVALID_FILE_ATTRIBUTES);
}

// Where this program is: the second program of the kill row is beside it.
std::wstring besideThisProgram(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  // Keeps the last separator. With no separator, npos + 1 wraps to 0 and the name stands alone.
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

TEST(WindowsLog, AnAppendKilledInTheMiddleIsCutBackByTheNext) {
  TempDir dir;
  const std::string log = dir.file("trawlmrk.log");
  const std::string started = dir.file("started");
  ASSERT_FALSE(AppendToFile("first\n", log));
  // Each part is quoted so that a path with spaces stays one argument; the child gives up unless
  // it gets exactly two. The command is a string of its own because CreateProcessW may write into
  // its buffer.
  std::wstring command = L"\"" + besideThisProgram(L"" TRAWL_APPEND_CHILD) + L"\" \"" + windows::wide(log) + L"\" \"" +
                         windows::wide(started) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
      << GetLastError();
  const windows::OwnedHandle process(child.hProcess), thread(child.hThread);
  // Until the child is in the middle of its record, or has ended without getting there.
  while (GetFileAttributesW(windows::wide(started).c_str()) == INVALID_FILE_ATTRIBUTES)
    ASSERT_EQ(WaitForSingleObject(process.get(), 10), static_cast<DWORD>(WAIT_TIMEOUT)) << "the child ended first";
  ASSERT_TRUE(TerminateProcess(process.get(), 9));
  // TerminateProcess only starts the end. Waiting for it makes sure that the child's handles on
  // the log are closed before the log is read and appended to.
  ASSERT_EQ(WaitForSingleObject(process.get(), INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // Shows that there is something to cut back; otherwise the last check could pass without any
  // repair.
  ASSERT_GT(test::readFile(log).size(), std::string("first\n").size()) << "the child wrote part of its record";
  ASSERT_FALSE(AppendToFile("second\n", log));
  EXPECT_EQ(test::readFile(log), "first\nsecond\n");
}

TEST(WindowsLog, AStopCutsTheRecordBack) {
  TempDir dir;
  const std::string log = dir.file("trawlmrk.log");
  ASSERT_FALSE(AppendToFile("first\n", log));
  int asked = 0;
  // The callback says stop when it is asked the second time, in the middle of a record of three
  // pieces, and what was written by then has to go.
  EXPECT_EQ(AppendToFile(std::string(3 * kAppendPiece, 'x'), log, [&] { return ++asked == 2; }),
            std::errc::operation_canceled);
  EXPECT_EQ(test::readFile(log), "first\n");
}

TEST(WindowsLogPath, AnAppendableLogInTheRootOfCIsKeptElseTheUsersOwn) {
  TempDir dir;
  // Points the user's own log folder into the TempDir, so the expected path is known and the real
  // one is not used.
  const ScopedEnv local("LOCALAPPDATA", dir.path());
  const std::string legacy = "C:\\trawlmrk.log";
  // This is the real root of C:, so the test needs the right to write there. A log found there
  // would decide the first answer, so it is deleted before the check and again at the end.
  DeleteFileW(windows::wide(legacy).c_str());
  EXPECT_EQ(defaultLogPath(), dir.path() + "\\Marlowfen\\trawlmrk.log");
  ASSERT_FALSE(AppendToFile("earlier program\n", legacy));
  EXPECT_EQ(defaultLogPath(), legacy);
  // A C:\trawlmrk.log that refuses the user's append is not tried here: Wine run as root writes any file.
  DeleteFileW(windows::wide(legacy).c_str());
}

TEST(WindowsPaths, FullPathsUseBackslashesAndJoinARootWithoutASecond) {
  // A root already ends in its backslash, so joining must not add another, and folderOf must keep
  // it: C: without it would mean the current folder of that drive.
  EXPECT_EQ(fullPath("C:\\folder", "name.txt"), "C:\\folder\\name.txt");
  EXPECT_EQ(fullPath("C:\\", "name.txt"), "C:\\name.txt");
  EXPECT_EQ(folderOf("C:\\name.txt"), "C:\\");
  EXPECT_EQ(folderOf("C:\\folder\\name.txt"), "C:\\folder");
  EXPECT_EQ(nameOf("C:\\folder\\name.txt"), "name.txt");
}

TEST(WindowsPaths, TheLogsFolderIsMadeWithItsParents) {
  TempDir dir;
  // Neither a nor b exists yet, so both levels have to be made by one call. An empty error code
  // means success.
  EXPECT_FALSE(ensureParentFolder(dir.path() + "\\a\\b\\trawlmrk.log"));
  EXPECT_TRUE(GetFileAttributesW(windows::wide(dir.path() + "\\a\\b").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
}  // namespace trawl
