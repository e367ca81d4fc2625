#include "util/filenames.h"

#include "util/detachedthread.h"
#include "util/freedmemory.h"

namespace trawl {

std::shared_ptr<const FileNames> shareFileNames(FileNames names) {
  // Big blocks freed by a thread of their own stay in its malloc arena
  // unless handed back; a folder of a million names is 20 MB of them.
  constexpr std::size_t kBig = std::size_t{1} << 20;
  return std::shared_ptr<const FileNames>(new FileNames(std::move(names)), [](const FileNames* names) {
    if (names->footprint() < kBig) {
      delete names;
      return;
    }
    const auto letGo = [names] {
      delete names;
      giveBackFreedMemory();
    };
    if (startDetachedThread(letGo)) letGo();
  });
}

}  // namespace trawl
