#pragma once

#include <cstddef>
#include <cstdint>

namespace cullsrc {

class Scope;

// One function of a program's call tree, in the order of a walk from the mains: `depth` 0
// for a main, one more than its caller's otherwise.
struct TreeNode {
    std::size_t file;  // its file among the program's, and so its page
    const Scope* function;
    std::int32_t depth;
};

}  // namespace cullsrc
