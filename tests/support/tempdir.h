#pragma once
// Fixtures in a temporary folder, and forked children for checks that need
// another user or a process limit. Helpers throw std::system_error when the
// system refuses, so a broken fixture fails the test with the reason.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace trawl::test {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
// the object goes. Every method takes a name relative to the folder and
// returns the full path.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;  // the full path; nothing is made

  std::string write(std::string_view name, std::string_view bytes) const;  // creates or replaces
  std::string mkdir(std::string_view name) const;
  std::string mkfifo(std::string_view name) const;
  std::string symlink(std::string_view target, std::string_view name) const;  // target as given

 private:
  std::string path_;
};

// The whole content of a file, as bytes.
std::string readFile(const std::string& path);

// Forks; the child runs `body` and exits with what it returns (0-255) without
// running any destructor of the parent's objects. Returns the child's pid.
pid_t startChild(const std::function<int()>& body);
// The exit code of a child of startChild, or -1 when it did not exit normally.
int waitChild(pid_t pid);
int runInChild(const std::function<int()>& body);

// A child process that holds something, such as a lock, for as long as the
// object lives. The constructor returns once `take` has succeeded in the
// child, and throws when it failed; release() has the child run `letGo` and
// end, and gives its exit code (0: it held and let go), as the destructor
// does unasked.
class HeldByChild {
 public:
  explicit HeldByChild(const std::function<bool()>& take, const std::function<void()>& letGo = {});
  ~HeldByChild();
  HeldByChild(const HeldByChild&) = delete;
  HeldByChild& operator=(const HeldByChild&) = delete;

  int release();

 private:
  pid_t pid_ = -1;
  int release_ = -1;  // the write end the child waits on
};

// Like runInChild, but a child of root first becomes user and group nobody
// (65534), so that file permissions apply to it. Returns
// kCannotDropPrivileges when the system does not allow that; the folders on
// the way to the files must be open to others.
constexpr int kCannotDropPrivileges = 125;
int runUnprivileged(const std::function<int()>& body);

}  // namespace trawl::test
