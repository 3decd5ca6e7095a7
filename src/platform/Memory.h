#pragma once

#include <cstddef>

namespace Memory {

// Asks the system to back a large block with large pages where it can. Filling
// a fresh block of tens of megabytes otherwise traps once per small page, which
// on some virtual machines costs more than the work that fills it. Advisory:
// nothing changes where the system offers no such hint.
void preferLargePages(const void* data, std::size_t size);

}  // namespace Memory
