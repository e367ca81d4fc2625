/*
 * Makes folders, FIFOs, sockets and device nodes through the Linux system calls, and describes
 * what stands at a path. A test can call makeNode, take describeNode's text, run the code under
 * test and compare with a second text. Device nodes need a privilege that canMakeDevices probes
 * for first. Failures to make or fill a node are thrown with errno, while describeNode puts a
 * failure into its text.
 */
#include "support/nodes.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <system_error>

namespace trawl::test {
namespace {

[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// Major number 1 is the Linux memory devices, where minor 3 is /dev/null and 5 is /dev/zero. The
// umask still trims the permissions.
int makeDevice(const std::string& path, unsigned minor) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor));
}

}  // namespace

const char* nameOf(NodeKind kind) {
  switch (kind) {
    case NodeKind::Folder:
      return "a folder";
    case NodeKind::Fifo:
      return "a FIFO";
    case NodeKind::Socket:
      return "a socket";
    case NodeKind::NullDevice:
    case NodeKind::ZeroDevice:
      return "a character device";
  }
  return "?";
}

bool isDevice(NodeKind kind) { return kind == NodeKind::NullDevice || kind == NodeKind::ZeroDevice; }

void makeNode(const std::string& path, NodeKind kind) {
  // Stays -1 on the paths that break out before a node is made, so the check after the switch
  // catches them too.
  int made = -1;
  switch (kind) {
    case NodeKind::Folder:
      made = ::mkdir(path.c_str(), 0755);
      break;
    case NodeKind::Fifo:
      made = ::mkfifo(path.c_str(), 0644);
      break;
    case NodeKind::Socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // The address must also hold the closing null: with Linux's 108 bytes, a path of 107 fits
      // and one of 108 does not. No system call has failed here, so errno is set by hand for fail
      // to report.
      if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        break;
      }
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) break;
      // Binding is what creates the socket's node in the file system; nothing ever listens on it.
      made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
      ::close(fd);  // the socket's name stays
      break;
    }
    case NodeKind::NullDevice:
      made = makeDevice(path, 3);
      break;
    case NodeKind::ZeroDevice:
      made = makeDevice(path, 5);
      break;
  }
  if (made != 0) fail(std::string("make ") + nameOf(kind) + " at " + path);
}

OwnedFd openFifoWithData(const std::string& path, std::string_view bytes) {
  // Opening for both reading and writing makes this handle a reader as well. With O_WRONLY and
  // O_NONBLOCK the open would fail with ENXIO while nobody reads.
  OwnedFd fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  // More bytes than the pipe has room for give a short or refused write, which throws instead of
  // blocking the test.
  if (!fd || ::write(fd.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    fail("write into the FIFO " + path);
  return fd;
}

bool canMakeDevices(const std::string& folder) {
  const std::string probe = folder + "/device-probe";
  // Any refusal gives false, including a probe name that already exists.
  if (makeDevice(probe, 3) != 0) return false;
  ::unlink(probe.c_str());
  return true;
}

std::string describeNode(const std::string& path) {
  struct stat st;
  // lstat describes a symbolic link itself, so a link swapped for its target shows up as a
  // difference.
  if (::lstat(path.c_str(), &st) != 0) return std::string("nothing (") + std::strerror(errno) + ")";
  std::ostringstream out;
  // The mode holds the kind as well as the permissions: a FIFO with 0644 prints as 10644.
  out << "mode " << std::oct << st.st_mode << std::dec << ", inode " << st.st_ino << ", device " << major(st.st_rdev)
      << ',' << minor(st.st_rdev) << ", size " << st.st_size;
  if (S_ISLNK(st.st_mode)) {
    std::string to(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    // readlink adds no closing null, so its count sets the length; a failure leaves the text
    // empty.
    to.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    out << ", link to " << to;
  }
  return out.str();
}

}  // namespace trawl::test
