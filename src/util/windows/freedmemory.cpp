#include "util/freedmemory.h"

#include <malloc.h>

namespace trawl {

// The C runtime's heap gives whole free regions back by itself; _heapmin
// asks it to do so now.
void giveBackFreedMemory() { (void)::_heapmin(); }

}  // namespace trawl
