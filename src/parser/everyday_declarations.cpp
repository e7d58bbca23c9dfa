// What everyday C records of each declaration so that its cuts leave a program that compiles
// and behaves the same. The token watch supplies the counts.

#include "parser/everyday_declarations.h"

namespace cullsrc {

void EverydayRecorder::open(Scope& scope, Position start) {
    open_.push_back(OpenDeclaration{&scope, start, scope.variables.size(), tokens_.braces(),
                                    tokens_.volatiles(), false, false, false, false, 0});
}

void EverydayRecorder::close() { open_.pop_back(); }

// The first declarator also settles whether the specifiers before it opened a body.
void EverydayRecorder::begin_declarator(Scope& scope) {
    uses_scope_ = &scope;
    references_mark_ = scope.references.size();
    calls_mark_ = scope.calls.size();
    initializer_open_ = false;
    bound_effect_ = false;
    OpenDeclaration* open = innermost();
    if (open != nullptr && open->scope == &scope && !open->declarator_started) {
        open->declarator_started = true;
        open->defines_type = tokens_.braces() != open->braces;
    }
}

// A file included right after the `=` is the initializer, or part of it.
void EverydayRecorder::begin_initializer(Position equals) {
    initializer_open_ = true;
    effects_mark_ = tokens_.effects_before_includes_after(equals);
}

std::uint64_t EverydayRecorder::effects() const { return tokens_.effects(); }

// A variable-length array's size is evaluated where it is declared.
void EverydayRecorder::bound_read(std::uint64_t before) {
    if (tokens_.effects() != before) bound_effect_ = true;
}

void EverydayRecorder::forget_bounds() { bound_effect_ = false; }

void EverydayRecorder::declared(Scope& scope, Variable& variable, Position own_start,
                                Position next_start) {
    DeclaratorDetail& detail = scope.add_detail(variable);
    detail.own_start = own_start;
    detail.next_start = next_start;
    // A declarator read by a rule that did not mark its start uses no names of its own: its
    // names then stay uses of the scope, whatever becomes of it.
    std::int32_t references = scope.references.size();
    std::int32_t calls = scope.calls.size();
    bool marked = uses_scope_ == &scope && references_mark_ <= references && calls_mark_ <= calls;
    detail.references_from = marked ? references_mark_ : references;
    detail.references_to = references;
    detail.calls_from = marked ? calls_mark_ : calls;
    detail.calls_to = calls;
    references_mark_ = references;
    calls_mark_ = calls;
    detail.initializer_has_effect =
        bound_effect_ || (initializer_open_ && tokens_.effects() != effects_mark_);
    initializer_open_ = false;
    bound_effect_ = false;
    OpenDeclaration* open = innermost();
    if (open != nullptr && open->scope == &scope) {
        detail.initializer_has_effect = detail.initializer_has_effect || open->all_effect;
        detail.prototype_before = open->prototypes > 0;
    }
    if (open != nullptr && open->scope == &scope && tokens_.volatiles() != open->volatiles) {
        tokens_.add_volatile_name(variable.name.name());
    }
}

void EverydayRecorder::attribute_effect() {
    OpenDeclaration* open = innermost();
    if (open != nullptr && !open->declarator_started) {
        open->all_effect = true;
    } else {
        bound_effect_ = true;
    }
}

void EverydayRecorder::macro_type() {
    if (OpenDeclaration* open = innermost()) open->macro_type = true;
}

void EverydayRecorder::declared_prototype() {
    if (OpenDeclaration* open = innermost()) ++open->prototypes;
}

// Its declarators learn the range of the whole statement.
void EverydayRecorder::finish(Position end) {
    OpenDeclaration* open = innermost();
    if (open == nullptr) return;
    Scope& scope = *open->scope;
    std::int32_t count = scope.variables.size() - open->first_variable;
    if (count <= 0) return;
    Declaration& declaration = scope.add_declaration();
    declaration.start = open->start;
    declaration.end = end;
    declaration.defines_type = open->defines_type || open->macro_type;
    declaration.keeps_prototype = open->prototypes > 0;
    declaration.count = count;
    for (std::int32_t i = 0; i < count; ++i) {
        Variable* variable = scope.variables.at(open->first_variable + i);
        if (variable->detail == nullptr) continue;
        variable->detail->declaration = &declaration;
        variable->detail->index = i;
    }
}

}  // namespace cullsrc
