#pragma once
// The files that everyday C includes inside a declaration (a struct's members, an
// initializer's values, a function's statements). Their text belongs to the place of the
// #include: their names are uses of the scope there, the macros defined there build names
// from them (an X-macro list, included under a different #define each time), and their own
// #define lines hold from there on. Such a file is read here for its names only, once per
// place that includes it; it is no declaration of its own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lexer/macro_values.h"
#include "watch/macro_uses.h"
#include "watch/token_watch.h"

namespace cullsrc {

struct IncludedFile {
    std::string path;
    std::string text;
    // Found beside the file that includes it, where every compiler looks first, or the only
    // file of that name the program holds: what it defines is what every build reads there.
    bool sure = false;
};

// How the program that reads a file finds what its `#include "NAME"` lines name.
class IncludedFiles {
public:
    virtual ~IncludedFiles() = default;
    // The file that `#include "name"` names from the file at `from` (the file being read,
    // when empty), if one is found. Called from any thread.
    virtual std::optional<IncludedFile> find(std::string_view name,
                                             std::string_view from) const = 0;
    // Whether the file that `#include "name"` names from the file being read is read in its
    // place at file scope too: some file includes it inside a declaration, and the macros
    // defined where it stands may expand it here as well.
    virtual bool read_in_place(std::string_view name) const {
        (void)name;
        return false;
    }
};

// The NAME of an `#include "NAME"` directive (its text after the '#'), or empty.
std::string_view quoted_include(std::string_view directive);

class FragmentReader {
public:
    // `macros` are those of the file being read, as defined at each include: they expand the
    // fragments' pastes and take their #define lines. Of `values`, a fragment's #define and
    // #undef lines make the names unknown: every branch of it is read.
    FragmentReader(const IncludedFiles& files, MacroUses& macros, MacroValues& values)
        : files_(files), macros_(macros), values_(values) {}

    // Reads the file that `#include "name"` names from the file being read, and the files it
    // includes in turn, for their names; `probe`, a copy of the token watch where the
    // #include stands, sees their tokens. False when it is not found, or not read whole.
    bool read(std::string_view name, TokenWatch& probe);
    // The names read since the last call, each once per reading, handed over.
    std::vector<MacroName> take_names() { return std::move(names_); }
    bool has_names() const { return !names_.empty(); }
    // Every file read so far, by the path it was found at, each once.
    const std::vector<std::string>& paths() const { return paths_; }

private:
    class Reading;
    void read_file(const IncludedFile& file, std::vector<MacroName>& names, std::size_t depth);

    TokenWatch* probe_ = nullptr;
    bool whole_ = true;  // every file of the reading was read to its end

    const IncludedFiles& files_;
    MacroUses& macros_;
    MacroValues& values_;
    std::vector<MacroName> names_;
    std::vector<std::string> paths_;
    std::unordered_set<std::string> known_paths_;
    std::vector<std::string> open_;  // the files being read, outermost first
    // A file included over and over (or nested includes that multiply) is read again only
    // while the bytes read stay within a budget; past it, the names of its first reading
    // stand for it, so that a run stays linear in what it reads.
    std::size_t budget_ = std::size_t{64} << 20;
    std::unordered_map<std::string, std::vector<MacroName>> first_names_;
};

}  // namespace cullsrc
