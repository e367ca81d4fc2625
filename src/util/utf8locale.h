#pragma once
#include <string>

namespace trawl {

// Qt needs a UTF-8 character type; started in any other (LANG unset, "C",
// or a locale that is not installed) it switches by itself but first warns on
// stderr, ahead of the program's own lines. Called before Qt starts, this
// makes the environment name a UTF-8 LC_CTYPE instead: the environment's
// language in UTF-8 when installed, else C.UTF-8. Every other category keeps
// what the environment gave it, one that is not installed being "C" as it
// was. Nothing changes when the environment is already UTF-8 and installed.
// Returns the LC_CTYPE chosen, empty when nothing changed. Leaves the
// process's own locale at "C", as a program starts.
std::string chooseUtf8CharacterType();

}  // namespace trawl
