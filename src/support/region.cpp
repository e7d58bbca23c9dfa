#include "support/region.h"

#include "support/big_block.h"

namespace cullsrc {

namespace {
// Per thread, set only by the RAII holders below for the time a run lasts.
thread_local Region* current_region = nullptr;
}  // namespace

Region* Region::current() { return current_region; }

void Region::make_current(Region* region) { current_region = region; }

Region::~Region() {
    if (current_region == this) current_region = nullptr;
    for (const Chunk& chunk : chunks_) free_pool_block(chunk.bytes, chunk.size);
}

bool Region::owns(const char* block) const {
    // Few chunks (they double in size), and the newest is the likeliest owner.
    for (auto chunk = chunks_.rbegin(); chunk != chunks_.rend(); ++chunk) {
        auto start = reinterpret_cast<std::uintptr_t>(chunk->bytes);
        if (reinterpret_cast<std::uintptr_t>(block) - start < chunk->size) return true;
    }
    return false;
}

void Region::grow() {
    std::size_t size = chunks_.empty() ? first_chunk : chunks_.back().size * 2;
    if (size > largest_chunk) size = largest_chunk;
    chunks_.reserve(chunks_.size() + 1);  // so that the push below cannot lose the block
    auto* bytes = static_cast<char*>(allocate_pool_block(size));
    chunks_.push_back(Chunk{bytes, size});
    next_ = bytes;
    limit_ = next_ + size;
}

RegionInUse::RegionInUse(Region& region, bool use) : previous_(current_region) {
    if (region_available && use) current_region = &region;
}

}  // namespace cullsrc
