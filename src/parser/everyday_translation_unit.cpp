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
    file_scope_ = &scope;
    for (;;) {
        add_pasted_names(scope);
        switch (current_token()) {
        case SEMICOLON:
            match(SEMICOLON);
            break;
        case EOI:
            add_macro_uses(scope);
            finish_cpp();
            return;
        case END:
            if (linkage_blocks_ == 0) syntax_error(fixed_text::expected_in_translation_unit);
            close_declaration_block();
            match(END);
            --linkage_blocks_;
            break;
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
// A name alone before a parameter list is a function of the old implicit int (main() {...}),
// or, when a declarator follows, a macro that names a type (static TAILQ_HEAD(h, e) list;).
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
    // Read where the build may skip it: at its start, or by the time its name is read.
    bool conditional = in_uncertain_branch();
    CSpecifiers specifiers;
    if (std::exchange(extern_read_, false)) ++specifiers.parts;
    parse_c_specifiers(scope, specifiers);
    if (specifiers.opens_linkage_block) {
        open_declaration_block();
        match(BEGIN);
        ++linkage_blocks_;
        return;
    }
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
    // A macro call read just before, alone on its lines, may be this declaration's type.
    Position macro_call_start = std::exchange(macro_call_start_, {});
    bool typeless = false;
    if (specifiers.plain_type.length() > 0 && current_token() == LPAR &&
        typedef_names_.find(specifiers.plain_type.view()) == typedef_names_.end()) {
        declarator->name = specifiers.plain_type;
        start = declaration_start;
        parse_c_declarator_suffixes(*declarator, true);
        typeless = specifiers.parts == 1;
        declarator->type_macro = is_type_macro(*declarator);
        if (is_file_scope_macro_call(*declarator, specifiers.parts == 1)) {
            end_file_scope_macro_call(scope, *declarator);
            finish_declaration();
            return;
        }
        if (macro_call_start.is_set() && specifiers.parts == 1) {
            take_macro_call_as_type(*declarator, macro_call_start);
        }
    } else {
        parse_c_declarator(*declarator);
    }
    // A declarator followed by a name was part of the type: a macro with arguments
    // (TAILQ_HEAD(, entry) head;), whose function scope, if it opened one, goes again.
    while (type_goes_on(*declarator)) {
        // The macro's arguments stay in the copy with the type: they are uses of the file,
        // whatever becomes of the declarators.
        if (declarator->function != nullptr) {
            declarator->function->variables.for_each(
                [&](Variable* argument) { scope.add_reference(argument->name); });
            declarator->function->references.for_each(
                [&](const String& name) { scope.add_reference(name); });
            declarator->function->calls.for_each([&](const String& name) { scope.add_call(name); });
            scope.discard_last_child();
        }
        recorder_->macro_type();
        typeless = false;
        // More specifiers may follow the macro (DEPR("x") static int f(void);); a name
        // after them is the declarator's, the macro being the type.
        CSpecifiers more;
        more.has_type = true;
        parse_c_specifiers(scope, more);
        specifiers.is_static = specifiers.is_static || more.is_static;
        specifiers.is_typedef = specifiers.is_typedef || more.is_typedef;
        if (specifiers.is_typedef) functions = nullptr;
        begin_declarator(scope);
        declarator.emplace(CDeclarator{scope, CPlace::global, functions, declaration_start, {}});
        start = token_start();
        parse_c_declarator(*declarator);
        declarator->type_macro = is_type_macro(*declarator);
    }
    conditional = conditional || in_uncertain_branch();
    if (declarator->function != nullptr) parse_c_alternative_headers(*declarator);
    if (declarator->function != nullptr && specifiers.is_static) {
        declarator->function->internal = true;
        declarator->function->conditional = conditional;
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
            name_macro_definition(*declarator, typeless);
            if (entry_attribute_) entry_names_.push_back(declarator->name);
            global_names_.emplace(declarator->name.view());
            return parse_c_function_definition(*declarator->function);
        }
    }
    std::int32_t first_new = scope.variables.size();
    parse_c_declarators(scope, CPlace::global, specifiers, *declarator, start);
    // Only a static one may be bound to another file's definition for being conditional.
    if (specifiers.is_static) {
        for (std::int32_t i = first_new; i < scope.variables.size(); ++i) {
            scope.variables.at(i)->internal = true;
            scope.variables.at(i)->conditional = conditional;
        }
    }
    match(SEMICOLON);
    finish_declaration();
}

// A name and a list that holds no parameter (DEF(1), DEF()), followed on a later line by the
// start of a declaration: a macro invocation that stands for
// declarations, with no SEMICOLON of its own. No old-style definition has an empty list
// before parameter declarations; nor does a macro that the file defines as a whole
// declaration (DEFINE_GETTER(width) for `#define DEFINE_GETTER(n) int get_##n(void) {...}`).
bool Parser::is_file_scope_macro_call(const CDeclarator& declarator, bool alone) {
    if (declarator.function == nullptr) return false;
    // Declarations inside the parentheses (DDEC(const char t[2];)): no list of parameters.
    if (declarator.wraps_statements && !declarator.suffix_after_list) return true;
    if (no_c_turns_ || declarator.type_macro) return false;
    if (current_token() != IDENT && !is_declaration_start(current_token())) return false;
    // A macro of the file whose body is a whole declaration, whatever its arguments, when
    // no specifier stands before it.
    bool whole = alone && !declarator.suffix_after_list &&
                 watch_->function_macros().expands_to_whole_declaration(declarator.name.view());
    if (!whole && (declarator.function->variables.size() != 0 ||
                   token_start().line <= previous_start().line)) {
        return false;
    }
    took_c_turn_ = true;
    return true;
}

// A call of a macro of the file whose body is no whole declaration (API_DECL(void) for
// `#define API_DECL(t) t`) is the type of what follows, on its line or the next.
bool Parser::is_type_macro(const CDeclarator& declarator) const {
    if (declarator.function == nullptr || declarator.suffix_after_list) return false;
    const FunctionMacros& macros = watch_->function_macros();
    return macros.defined(declarator.name.view()) &&
           !macros.expands_to_whole_declaration(declarator.name.view());
}

// The invocation declares nothing the file can see by name; its arguments' names are uses of
// the file, and so is the macro. The declaration after it may yet take it as its type.
void Parser::end_file_scope_macro_call(Scope& scope, CDeclarator& declarator) {
    Scope& arguments = *declarator.function;
    arguments.variables.for_each([&](Variable* argument) { scope.add_reference(argument->name); });
    arguments.references.for_each([&](const String& name) { scope.add_reference(name); });
    arguments.calls.for_each([&](const String& name) { scope.add_call(name); });
    scope.discard_last_child();
    declarator.function = nullptr;
    scope.add_call(declarator.name);
    macro_call_start_ = declarator.function_start;
}

// A function written without a type of its own (set_input(parser_t *p) { ... }) right after
// a macro call alone on its lines (API_DECL(void)): the call was its type, which C requires,
// and a cut of the function takes it along. A list of bare names or expressions is rather a
// macro's own invocation (TEST(io) { ... }), whose expansion has a type of its own.
void Parser::take_macro_call_as_type(CDeclarator& declarator, Position macro_start) {
    if (declarator.function == nullptr || declarator.untyped_list ||
        watch_->function_macros().defined(declarator.name.view())) {
        return;
    }
    declarator.function_start = macro_start;
    declarator.function->start = macro_start;
}

// Whether what follows a declarator at file scope shows it was part of the type: a name after
// a macro with arguments (also in a typedef) or after a function-pointer form (the subset's
// int (*f)(int) x;), or a `*` or `&`, which no complete declarator takes (unsigned T *p;).
bool Parser::type_goes_on(const CDeclarator& declarator) {
    TokenKind next = current_token();
    if (next == ASTERISK || next == AND) return true;
    if (declarator.type_macro) return next == IDENT || is_declaration_start(next);
    // A type word or a typedef name after a call of names and literals on the same line: the
    // call was a macro (DEPR("x") int f(void);, TAILQ(x) BOOL flag;). On a later line, and
    // after the function's list as its last suffix, it begins an old-style parameter
    // declaration; after names on the same line too (f(a) int a; {...}) for a reading that
    // takes no turn of C's.
    bool type_word = is_c_declaration_start();
    if (type_word && declarator.function != nullptr && declarator.untyped_list &&
        token_start().line == previous_end().line) {
        if (declarator.function->variables.size() == 0) return true;
        if (!no_c_turns_) {
            took_c_turn_ = true;
            return true;
        }
    }
    if (type_word && (next != IDENT || c_word(current_lexeme()) != CWord::none)) {
        // A type word after a name alone: the name was a macro (API int f(void);).
        return declarator.function == nullptr && declarator.name.length() > 0 &&
               !declarator.callable && !declarator.parenthesised;
    }
    if (next != IDENT || c_word(current_lexeme()) != CWord::none) return false;
    if (declarator.function != nullptr && !declarator.suffix_after_list) {
        return typedef_names_.find(current_lexeme()) == typedef_names_.end();
    }
    return declarator.function != nullptr || declarator.parenthesised || declarator.callable ||
           declarator.name.length() == 0;
}

// c_alternative_headers = (BRANCH c_specifiers c_declarator)*
// A function's header written once in each branch of a conditional, one body after them
// (#if WITH_LINE / int handler(void *u, int line) / #else / int handler(void *u) / #endif):
// the headers of the other branches belong to the same function, their names uses of it.
// BRANCH is an #elif or #else of the conditional whose branch held the header before.
void Parser::parse_c_alternative_headers(CDeclarator& declarator) {
    while (crossed_into_alternative()) {
        Position before = token_start();
        Scope& function = *declarator.function;
        CSpecifiers specifiers;
        parse_c_specifiers(function, specifiers);
        CDeclarator alternative{function, CPlace::global, nullptr, declarator.function_start, {}};
        parse_c_declarator(alternative);
        // A branch that holds no header (only the body's brace) ends the headers.
        if (token_start() == before) break;
    }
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

// The names of macro bodies are used where the code names the macro (the marking follows
// them there). A name that a token paste with unknown arguments could build is a use of the
// file scope, added once for each global variable or function that bears it, after every
// other name of the global scope.
void Parser::add_macro_uses(Scope& scope) {
    const MacroUses& uses = watch_->macros();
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

// The names that the pasting macros invoked since the last call built, those of the dead
// branches skipped since, and those of the files included inside a declaration since, are
// uses of `scope`, the scope being read where they stood. A dead branch may have stood
// outside the scope whose reading takes its names (before a function's body), so they are
// uses of the file scope too; they print no warning: the compiler never sees them. Nor do
// the names of an included file, which the reading cannot place.
void Parser::add_pasted_names(Scope& scope) {
    if (watch_ == nullptr) return;
    if (watch_->pastes().has_built()) {
        for (const std::string& name : watch_->pastes().take_built()) {
            scope.add_reference(String{std::string_view(name)});
        }
    }
    if (watch_->has_included_names()) {
        for (MacroName& use : watch_->take_included_names()) {
            String name{std::string_view(use.name)};
            if (use.call) {
                scope.add_call(std::move(name));
            } else {
                scope.add_reference(std::move(name));
            }
            known_names_.insert(std::move(use.name));
        }
    }
    if (watch_->has_dead_names()) {
        for (std::string& name : watch_->take_dead_names()) {
            String use{std::string_view(name)};
            scope.add_reference(use);
            if (file_scope_ != nullptr && file_scope_ != &scope) file_scope_->add_reference(use);
            known_names_.insert(std::move(name));
        }
    }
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
