#pragma once
// What a reading knows for certain of the macros that a conditional tests. A macro that every
// build defines where the condition stands (#define WITH_TRACE 0, outside every conditional a
// build may skip: it even overrides a -D of the command line), or that every build leaves
// undefined there (#undef), decides the conditional as the compiler decides it. Any other
// name is unknown: the command line may define it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "support/name_index.h"

namespace cullsrc {

class MacroValues {
public:
    // A directive's text after the '#' (a #define or #undef is taken), and whether every
    // build that reads the file reads it there.
    void read_directive(std::string_view text, bool certain);
    // Text the reading does not see may have defined anything (a header not found).
    void forget_all() {
        known_.clear();
        outer_ = nullptr;
    }
    // What these values do not say, `outer` does: the macros where a header is included,
    // which must outlive these.
    void fall_back_to(const MacroValues* outer) { outer_ = outer; }
    // The value of an #if or #elif condition, when every build gives it the same.
    std::optional<std::int64_t> evaluate(std::string_view condition) const;
    // Whether the macro is defined, when every build agrees.
    std::optional<bool> defined(std::string_view name) const;

private:
    class Evaluation;
    struct Known {
        bool defined;
        std::optional<std::int64_t> value;  // a body that is one integer constant
        bool unknown = false;  // whatever `outer_` says: a build may have changed it
    };
    // What is known of the name, or null.
    const Known* lookup(std::string_view name) const;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return hash_name(name); }
    };
    std::unordered_map<std::string, Known, Hash, std::equal_to<>> known_;
    const MacroValues* outer_ = nullptr;
};

// The integer constant that `text` spells alone (`0`, `0x10u`, `(1)`), if it does.
std::optional<std::int64_t> integer_constant(std::string_view text);

}  // namespace cullsrc
