#pragma once
// What the file list shows for a folder: the regular files (and links to
// them) whose names match *.txt in any letter case, hidden (dot) names left
// out, sorted by name ignoring case. Names are the file system's bytes, so a
// name that is not valid UTF-8 is still listed and can still be opened.

#include <string>
#include <system_error>
#include <vector>

namespace trawl {

std::vector<std::string> listTextFiles(const std::string& folder, std::error_code* error = nullptr);

// True when `name` matches *.txt, ignoring letter case.
bool isTextFileName(const std::string& name);

}  // namespace trawl
