#include "util/utf8locale.h"

namespace trawl {

// Qt on Windows takes text from the system in UTF-16 and the manifest makes
// the program's code page UTF-8: there is no character type to choose.
std::string chooseUtf8CharacterType() { return {}; }

}  // namespace trawl
