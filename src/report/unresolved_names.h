#pragma once
// The names that reachable code uses and no declaration matches, each once: how often the
// marking met it and where it first appears in the code. Machine-read formats list these
// instead of one warning per use, so that the findings are not lost among them.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lexer/position.h"

namespace cullsrc {

class StringList;

struct UnresolvedName {
    std::string kind;  // "function" or "variable", as the first use read it
    std::string name;
    std::int64_t uses = 0;
    Position first;  // unset until located, and when the name is nowhere in the code
};

class UnresolvedNames {
public:
    void add(std::string_view kind, std::string_view name);
    // Finds where each name first appears as a word of code in `lines`; then orders the
    // names by that place.
    void locate(const StringList& lines);
    const std::vector<UnresolvedName>& names() const { return names_; }
    bool empty() const { return names_.empty(); }

private:
    std::vector<UnresolvedName> names_;
    std::unordered_map<std::string, std::size_t> index_;
};

// "'printf' is not declared in this file (7 uses)".
std::string not_declared_text(const UnresolvedName& name);

}  // namespace cullsrc
