// What the extended language records of each declaration so that its cuts leave a program
// that compiles and behaves the same: the declaration's own range, whether its specifiers
// define a type, and for each declarator the names it uses and whether its initializer may
// have an effect. The token watch of the Lexer supplies the counts.

#include "parser/parser.h"

namespace cullsrc {

Parser::DeclarationRecord::DeclarationRecord(Parser& parser, Scope& scope, Position start)
    : parser_(parser),
      record_{&scope,
              start,
              scope.variables.size(),
              parser.token_watch().braces(),
              parser.token_watch().volatiles(),
              false,
              false,
              parser.declaration_},
      open_(parser.language() == Language::everyday) {
    if (open_) parser_.declaration_ = &record_;
}

Parser::DeclarationRecord::~DeclarationRecord() {
    if (open_) parser_.declaration_ = record_.outer;
}

// Called where a declarator's suffixes begin: its names are counted from here. The first
// declarator also settles whether the specifiers before it opened a body.
void Parser::begin_declarator(Scope& scope) {
    if (language() != Language::everyday) return;
    uses_scope_ = &scope;
    references_mark_ = scope.references.size();
    calls_mark_ = scope.calls.size();
    initializer_open_ = false;
    bound_effect_ = false;
    OpenDeclaration* open = declaration_;
    if (open != nullptr && open->scope == &scope && !open->declarator_started) {
        open->declarator_started = true;
        open->defines_type = token_watch().braces() != open->braces;
    }
}

void Parser::parse_array_bound(Scope& uses) {
    std::uint64_t before = token_watch().effects();
    match(LBRACKET);
    scan_expression(uses);
    match(RBRACKET);
    if (language() == Language::everyday && token_watch().effects() != before) {
        bound_effect_ = true;
    }
}

// Called right after the `=` of an initializer: its effects are counted from here.
void Parser::begin_initializer() {
    if (language() != Language::everyday) return;
    initializer_open_ = true;
    effects_mark_ = token_watch().effects();
}

void Parser::declare_variable(Scope& scope, const String& name, Position start, Position end,
                              Position own_start, Position next_start) {
    Variable& variable = scope.add_variable(name, start, end);
    if (language() != Language::everyday) return;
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
        bound_effect_ || (initializer_open_ && token_watch().effects() != effects_mark_);
    initializer_open_ = false;
    bound_effect_ = false;
    OpenDeclaration* open = declaration_;
    if (open != nullptr && open->scope == &scope &&
        token_watch().volatiles() != open->volatiles) {
        token_watch().add_volatile_name(name.name());
    }
}

// Called once the declaration's SEMICOLON is consumed: its declarators learn the range of
// the whole statement.
void Parser::finish_declaration() {
    OpenDeclaration* open = declaration_;
    if (open == nullptr) return;
    Scope& scope = *open->scope;
    std::int32_t count = scope.variables.size() - open->first_variable;
    if (count <= 0) return;
    Declaration& declaration = scope.add_declaration();
    declaration.start = open->start;
    declaration.end = previous_end();
    declaration.defines_type = open->defines_type;
    declaration.count = count;
    for (std::int32_t i = 0; i < count; ++i) {
        Variable* variable = scope.variables.at(open->first_variable + i);
        if (variable->detail == nullptr) continue;
        variable->detail->declaration = &declaration;
        variable->detail->index = i;
    }
}

}  // namespace cullsrc
