#pragma once
// What one file of a program needs of the others, and gives them, once its text is gone: its
// definitions by name, and a graph of what each follows (the file's own functions and
// variables, and the names that may cross to other files). A program of many files is marked
// over these summaries; each file is then read once more to be reported and cut.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/language.h"

namespace cullsrc {

class CodeWords;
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
        // A use in this file that binds its definition may bind another file's too (see
        // Marking::may_bind_elsewhere).
        bool crosses;
    };
    // A macro of the file: what its expansion here starts, and the names its bodies use.
    struct Macro {
        std::uint32_t name;
        std::uint32_t node;
        std::vector<std::uint32_t> body;
    };
    std::vector<std::string> names;
    std::vector<Definition> definitions;
    std::vector<Macro> macros;
    // Per node: the nodes it makes run or uses, the names it hands to other files, and the
    // words that expand another file's macro of that name here, if there is one. The words
    // are many and are only ever matched against the names of macros, so each is kept as its
    // hash (word_hash): two words of one hash expand both macros, which only keeps more.
    std::vector<std::vector<std::uint32_t>> next;
    std::vector<std::vector<std::uint32_t>> crossings;
    std::vector<std::vector<std::uint64_t>> words;
    bool defines_main = false;
};

inline std::uint64_t word_hash(std::string_view word) {
    return std::hash<std::string_view>{}(word);
}

// Marks the file's tree from everything at once and records the summary. `mark_starts` makes
// the calls that start the file's run (main, its entries, the program's roots and keeps), as
// a marking of the whole program makes them; the file scope's names are followed after it.
// `words` holds every word of the file's code: any may name another file's macro.
FileSummary summarise(Scope& global, Language language, const MacroUses* macros,
                      const CodeWords* words, const std::function<void(Marking&)>& mark_starts);

}  // namespace cullsrc
