#pragma once
#include <string>
#include <system_error>

namespace trawl {

// Folder path, then "/" unless the folder already ends in one (the root),
// then the listed name.
std::string fullPath(const std::string& folder, const std::string& name);

// Where the log lives: trawlmrk.log in $XDG_STATE_HOME/Marlowfen, by default
// ~/.local/state/Marlowfen. The folder is not created here. Empty only when
// the user has no home folder at all.
std::string defaultLogPath();

// Creates the folder that holds `filePath` and its parents when missing.
// Returns why that failed, or nothing.
std::error_code ensureParentFolder(const std::string& filePath);

}  // namespace trawl
