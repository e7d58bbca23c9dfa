#pragma once
// An index from names to the objects that bear them, where the first object of a name wins:
// open addressing over one power-of-two array of (hash, object) slots, kept at most half
// full. A lookup in a large tree is then one probe run in one array and a name comparison
// only where the full hashes agree, instead of the bucket, node and key that a node-based
// map visits at three places in memory.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace cullsrc {

// Names are short identifiers: eight bytes at a time through a multiply-rotate step.
inline std::uint64_t hash_name(std::string_view name) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = name.size() * multiplier;
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        hash = ((hash ^ word) * multiplier);
        hash ^= hash >> 29;
    }
    if (i < name.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, name.data() + i, name.size() - i);
        hash = ((hash ^ word) * multiplier);
    }
    hash ^= hash >> 32;
    hash *= multiplier;
    return hash ^ (hash >> 29);
}

// NameOf(const T*) gives the name an object bears.
template <class T, class NameOf>
class NameIndex {
public:
    void clear() {
        slots_.clear();
        count_ = 0;
    }
    // Room for `count` objects without growing.
    void reserve(std::size_t count) {
        std::size_t wanted = 16;
        while (wanted < 2 * count) wanted *= 2;
        if (wanted > slots_.size()) rehash(wanted);
    }
    // Adds the object unless one of its name is there already; returns the object that the
    // name finds from now on.
    T* insert(T* item) {
        if (2 * (count_ + 1) > slots_.size()) rehash(slots_.empty() ? 16 : 2 * slots_.size());
        std::string_view name = NameOf{}(item);
        std::uint64_t hash = hash_name(name);
        Slot* slot = probe(name, hash);
        if (slot->item != nullptr) return slot->item;
        *slot = Slot{hash, item};
        ++count_;
        return item;
    }
    T* find(std::string_view name) const {
        if (slots_.empty()) return nullptr;
        return probe(name, hash_name(name))->item;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        T* item = nullptr;
    };

    // The slot that holds the name, or the empty slot where it would go.
    Slot* probe(std::string_view name, std::uint64_t hash) const {
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.item == nullptr || (slot.hash == hash && NameOf{}(slot.item) == name)) {
                return const_cast<Slot*>(&slot);
            }
        }
    }
    void rehash(std::size_t size) {
        std::vector<Slot> old(size);
        old.swap(slots_);
        std::size_t mask = size - 1;
        for (const Slot& slot : old) {
            if (slot.item == nullptr) continue;
            std::size_t i = static_cast<std::size_t>(slot.hash) & mask;
            while (slots_[i].item != nullptr) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace cullsrc
