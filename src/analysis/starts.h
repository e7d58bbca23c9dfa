#pragma once
// What starts a run besides main, the same for one file and for many, in every format: the
// roots the command line names, the entries the reading found (constructors, ...), and the
// definitions that --library or a keep comment makes starts.

#include <span>
#include <string>

#include "lexer/position.h"
#include "scope/scope.h"
#include "support/string_list.h"

namespace cullsrc {

class Marking;

struct StartRules {
    std::span<const std::string> roots;  // functions or variables named from outside
    bool library = false;                // every definition that is not static
};

// The line just before a definition holds `cullsrc: keep` in a comment.
bool keep_comment(const StringList& lines, Position start);

// Marks the starts of one file besides main: the roots, the entries, and each definition that
// the rules or a keep comment on its `lines` make a start (each one, with `every_definition`).
// Returns whether the file has starts of its own: entries, or definitions that are starts.
bool mark_other_starts(Marking& marking, Scope& global, const StringList* lines,
                       std::span<const String> entries, const StartRules& rules,
                       bool every_definition = false);

}  // namespace cullsrc
