#pragma once
// A set of names that turns most other words away by their first byte and their length before
// any hashing: sets of macro names are small beside the words of the code looked up in them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace cullsrc {

class NameSet {
public:
    // True when the name was not in the set yet.
    bool insert(std::string_view name) {
        if (contains(name)) return false;
        names_.emplace(name);
        if (!name.empty()) {
            auto first = static_cast<unsigned char>(name.front());
            first_bytes_[first >> 6] |= std::uint64_t{1} << (first & 63);
        }
        lengths_ |= std::uint64_t{1} << length_bit(name);
        return true;
    }
    bool contains(std::string_view word) const {
        if (!(lengths_ >> length_bit(word) & 1)) return false;
        if (!word.empty()) {
            auto first = static_cast<unsigned char>(word.front());
            if (!(first_bytes_[first >> 6] >> (first & 63) & 1)) return false;
        }
        return names_.find(word) != names_.end();
    }
    bool empty() const { return names_.empty(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    static unsigned length_bit(std::string_view name) {
        return static_cast<unsigned>(std::min<std::size_t>(name.size(), 63));
    }

    std::uint64_t first_bytes_[4] = {};
    std::uint64_t lengths_ = 0;
    std::unordered_set<std::string, Hash, std::equal_to<>> names_;
};

}  // namespace cullsrc
