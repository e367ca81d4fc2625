/*
 * Recognises draft folders by name and sweeps the stale ones from beside a target. The name only
 * selects candidates; removeDraftIfStale decides by the lock whether one goes. draftPrefix and
 * isDraftName share one infix, so that folders made are also found.
 */
#include "util/replacefile.h"

#include <algorithm>
#include <filesystem>

#include "util/paths.h"

namespace trawl {
namespace {

// True for empty text, so isDraftName checks for an empty pid itself.
bool allOf(std::string_view text, int (*test)(int)) {
  return std::all_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}
int isAsciiDigit(int c) { return c >= '0' && c <= '9'; }
int isAsciiAlnum(int c) { return isAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

constexpr std::string_view kDraftInfix = ".new-";

// "<base>.new-<pid>-XXXXXX", or "<base>.new-XXXXXX" without the pid; X is
// what mkdtemp puts there.
bool isDraftName(std::string_view name, std::string_view base) {
  constexpr std::size_t kUnique = 6;
  if (!name.starts_with(base)) return false;
  name.remove_prefix(base.size());
  if (!name.starts_with(kDraftInfix)) return false;
  name.remove_prefix(kDraftInfix.size());
  if (name.size() < kUnique || !allOf(name.substr(name.size() - kUnique), isAsciiAlnum)) return false;
  // For base "a.txt", "a.txt.new-42-Ab12Cd" has come down to "42-Ab12Cd"; cutting the last six
  // leaves "42-", then "42".
  std::string_view pid = name.substr(0, name.size() - kUnique);
  if (pid.empty()) return true;
  if (pid.back() != '-') return false;
  pid.remove_suffix(1);
  return !pid.empty() && allOf(pid, isAsciiDigit);
}

}  // namespace

std::string draftPrefix(const std::string& target) { return target + std::string(kDraftInfix); }

void removeStaleDrafts(const std::string& target) {
  const std::string folder = folderOf(target);
  const std::string_view base = nameOf(target);
  std::error_code error;
  // An error ends the sweep quietly, leaving the remaining drafts for a later call.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (isDraftName(name, base)) removeDraftIfStale(fullPath(folder, name));
  }
}

}  // namespace trawl
