#pragma once
// The blocks that pools of a run grow by (the String region's chunks, the tree arena's blocks,
// a long list's node chunks). Those of more than half a huge page come straight from the
// system, rounded up to whole huge pages and asking for transparent huge pages: a run of a
// large input touches hundreds of megabytes once, and one page fault per 2 MiB instead of one
// per 4 KiB saves a large part of its time (and of its TLB misses). Smaller ones, and all of
// them in the sanitizer build, are heap blocks that AddressSanitizer checks.
//
// Whether a block is big depends on its size alone, so its owner frees it with the size it
// asked for and needs to remember nothing else.

#include <cstddef>

namespace cullsrc {

inline constexpr std::size_t huge_page = std::size_t{2} << 20;

// At least `size` bytes, aligned for any object; throws std::bad_alloc when there is no
// memory, as the heap does.
void* allocate_pool_block(std::size_t size);
void free_pool_block(void* block, std::size_t size);

}  // namespace cullsrc
