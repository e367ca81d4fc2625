#pragma once
// Handing freed memory back to the system.

namespace trawl {

// Gives the pages of freed heap memory back to the system where the
// allocator keeps them otherwise, for a caller that has just freed a large
// block among small ones that live on: the heap would keep the hole and grow
// past it. Costs a walk over the free blocks; not for a hot path.
void giveBackFreedMemory();

}  // namespace trawl
