/*
 * Gives a test a folder that is removed along with its TempDir object, plus whole-file reading and
 * forked children whose exit codes come back as ints. Children start in startChild and are reaped
 * in waitChild. runInChild joins the two, HeldByChild keeps a child waiting between them by means
 * of two pipes, and runUnprivileged changes the user before the body runs.
 */
#include "support/tempdir.h"

#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace trawl::test {
namespace {

[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// Also empties folders a test made unreadable or unwritable.
void removeTree(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // symlink_status does not follow links, so a link to a folder is removed as a link and the
  // folder it points to keeps its contents.
  if (fs::is_directory(fs::symlink_status(path, ec))) {
    // Listing a folder and unlinking its entries need the owner's read, write and execute bits.
    // Errors land in ec and are dropped, so one stubborn entry does not stop the rest.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    // Entries are collected first because removing them during the iteration would leave open what
    // the iterator still visits.
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(path, ec)) entries.push_back(entry.path());
    for (const auto& entry : entries) removeTree(entry);
  }
  fs::remove(path, ec);
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/trawl-XXXXXX";
  // mkdtemp replaces the six X in place, hence the writable string; an empty TMPDIR counts as
  // unset.
  if (!::mkdtemp(pattern.data())) fail("mkdtemp " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() { removeTree(path_); }

std::string TempDir::file(std::string_view name) const { return path_ + '/' + std::string(name); }

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
  const std::string full = file(name);
  const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("open " + full);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      fail("write " + full);
    }
    done += static_cast<std::size_t>(n);
  }
  // Some filesystems report a failed write only at close, so its result is checked as well.
  if (::close(fd) != 0) fail("close " + full);
  return full;
}

std::string TempDir::mkdir(std::string_view name) const {
  const std::string full = file(name);
  if (::mkdir(full.c_str(), 0755) != 0) fail("mkdir " + full);
  return full;
}

std::string TempDir::mkfifo(std::string_view name) const {
  const std::string full = file(name);
  if (::mkfifo(full.c_str(), 0644) != 0) fail("mkfifo " + full);
  return full;
}

std::string TempDir::symlink(std::string_view target, std::string_view name) const {
  const std::string full = file(name);
  if (::symlink(std::string(target).c_str(), full.c_str()) != 0) fail("symlink " + full);
  return full;
}

std::string readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("open " + path);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      fail("read " + path);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

pid_t startChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  // The child must not return into the test program, so it leaves through _exit, which skips exit
  // handlers and stdio flushing. An exception leaves 255. Only the low 8 bits survive: a body
  // returning 256 reads as 0.
  if (pid == 0) {
    int code = 255;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code & 0xFF);
  }
  return pid;
}

int waitChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) fail("waitpid");
  // -1 stands for a child ended by a signal, outside the 0 to 255 of a normal exit.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runInChild(const std::function<int()>& body) { return waitChild(startChild(body)); }

// The child sends one byte through ready once take succeeds, then waits on release until its write
// end closes. Each side closes the ends it does not use, since a spare write end would keep the
// other from seeing end of file.
HeldByChild::HeldByChild(const std::function<bool()>& take, const std::function<void()>& letGo) {
  int ready[2], release[2];
  if (::pipe(ready) != 0) fail("pipe");
  if (::pipe(release) != 0) fail("pipe");
  pid_ = startChild([&] {
    ::close(ready[0]);
    ::close(release[1]);
    if (!take()) return 1;
    if (::write(ready[1], "x", 1) != 1) return 2;
    char byte;
    while (::read(release[0], &byte, 1) > 0) {
    }
    if (letGo) letGo();
    return 0;
  });
  ::close(ready[1]);
  ::close(release[0]);
  release_ = release[1];
  char byte;
  // A child whose take fails exits without writing, so the read returns 0 instead of blocking.
  const bool held = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (!held) {
    // A constructor that throws gets no destructor call, so the pipe is closed and the child
    // reaped here.
    const int code = this->release();
    throw std::runtime_error("the child could not take hold (exit code " + std::to_string(code) + ")");
  }
}

HeldByChild::~HeldByChild() { release(); }

int HeldByChild::release() {
  // A second call, such as the destructor's after an explicit release, does nothing and returns
  // -1.
  if (pid_ < 0) return -1;
  ::close(release_);
  // The pipe was closed first: that end of file is what lets the child go, and waiting before it
  // would hang.
  const int code = waitChild(pid_);
  pid_ = -1;
  return code;
}

int runUnprivileged(const std::function<int()>& body) {
  return runInChild([&] {
    if (::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      // Groups go before the user, because giving up the root user also gives up the right to
      // change them. Setting the real, effective and saved ids leaves no root id to return to. A
      // caller that is not root skips this and runs the body as itself.
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
          ::setresuid(kNobody, kNobody, kNobody) != 0)
        return kCannotDropPrivileges;
    }
    return body();
  });
}

}  // namespace trawl::test
