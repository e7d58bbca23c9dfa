// Blocks, each with a scope of its own, and the local declarations that fill them.

#include "parser/parser.h"

namespace cullsrc {

// block = BEGIN statements END
void Parser::parse_block(Scope& scope) {
    Scope& block = Scope::open_child(scope);
    std::size_t outer_typedefs = block_typedefs_.size();
    match(BEGIN);
    parse_statements(block);
    match(END);
    // A typedef in a block names a type only inside it: after it, the name is a call again.
    while (block_typedefs_.size() > outer_typedefs) {
        typedef_names_.erase(block_typedefs_.back());
        block_typedefs_.pop_back();
    }
}

// statements = statement*   (up to END, which is left current)
void Parser::parse_statements(Scope& scope) {
    while (current_token() != END) parse_statement(scope);
    add_pasted_names(scope);
}

// local_declaration = specifiers pointer_prefix IDENT declarators SEMICOLON
// The type and specifiers lie outside the first Variable's range.
void Parser::parse_local_declaration(Scope& scope) {
    DeclarationRecord record(*this, scope, token_start());
    parse_specifiers();
    Position start = token_start();
    parse_pointer_prefix();
    match(IDENT);
    parse_declarators(scope, previous_lexeme(), start);
    match(SEMICOLON);
    finish_declaration();
}


}  // namespace cullsrc
