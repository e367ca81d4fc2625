/*
 * Gives the Windows side of the node helpers, where a folder is the one kind that can be made.
 * makeNode and openFifoWithData throw for what Windows folders cannot hold, and canMakeDevices
 * answers false so that a test can ask first. Paths come in as UTF-8 and are converted to UTF-16
 * for the wide system calls.
 */
#include "support/nodes.h"

#include <windows.h>

#include <sstream>
#include <stdexcept>
#include <system_error>

namespace trawl::test {

const char* nameOf(NodeKind kind) {
  switch (kind) {
    case NodeKind::Folder: return "a folder";
    case NodeKind::Fifo: return "a FIFO";
    case NodeKind::Socket: return "a socket";
    case NodeKind::NullDevice:
    case NodeKind::ZeroDevice: return "a character device";
  }
  return "?";
}

bool isDevice(NodeKind kind) { return kind == NodeKind::NullDevice || kind == NodeKind::ZeroDevice; }

// A Windows folder holds files and folders only; devices (NUL) are names of
// the system's own, which the Windows rows use as they are.
void makeNode(const std::string& path, NodeKind kind) {
  if (kind != NodeKind::Folder) throw std::runtime_error(std::string("no ") + nameOf(kind) + " in a Windows folder");
  // The copied bytes serve only as a buffer; the conversion below resizes and overwrites it.
  std::wstring name(path.begin(), path.end());
  // A first call without a buffer returns the length needed. As the size is passed, no closing
  // null is counted: "é" is two bytes in and one unit out.
  const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  name.resize(static_cast<std::size_t>(n));
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), name.data(), n);
  if (!CreateDirectoryW(name.c_str(), nullptr))
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "mkdir " + path);
}

OwnedFd openFifoWithData(const std::string& path, std::string_view) {
  throw std::runtime_error("no FIFO in a Windows folder: " + path);
}

bool canMakeDevices(const std::string&) { return false; }

std::string describeNode(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring name(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), name.data(), n);
  std::ostringstream out;
  // Any failure reads as "missing", whatever its reason.
  if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return "missing";
  // The write time is part of the text, so a rewrite that keeps the size can still show.
  out << "attributes " << data.dwFileAttributes << " size " << data.nFileSizeLow << " written "
      << data.ftLastWriteTime.dwLowDateTime;
  return out.str();
}

}  // namespace trawl::test
