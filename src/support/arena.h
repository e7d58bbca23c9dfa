#pragma once
// One region for the many small objects of a scope tree (scopes, variables, list nodes): a
// bump allocator over blocks that double in size, released all at once. It spares each
// object the heap's per-block overhead and the tree's teardown a free per object.

#include <cstddef>
#include <new>

#include "support/big_block.h"

namespace cullsrc {

class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() {
        while (block_ != nullptr) {
            Block* older = block_->older;
            free_pool_block(block_, sizeof(Block) + block_->size);
            block_ = older;
        }
    }

    // Room for `bytes`, aligned for any of the tree's objects. Objects placed here are
    // destroyed by their owners; their memory goes with the arena.
    void* allocate(std::size_t bytes) {
        bytes = (bytes + alignment - 1) & ~(alignment - 1);
        if (block_ == nullptr || block_->size - used_ < bytes) grow(bytes);
        void* place = reinterpret_cast<std::byte*>(block_ + 1) + used_;
        used_ += bytes;
        return place;
    }

private:
    static constexpr std::size_t alignment = alignof(std::max_align_t);
    // Sizes of whole blocks, header included: powers of two, so that the large ones fill whole
    // huge pages.
    static constexpr std::size_t first_block = 1024;
    static constexpr std::size_t largest_block = std::size_t{32} << 20;

    struct alignas(alignment) Block {
        Block* older;
        std::size_t size;
    };

    void grow(std::size_t bytes) {
        std::size_t whole = block_ == nullptr ? first_block : (sizeof(Block) + block_->size) * 2;
        if (whole > largest_block) whole = largest_block;
        if (whole - sizeof(Block) < bytes) whole = sizeof(Block) + bytes;
        void* memory = allocate_pool_block(whole);
        block_ = new (memory) Block{block_, whole - sizeof(Block)};
        used_ = 0;
    }

    Block* block_ = nullptr;
    std::size_t used_ = 0;
};

}  // namespace cullsrc
