#pragma once
// Things other than a regular file, made where a test expects a file, for
// code that must leave them alone.

#include <string>
#include <string_view>

#include "util/ownedfd.h"

namespace trawl::test {

enum class NodeKind {
  Folder,
  Fifo,
  Socket,
  NullDevice,  // a character device with the numbers of /dev/null
  ZeroDevice,  // ... and of /dev/zero: reading it never ends
};

const char* nameOf(NodeKind kind);
bool isDevice(NodeKind kind);

// Makes one at `path`. Devices are nodes of their own in the test's folder,
// never the system's; making them needs root. Throws std::system_error when
// the system refuses.
void makeNode(const std::string& path, NodeKind kind);

// Opens the FIFO at `path` for writing, without waiting for a reader, and
// writes `bytes` into it, which it holds for as long as the handle is open.
OwnedFd openFifoWithData(const std::string& path, std::string_view bytes);

// Whether device nodes can be made in `folder` (root, allowed to mknod).
bool canMakeDevices(const std::string& folder);

// What lstat and readlink say of `path` (kind, permissions, inode, device
// numbers, size, link text), to compare before and after.
std::string describeNode(const std::string& path);

}  // namespace trawl::test
