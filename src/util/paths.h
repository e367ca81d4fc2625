#pragma once
#include <string>
#include <string_view>
#include <system_error>

namespace trawl {

// Folder path, then "/" unless the folder already ends in one (the root),
// then the listed name.
std::string fullPath(const std::string& folder, const std::string& name);

// The folder that holds what `path` names: "." for a bare name, "/" for a
// name in the root.
std::string folderOf(const std::string& path);

// What `path` names within its folder: everything after the last "/".
std::string_view nameOf(std::string_view path);

// The folder that an XDG base-directory variable names, such as
// XDG_CONFIG_HOME. An unset, empty or relative value is ignored, as the
// base-directory rules say, for `fallback` under the home folder. Empty only
// when the user has no home folder at all.
std::string xdgFolder(const char* variable, const char* fallback);

// Where the log lives: trawlmrk.log in $XDG_STATE_HOME/Marlowfen, by default
// ~/.local/state/Marlowfen. The folder is not created here. Empty only when
// the user has no home folder at all.
std::string defaultLogPath();

// Creates the folder that holds `filePath` and its parents when missing.
// Returns why that failed, or nothing.
std::error_code ensureParentFolder(const std::string& filePath);

}  // namespace trawl
