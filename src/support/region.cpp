#include "support/region.h"

namespace cullsrc {

namespace {
// Per thread, set only by the RAII holders below for the time a run lasts.
thread_local Region* current_region = nullptr;
}  // namespace

Region* Region::current() { return current_region; }

void Region::make_current(Region* region) { current_region = region; }

Region::~Region() {
    if (current_region == this) current_region = nullptr;
}

bool Region::owns(const char* block) const {
    // Few chunks (they double in size), and the newest is the likeliest owner.
    for (auto chunk = chunks_.rbegin(); chunk != chunks_.rend(); ++chunk) {
        auto start = reinterpret_cast<std::uintptr_t>(chunk->bytes.get());
        if (reinterpret_cast<std::uintptr_t>(block) - start < chunk->size) return true;
    }
    return false;
}

void Region::grow() {
    std::size_t size = chunks_.empty() ? first_chunk : chunks_.back().size * 2;
    if (size > largest_chunk) size = largest_chunk;
    chunks_.push_back(Chunk{std::unique_ptr<char[]>(new char[size]), size});
    next_ = chunks_.back().bytes.get();
    limit_ = next_ + size;
}

RegionInUse::RegionInUse(Region& region, bool use) : previous_(current_region) {
    if (region_available && use) current_region = &region;
}

}  // namespace cullsrc
