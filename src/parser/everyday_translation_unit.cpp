// Everyday C's translation unit: external declarations of every C form and function
// definitions, old-style ones included.

#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "parser/everyday_words.h"
#include "parser/parser.h"
#include "sink/report_sink.h"

namespace cullsrc {

// c_translation_unit = (SEMICOLON | c_external_declaration)* EOI
void Parser::parse_c_translation_unit(Scope& scope) {
    for (;;) {
        switch (current_token()) {
        case SEMICOLON:
            match(SEMICOLON);
            break;
        case EOI:
            add_macro_uses(scope);
            finish_cpp();
            return;
        default:
            if (parse_cpp_external_declaration(scope)) break;
            if (current_token() != IDENT && !is_declaration_start(current_token())) {
                syntax_error(fixed_text::expected_in_translation_unit);
            }
            parse_c_external_declaration(scope);
            break;
        }
    }
}

// c_external_declaration = static_assert
//                        | c_specifiers SEMICOLON
//                        | c_specifiers c_declarator c_parameter_declaration* block
//                        | c_specifiers c_declarator c_declarators SEMICOLON
// A name alone before a parameter list is a function of the old implicit int (main() {...}).
// A function declarator that a declarator follows was a macro that names a type
// (TAILQ_HEAD(, entry) head;).
void Parser::parse_c_external_declaration(Scope& scope) {
    if (!extern_read_ && current_token() == IDENT &&
        c_word(current_lexeme()) == CWord::static_assert_) {
        return parse_static_assert(scope);
    }
    // A template header or attribute list already read begins the declaration.
    Position declaration_start =
        cpp_declaration_start_.is_set() ? std::exchange(cpp_declaration_start_, {}) : token_start();
    DeclarationRecord record(*this, scope, declaration_start);
    entry_attribute_ = false;
    CSpecifiers specifiers;
    if (std::exchange(extern_read_, false)) ++specifiers.parts;
    parse_c_specifiers(scope, specifiers);
    begin_declarator(scope);
    Scope* functions = specifiers.is_typedef ? nullptr : &scope;
    std::optional<CDeclarator> declarator;
    declarator.emplace(CDeclarator{scope, CPlace::global, functions, declaration_start, {}});
    if (specifiers.member_name_follows) {
        // A::~A() or A::operator int(): a member without a type of its own.
        declarator->member = true;
        if (current_token() == TILDE) match(TILDE);
    }
    Position start = token_start();
    if (specifiers.parts == 1 && specifiers.plain_type.length() > 0 && current_token() == LPAR) {
        declarator->name = specifiers.plain_type;
        start = declaration_start;
        parse_c_declarator_suffixes(*declarator, true);
    } else {
        parse_c_declarator(*declarator);
    }
    // A declarator followed by a name was part of the type: a macro with arguments
    // (TAILQ_HEAD(, entry) head;), whose function scope, if it opened one, goes again.
    while (type_goes_on(*declarator)) {
        if (declarator->function != nullptr) scope.discard_last_child();
        declarator.emplace(CDeclarator{scope, CPlace::global, functions, declaration_start, {}});
        start = token_start();
        parse_c_declarator(*declarator);
    }
    if (declarator->function != nullptr && cpp_mode()) {
        parse_cpp_function_tail(*declarator->function);
        keep_cpp_member(scope, *declarator);
    }
    if (declarator->function != nullptr) {
        switch (current_token()) {
        case SEMICOLON:
        case COMMA:
        case ASSIGNMENT:
        case COLON:
            break;
        default:
            if (entry_attribute_) entry_names_.push_back(declarator->name);
            return parse_c_function_definition(*declarator->function);
        }
    }
    parse_c_declarators(scope, CPlace::global, specifiers, *declarator, start);
    match(SEMICOLON);
    finish_declaration();
}

// Whether what follows a declarator at file scope shows it was part of the type: a name after
// a macro with arguments (also in a typedef) or after a function-pointer form (the subset's
// int (*f)(int) x;), or a `*` or `&`, which no complete declarator takes (unsigned T *p;).
bool Parser::type_goes_on(const CDeclarator& declarator) {
    if (current_token() == ASTERISK || current_token() == AND) return true;
    if (current_token() != IDENT || c_word(current_lexeme()) != CWord::none) return false;
    // After a function's own list, its last suffix, a typedef name begins an old-style
    // parameter declaration.
    if (declarator.function != nullptr && !declarator.suffix_after_list) {
        return typedef_names_.find(current_lexeme()) == typedef_names_.end();
    }
    return declarator.function != nullptr || declarator.parenthesised || declarator.callable ||
           declarator.name.length() == 0;
}

// c_function_definition = c_parameter_declaration* block
// Old-style definitions declare their parameters between the list and the body.
void Parser::parse_c_function_definition(Scope& function) {
    while (current_token() != BEGIN) {
        if (!is_c_declaration_start() && current_token() != IDENT) {
            syntax_error(fixed_text::expected_begin_semicolon);
        }
        CSpecifiers specifiers;
        parse_c_specifiers(function, specifiers);
        CDeclarator declarator{function, CPlace::parameter, nullptr, {}, {}};
        Position start = token_start();
        parse_c_declarator(declarator);
        parse_c_declarators(function, CPlace::parameter, specifiers, declarator, start);
        match(SEMICOLON);
    }
    parse_block(function);
    function.set_end(function_end());
}

// static_assert = _Static_assert group SEMICOLON   (its names are uses)
void Parser::parse_static_assert(Scope& scope) {
    match(IDENT);
    scan_group(scope);
    match(SEMICOLON);
}

// The names of macro bodies are uses from the file scope, recorded after every other name
// of the global scope. A name that a token paste could build is added once for each global
// variable or function that bears it.
void Parser::add_macro_uses(Scope& scope) {
    const MacroUses& uses = watch_->macros();
    for (const MacroName& use : uses.names) {
        String name{std::string_view(use.name)};
        if (use.call) {
            scope.add_call(name);
        } else {
            scope.add_reference(name);
        }
    }
    if (!uses.has_pastes()) return;
    std::unordered_set<std::string_view> added;
    auto add_pasted = [&](const String& name) {
        if (uses.pasted(name.name()) && added.insert(name.name()).second) {
            scope.add_reference(name);
        }
    };
    scope.variables.for_each([&](Variable* variable) { add_pasted(variable->name); });
    scope.children.for_each([&](Scope* child) {
        if (child->name.length() > 0) add_pasted(child->name);
    });
}

// In the extended language a function ends with its closing brace, and with a SEMICOLON
// right after it on the same line: a cut that ran on to the next token would take the
// directives and comments in between with it.
Position Parser::function_end() const {
    Position end = previous_end();
    if (current_token() == SEMICOLON && token_start().line == end.line) {
        return Position{end.line, token_start().column + 1};
    }
    return end;
}

}  // namespace cullsrc
