#pragma once
// What a declaration leaves for the cuts beyond each variable's range. The subset's cuts need
// nothing more, so its recorder, this base, does nothing; everyday C's records the
// declaration's own range, whether its specifiers define a type, and for each declarator the
// names it uses and whether its initializer or array size may have an effect.

#include <cstdint>

#include "lexer/position.h"
#include "scope/scope.h"

namespace cullsrc {

class DeclarationRecorder {
public:
    virtual ~DeclarationRecorder() = default;

    // A declaration of `scope` begins at `start`; declarations nest (in parameter lists).
    virtual void open(Scope& scope, Position start) {
        (void)scope;
        (void)start;
    }
    virtual void close() {}
    // A declarator's suffixes begin: its names are counted from here.
    virtual void begin_declarator(Scope& scope) { (void)scope; }
    // Right after the `=` of an initializer, which starts at `equals`: its effects are counted
    // from there.
    virtual void begin_initializer(Position equals) { (void)equals; }
    // The effects counted so far, and an array bound read since `before`.
    virtual std::uint64_t effects() const { return 0; }
    virtual void bound_read(std::uint64_t before) { (void)before; }
    // The next declarator's bounds count for it alone.
    virtual void forget_bounds() {}
    // A variable of the open declaration was added to `scope`.
    virtual void declared(Scope& scope, Variable& variable, Position own_start,
                          Position next_start) {
        (void)scope;
        (void)variable;
        (void)own_start;
        (void)next_start;
    }
    // An attribute that runs code (cleanup) was read: before the first declarator it holds
    // for them all, after it for the declarator being read.
    virtual void attribute_effect() {}
    // The type of the open declaration is a macro call, which may define a type.
    virtual void macro_type() {}
    // A function declarator of the open declaration was read: its specifiers must stay.
    virtual void declared_prototype() {}
    // The declaration's SEMICOLON has been read; it ends at `end`.
    virtual void finish(Position end) { (void)end; }
};

}  // namespace cullsrc
