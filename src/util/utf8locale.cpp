#include "util/utf8locale.h"

#include <langinfo.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace trawl {
namespace {

struct Category {
  int id;
  const char* variable;
};

constexpr std::array<Category, 12> categories = {{
    {LC_CTYPE, "LC_CTYPE"}, {LC_NUMERIC, "LC_NUMERIC"}, {LC_TIME, "LC_TIME"},
    {LC_COLLATE, "LC_COLLATE"}, {LC_MONETARY, "LC_MONETARY"}, {LC_MESSAGES, "LC_MESSAGES"},
    {LC_PAPER, "LC_PAPER"}, {LC_NAME, "LC_NAME"}, {LC_ADDRESS, "LC_ADDRESS"},
    {LC_TELEPHONE, "LC_TELEPHONE"}, {LC_MEASUREMENT, "LC_MEASUREMENT"},
    {LC_IDENTIFICATION, "LC_IDENTIFICATION"},
}};

bool isUtf8(const char* codeset) {
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
}

// What the environment names for a category, as setlocale(cat, "") reads it.
std::string named(const Category& c) {
  for (const char* v : {"LC_ALL", c.variable, "LANG"})
    if (const char* value = std::getenv(v); value && *value) return value;
  return "C";
}

}  // namespace

std::string chooseUtf8CharacterType() {
  std::string chosen;
  if (!(std::setlocale(LC_ALL, "") && isUtf8(nl_langinfo(CODESET)))) {
    // The same language in UTF-8 ("de_DE" of "de_DE.ISO-8859-1@euro"), else C.UTF-8.
    std::string language = named(categories[0]);
    language = language.substr(0, language.find_first_of(".@"));
    std::vector<std::string> candidates;
    if (language != "C" && language != "POSIX") candidates.push_back(language + ".UTF-8");
    candidates.emplace_back("C.UTF-8");
    for (const std::string& candidate : candidates)
      if (std::setlocale(LC_CTYPE, candidate.c_str())) {
        chosen = candidate;
        break;
      }
  }
  if (!chosen.empty()) {
    // LC_ALL would hide LC_CTYPE, so each category gets its own variable; one
    // whose locale is not installed gets "C", which it had anyway.
    const bool all = std::getenv("LC_ALL") && *std::getenv("LC_ALL");
    for (const Category& c : categories) {
      if (c.id == LC_CTYPE) continue;
      const std::string value = named(c);
      const bool installed = std::setlocale(c.id, value.c_str()) != nullptr;
      if (all || !installed) ::setenv(c.variable, installed ? value.c_str() : "C", 1);
    }
    ::unsetenv("LC_ALL");
    ::setenv("LC_CTYPE", chosen.c_str(), 1);
  }
  std::setlocale(LC_ALL, "C");
  return chosen;
}

}  // namespace trawl
