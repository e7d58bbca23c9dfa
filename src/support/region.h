#pragma once
// Where the heap blocks of Strings come from while a run parses: a region of large chunks
// that hands out blocks by a pointer bump, reuses the blocks given back during the run by
// size, and is dropped whole when the run is over, so that the hundreds of thousands of
// lines and names of a large input cost neither a heap call each nor the heap's per-block
// overhead, and their teardown frees nothing one by one.
//
// A run makes a Region the current one of its thread for as long as anything it allocates
// may live (RegionInUse), and lets Strings take blocks from it only while it parses
// (RegionOpen): what a report format copies afterwards comes from the heap and may outlive
// the run. A String gives a block back to the region that owns it, whatever the phase.
//
// The sanitizer build has no region: every block is a heap block that AddressSanitizer
// checks one by one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace cullsrc {

#if defined(CULLSRC_NO_REGION)
inline constexpr bool region_available = false;
#else
inline constexpr bool region_available = true;
#endif

class Region {
public:
    Region() = default;
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
    ~Region();

    // The region in use on this thread, or none.
    static Region* current();

    // A block of `size` bytes (a multiple of 16) while the region is open; none otherwise,
    // and the caller takes a heap block.
    char* allocate(std::size_t size) {
        if (!open_ || size > largest_block) return nullptr;
        std::size_t size_class = size / 16;
        if (Free* reused = free_[size_class]) {
            free_[size_class] = reused->next;
            return reinterpret_cast<char*>(reused);
        }
        if (size > static_cast<std::size_t>(limit_ - next_)) grow();
        char* block = next_;
        next_ += size;
        served_ += size;
        return block;
    }
    // Takes back a block of `size` bytes if it is one of this region's; false if not.
    bool release(char* block, std::size_t size) {
        if (!owns(block)) return false;
        if (dropping_) return true;
        Free* freed = reinterpret_cast<Free*>(block);
        freed->next = free_[size / 16];
        free_[size / 16] = freed;
        return true;
    }
    // Once the run is over, what is given back stays where it is until the region goes: the
    // teardown of a large tree then writes into none of its blocks.
    void drop_released() { dropping_ = true; }
    // Bytes handed out by pointer bumps so far (reused blocks not counted).
    std::size_t served() const { return served_; }

private:
    friend class RegionInUse;
    friend class RegionOpen;
    friend class RegionOnThread;

    struct Free {
        Free* next;
    };
    struct Chunk {
        char* bytes;
        std::size_t size;
    };
    static constexpr std::size_t largest_block = 4096;
    static constexpr std::size_t first_chunk = std::size_t{1} << 20;
    static constexpr std::size_t largest_chunk = std::size_t{64} << 20;

    bool owns(const char* block) const;
    void grow();

    static void make_current(Region* region);

    std::vector<Chunk> chunks_;
    char* next_ = nullptr;
    char* limit_ = nullptr;
    Free* free_[largest_block / 16 + 1] = {};
    std::size_t served_ = 0;
    bool open_ = false;
    bool dropping_ = false;
};

// Makes a region the current one of this thread while it lives; with `use` false (or in the
// sanitizer build) there is none, and every block comes from the heap.
class RegionInUse {
public:
    explicit RegionInUse(Region& region, bool use = true);
    RegionInUse(const RegionInUse&) = delete;
    RegionInUse& operator=(const RegionInUse&) = delete;
    ~RegionInUse() { Region::make_current(previous_); }

private:
    Region* previous_;
};

// Lets Strings take blocks from the current region while it lives, if there is one.
class RegionOpen {
public:
    RegionOpen() : region_(Region::current()) {
        if (region_ != nullptr) {
            was_open_ = region_->open_;
            region_->open_ = true;
        }
    }
    RegionOpen(const RegionOpen&) = delete;
    RegionOpen& operator=(const RegionOpen&) = delete;
    ~RegionOpen() {
        if (region_ != nullptr) region_->open_ = was_open_;
    }

private:
    Region* region_;
    bool was_open_ = false;
};

// Carries a thread's current region over to another thread that continues its work (the
// fresh stack segments of deep input), for as long as it lives on that thread.
class RegionOnThread {
public:
    explicit RegionOnThread(Region* region) : previous_(Region::current()) {
        Region::make_current(region);
    }
    RegionOnThread(const RegionOnThread&) = delete;
    RegionOnThread& operator=(const RegionOnThread&) = delete;
    ~RegionOnThread() { Region::make_current(previous_); }

private:
    Region* previous_;
};

}  // namespace cullsrc
