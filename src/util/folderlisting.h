#pragma once
// What the folder list and the file list show of a folder. Hidden (dot)
// names are left out, and names are sorted ignoring letter case. Names are
// the file system's bytes, so one that is not valid UTF-8 is still listed
// and can still be opened.

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace trawl {

// The regular files (and links to them) whose names match *.txt in any
// letter case.
std::vector<std::string> listTextFiles(const std::string& folder, std::error_code* error = nullptr);

// The subfolders (and links to folders).
std::vector<std::string> listSubfolders(const std::string& folder, std::error_code* error = nullptr);

// True when `name` matches *.txt, ignoring letter case.
bool isTextFileName(std::string_view name);

}  // namespace trawl
