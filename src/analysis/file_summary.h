#pragma once
// What one file of a program needs of the others, and gives them, once its text is gone: its
// definitions by name, and a graph of what each follows (the file's own functions and
// variables, and the names that may cross to other files). A program of many files is marked
// over these summaries; each file is then read once more to be reported and cut.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lexer/language.h"

namespace cullsrc {

class Marking;
class MacroUses;
class Scope;

struct FileSummary {
    // The node of the file's own starts (main, the entries, the file scope's names).
    static constexpr std::uint32_t start = 0;

    struct Definition {
        std::uint32_t name;  // in `names`
        std::uint32_t node;  // what another file's use of the name starts
        bool internal;       // every definition of the name in the file is static
    };
    std::vector<std::string> names;
    std::vector<Definition> definitions;
    // Per node: the nodes it makes run or uses, and the names it hands to other files.
    std::vector<std::vector<std::uint32_t>> next;
    std::vector<std::vector<std::uint32_t>> crossings;
    bool defines_main = false;
};

// Marks the file's tree from everything at once and records the summary. `mark_starts` makes
// the calls that start the file's run (main, its entries, the program's roots and keeps), as
// a marking of the whole program makes them; the file scope's names are followed after it.
FileSummary summarise(Scope& global, Language language, const MacroUses* macros,
                      const std::function<void(Marking&)>& mark_starts);

}  // namespace cullsrc
