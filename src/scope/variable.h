#pragma once

#include <cstdint>

#include "lexer/position.h"
#include "support/string.h"

namespace cullsrc {

// One declaration statement, as the extended language cuts it: when every declarator is dead
// the whole statement goes, its specifiers and SEMICOLON with it.
struct Declaration {
    Position start;             // the first token of the declaration
    Position end;               // just after its SEMICOLON
    bool defines_type = false;  // its specifiers hold a body (struct, union, enum): they stay
    std::int32_t count = 0;     // declarators that made a Variable
    bool keeps_prototype = false;  // a function declarator of it stays, and its specifiers
};

// What the extended language knows of a declarator beyond its range.
struct DeclaratorDetail {
    // The declaration it belongs to (none for one read elsewhere, a for header say), and
    // its place in it.
    Declaration* declaration = nullptr;
    std::int32_t index = 0;
    // The declarator alone and the first token of the one after it: a dead declarator before
    // the first one that stays goes with the comma after it instead of the one before.
    Position own_start;
    Position next_start;
    // A function declarator, which always stays, comes before it in its declaration.
    bool prototype_before = false;
    // The names its array size and initializer use: slices of the declaring scope's
    // references [references_from, references_to) and calls [calls_from, calls_to).
    std::int32_t references_from = 0;
    std::int32_t references_to = 0;
    std::int32_t calls_from = 0;
    std::int32_t calls_to = 0;
    // Its initializer may do something (a call, an assignment, ++ or --, a volatile access):
    // reported when unused, but never cut.
    bool initializer_has_effect = false;
    // The marking has followed the names above.
    bool uses_followed = false;
};

// A declared variable or parameter and the half-open source range cut out when it is unused.
struct Variable {
    Variable(const String& name, Position start, Position end, bool parameter)
        : name(name), parameter(parameter), start(start), end(end) {}

    String name;
    bool used = false;
    bool parameter;
    // Declared `static` at file scope (extended language): no other file can name it.
    bool internal = false;
    // Declared at file scope in a branch of a conditional that the build may skip (extended
    // language): another file's definition of the name may be the one a use binds.
    bool conditional = false;
    // Declared `extern` in a block (extended language): a use of it is a use of the file
    // scope's variable of that name, or of another file's.
    bool external = false;
    Position start;
    Position end;
    DeclaratorDetail* detail = nullptr;  // extended language only
};

}  // namespace cullsrc
