#include "support/big_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "support/region.h"

namespace cullsrc {

namespace {

bool is_big(std::size_t size) { return region_available && size > huge_page / 2; }

std::size_t whole_huge_pages(std::size_t size) { return (size + huge_page - 1) & ~(huge_page - 1); }

// Maps one huge page more than asked and trims both ends, so that the block starts on a huge
// page boundary, where the kernel can back it with huge pages.
void* map_huge(std::size_t size) {
    std::size_t mapped = size + huge_page;
    void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) throw std::bad_alloc();
    auto start = reinterpret_cast<std::uintptr_t>(area);
    std::uintptr_t aligned = (start + huge_page - 1) & ~(huge_page - 1);
    if (aligned > start) munmap(area, aligned - start);
    std::size_t tail = mapped - (aligned - start) - size;
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
    // Advice only: where the system keeps huge pages off, the block works with small ones.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

void* allocate_pool_block(std::size_t size) {
    if (!is_big(size)) return ::operator new(size);
    return map_huge(whole_huge_pages(size));
}

void free_pool_block(void* block, std::size_t size) {
    if (block == nullptr) return;
    if (!is_big(size)) {
        ::operator delete(block);
        return;
    }
    munmap(block, whole_huge_pages(size));
}

}  // namespace cullsrc
