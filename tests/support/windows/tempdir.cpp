/*
 * Gives tests a throwaway folder on Windows, and files, folders and links inside it, through the
 * Win32 API. Paths are kept and returned as UTF-8 strings and become UTF-16 just for the system
 * calls. The constructor creates a randomly named folder whose path the other methods build on,
 * and the destructor deletes the whole tree. Failed creations and writes throw std::system_error
 * with the thread's last Win32 error code.
 */
#include "support/tempdir.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace trawl::test {
namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

std::wstring wide(std::string_view utf8) {
  // The first call only measures. The length is passed explicitly, so neither the input nor the
  // count includes a terminator: the two bytes of "é" give n = 1. Empty input gives 0 and so an
  // empty string.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string utf8(std::wstring_view text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Also clears the attributes (read-only, hidden, system) a test gave.
void removeTree(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  std::error_code ec;
  // symlink_status looks at the link itself, so a link to a folder is removed as a link and the
  // target's contents stay.
  if (fs::is_directory(fs::symlink_status(path, ec))) {
    // The paths are collected first so that nothing is deleted from a folder while it is being
    // iterated.
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(path, ec)) entries.push_back(entry.path());
    for (const auto& entry : entries) removeTree(entry);
  }
  fs::remove(path, ec);
}

}  // namespace

TempDir::TempDir() {
  wchar_t base[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, base);
  if (n == 0) fail("GetTempPath");
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // n excludes the terminator, and the path ends in a backslash, so the name is appended
    // directly.
    const std::wstring folder = std::wstring(base, n) + L"trawl-" + std::to_wstring(random());
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
      path_ = utf8(folder);
      return;
    }
    // Just a taken name is worth another random number; any other error ends the loop and is
    // reported below.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  fail("CreateDirectory in the temporary folder");
}

TempDir::~TempDir() { removeTree(std::filesystem::path(wide(path_))); }

// Names are written with '/' on every platform; a Windows path has '\\'.
std::string TempDir::file(std::string_view name) const {
  std::string path = path_ + '\\' + std::string(name);
  // Starts after path_, so the base stays as it is and "a/b.txt" ends in "\a\b.txt".
  std::replace(path.begin() + static_cast<std::ptrdiff_t>(path_.size()), path.end(), '/', '\\');
  return path;
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
  const std::string full = file(name);
  // CREATE_ALWAYS empties a file that already exists.
  const HANDLE h = CreateFileW(wide(full).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) fail("open " + full);
  for (std::size_t done = 0; done < bytes.size();) {
    DWORD written = 0;
    // A successful write of no bytes counts as failure too, since done would never advance.
    if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) || written == 0) {
      CloseHandle(h);
      fail("write " + full);
    }
    done += written;
  }
  CloseHandle(h);
  return full;
}

std::string TempDir::mkdir(std::string_view name) const {
  const std::string full = file(name);
  // An existing folder is an error, and so is a missing parent.
  if (!CreateDirectoryW(wide(full).c_str(), nullptr)) fail("mkdir " + full);
  return full;
}

std::string TempDir::mkfifo(std::string_view name) const {
  throw std::runtime_error("no FIFO in a Windows folder: " + file(name));
}

std::string TempDir::symlink(std::string_view target, std::string_view name) const {
  const std::string full = file(name);
  const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
                      (GetFileAttributesW(wide(target).c_str()) & FILE_ATTRIBUTE_DIRECTORY ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  if (!CreateSymbolicLinkW(wide(full).c_str(), wide(target).c_str(), flags)) fail("symlink " + full);
  return full;
}

// Bytes come back untranslated, so "\r\n" stays two characters.
std::string readFile(const std::string& path) {
  const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) fail("open " + path);
  std::string out;
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
  CloseHandle(h);
  return out;
}

// Windows makes no child by forking: the rows that need one have twins of
// their own that start a second program.
int runInChild(const std::function<int()>&) { throw std::runtime_error("no fork on Windows"); }
// The callback is not run; the caller learns this from the returned value, not an exception.
int runUnprivileged(const std::function<int()>&) { return kCannotDropPrivileges; }

}  // namespace trawl::test
