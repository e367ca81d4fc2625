// A second program for the log's kill row: appends a record of several
// pieces to the file named first, creates the file named second once the
// first piece is on disk, and then waits in the middle of its append until
// it is killed.

#include <windows.h>

#include <string>

#include "util/appendfile.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const auto utf8 = [](const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
  };
  const std::string log = utf8(argv[1]);
  const std::wstring started = argv[2];
  int pieces = 0;
  const std::string record(4 * trawl::kAppendPiece, 'k');
  (void)trawl::AppendToFile(record + '\n', log, [&] {
    if (++pieces == 2) {
      CloseHandle(CreateFileW(started.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      Sleep(INFINITE);
    }
    return false;
  });
  return 1;
}
