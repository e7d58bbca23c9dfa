// Everyday C's declarators: nested, function-pointer and abstract forms, parameter lists with
// every C form, and the declarator lists that record each Variable.

#include "parser/everyday_words.h"
#include "parser/parser.h"
#include "sink/report_sink.h"
#include "support/stack_room.h"

namespace cullsrc {

// Declarators nest (pointers to arrays of functions), take any number of suffixes, and may be
// abstract. A name followed directly by a parameter list opens a function at global level;
// elsewhere its list is read as arguments, so that every name in it stays a use.

// c_declarator = c_pointer c_direct_declarator
void Parser::parse_c_declarator(CDeclarator& declarator) {
    parse_c_pointer(declarator.uses);
    parse_c_direct_declarator(declarator);
}

// c_pointer = ((ASTERISK | AND | CONST | qualifier | group))*
void Parser::parse_c_pointer(Scope& uses) {
    for (;;) {
        switch (current_token()) {
        case ASTERISK:
        case AND:
        case CONST:
            match(current_token());
            continue;
        case IDENT:
            switch (c_word(current_lexeme())) {
            case CWord::qualifier:
            case CWord::extension:
                match(IDENT);
                continue;
            case CWord::group:
                parse_group(uses);
                continue;
            default:
                return;
            }
        default:
            return;
        }
    }
}

// c_direct_declarator = [IDENT+ | LPAR c_declarator RPAR] c_declarator_suffix*
// Of several names in a row the last is the declarator: the others are macros or types that
// stand where a qualifier may (static FORCE_INLINE uint32_t f(...)). A name that reads as a
// macro after one that does not is an attribute macro after the declarator
// (int counter UNUSED = 0;, int x ALIGNED(16);), whose arguments are uses.
void Parser::parse_c_direct_declarator(CDeclarator& declarator) {
    switch (current_token()) {
    case IDENT: {
        CWord word = c_word(current_lexeme());
        if (word == CWord::group || word == CWord::asm_group) break;
        match(IDENT);
        declarator.name = previous_lexeme();
        while (current_token() == IDENT && c_word(current_lexeme()) == CWord::none) {
            if (macro_likeness(current_lexeme()) > macro_likeness(declarator.name.view())) {
                match(IDENT);
                scan_group(declarator.uses);
                continue;
            }
            declarator.passed_names.push_back(std::move(declarator.name));
            match(IDENT);
            declarator.name = previous_lexeme();
        }
        // Two names alike that both read as macros leave in doubt which one is declared: the
        // declarator declares nothing, and its names are uses.
        if (!declarator.passed_names.empty() && macro_likeness(declarator.name.view()) > 0 &&
            macro_likeness(declarator.name.view()) ==
                macro_likeness(declarator.passed_names.back().view())) {
            declarator.in_doubt = true;
            for (const String& passed : declarator.passed_names) declarator.uses.add_reference(passed);
        }
        parse_cpp_declarator_name(declarator);
        parse_c_declarator_suffixes(declarator, true);
        return;
    }
    case LPAR: {
        match(LPAR);
        Position inner = token_start();
        bool bare_name = current_token() == IDENT;
        bool reference = current_token() == AND;
        if (parse_c_nested_declarator(declarator)) {
            declarator.parenthesised = true;
            bare_name = bare_name && previous_start() == inner;
            if (current_token() != RPAR) give_up_declarator(declarator);
            match(RPAR);
            declarator.group_only = current_token() == SEMICOLON;
            // (f)(int) declares a function, as f(int) does: a prototype, no variable; so
            // does the subset's reference form (&f)(int), which C does not have. The name
            // stands in parentheses so that a macro of that name is not expanded: a body may
            // follow (int (max)(int a, int b) { ... }).
            bool callable = (bare_name || reference) && current_token() == LPAR;
            if (callable) declarator.callable = true;
            declarator.bare_in_parentheses = callable && bare_name;
            parse_c_declarator_suffixes(declarator, declarator.bare_in_parentheses);
        } else {
            // An abstract declarator that begins with its parameter list: int (int).
            if (declarator.place == CPlace::global) {
                parse_c_parameter_list(nullptr, declarator.uses);
            } else {
                scan_balanced_rest(LPAR, RPAR, declarator.uses);
            }
            match(RPAR);
            parse_c_declarator_suffixes(declarator, false);
        }
        return;
    }
    default:
        break;
    }
    parse_c_declarator_suffixes(declarator, false);
}

// How surely a name is a macro: 2 when the file defines it as one; 1, unless it names a
// type, when the implementation reserves it (__unused, _Attr) or it has no lowercase letter
// (UNUSED, API); 0 otherwise.
int Parser::macro_likeness(std::string_view name) const {
    if (watch_->macros().defined(name)) return 2;
    if (typedef_names_.find(name) != typedef_names_.end()) return 0;
    if (name.size() > 1 && name[0] == '_' && (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z'))) {
        return 1;
    }
    bool letter = false;
    for (char c : name) {
        if (c >= 'a' && c <= 'z') return 0;
        letter = letter || (c >= 'A' && c <= 'Z');
    }
    return letter ? 1 : 0;
}

// A parenthesised run that goes on as no declarator can is what the subset reads there: the
// arguments of a call or of a call-style initializer (short (a :: b);, int a[1](g(x == y));).
// Its names are uses, and the declarator declares nothing, nor opens a function.
void Parser::give_up_declarator(CDeclarator& declarator) {
    for (String& passed : declarator.passed_names) declarator.uses.add_reference(std::move(passed));
    declarator.passed_names.clear();
    record_declarator_name(declarator, declarator.uses);
    declarator.name = String();
    declarator.callable = false;
    if (declarator.function != nullptr) {
        declarator.functions->discard_last_child();
        declarator.function = nullptr;
    }
    scan_balanced_rest(LPAR, RPAR, declarator.uses);
}

// A declarator's name read as the subset reads it: a call when a parenthesised list follows
// it, a reference otherwise.
void Parser::record_declarator_name(const CDeclarator& declarator, Scope& uses) {
    if (declarator.name.length() == 0) return;
    if (declarator.callable) {
        uses.add_call(declarator.name);
    } else {
        uses.add_reference(declarator.name);
    }
}

// After an LPAR: a nested declarator (int (*f)(void), int (x)) rather than a parameter list
// (int (void), int ()). Returns false, consuming nothing, for a parameter list.
bool Parser::parse_c_nested_declarator(CDeclarator& declarator) {
    switch (current_token()) {
    case ASTERISK:
    case AND:
    case XOR:
    case LPAR:
    case LBRACKET:
        break;
    case IDENT:
        if (is_c_declaration_start() && c_word(current_lexeme()) != CWord::group) return false;
        break;
    default:
        return false;
    }
    declarator.nested = true;
    with_stack_room([&] { parse_c_declarator(declarator); });
    return true;
}

// c_declarator_suffix = LBRACKET expression RBRACKET | LPAR parameters RPAR | group
void Parser::parse_c_declarator_suffixes(CDeclarator& declarator, bool after_name) {
    for (;;) {
        TokenKind kind = current_token();
        if (!after_name && declarator.function != nullptr && (kind == LPAR || kind == LBRACKET)) {
            declarator.suffix_after_list = true;
        }
        switch (kind) {
        case LBRACKET:
            parse_c_array_bound(declarator.uses);
            break;
        case LPAR:
            match(LPAR);
            if (after_name) declarator.callable = true;
            if (after_name && declarator.functions != nullptr) {
                declarator.function = &Scope::open_function(*declarator.functions, declarator.name,
                                                            declarator.function_start);
                // The invocation of a function-like macro of the file, which may define the
                // function its expansion names: its arguments are kept.
                bool invocation = !declarator.bare_in_parentheses &&
                                  watch_->function_macros().defined(declarator.name.view());
                if (invocation) watch_->record_tokens();
                CList list = parse_c_parameter_list(declarator.function, *declarator.function);
                declarator.untyped_list = list.untyped;
                declarator.wraps_statements = list.statements;
                if (invocation) declarator.arguments = watch_->take_recorded();
            } else if (declarator.place == CPlace::global) {
                parse_c_parameter_list(nullptr, declarator.uses);
            } else {
                // Arguments, read as the subset reads them (a struct body with a bit-field
                // included, in the parameter list of a function-pointer parameter).
                scan_balanced_rest(LPAR, RPAR, declarator.uses);
            }
            match(RPAR);
            break;
        case IDENT:
            switch (c_word(current_lexeme())) {
            case CWord::group:
            case CWord::asm_group:
                parse_group(declarator.uses);
                break;
            case CWord::qualifier:
                match(IDENT);
                break;
            case CWord::none:
                // An attribute macro after the declarator, on its line: int t[4] ALIGNED(16);
                if (declarator.name.length() == 0 || macro_likeness(current_lexeme()) == 0 ||
                    token_start().line != previous_end().line) {
                    return;
                }
                match(IDENT);
                scan_group(declarator.uses);
                break;
            default:
                return;
            }
            break;
        default:
            return;
        }
        after_name = false;
    }
}

// c_array_bound = LBRACKET expression ((COMMA | SEMICOLON | COLON) expression)* RBRACKET
// Inside a parenthesised run the subset reads arguments, and counts each kind of bracket
// alone: a bracket may hold commas, and may still be open at the RPAR that ends the run
// (y[]([()]);), where the bound then ends.
void Parser::parse_c_array_bound(Scope& uses) {
    std::uint64_t before = recorder_->effects();
    match(LBRACKET);
    scan_expression(uses);
    while (current_token() != RBRACKET && current_token() != RPAR) {
        match(current_token());
        scan_expression(uses);
    }
    if (current_token() == RBRACKET) match(RBRACKET);
    recorder_->bound_read(before);
}

// c_parameter_list = [(c_parameter | ELLIPSIS) (COMMA (c_parameter | ELLIPSIS))*]
// Entered after the LPAR; leaves the RPAR current. Each parameter starts at its COMMA, the
// first at its first token, as in the subset. Says whether the list, not empty, holds no
// parameter with a type (names or expressions, as a macro's arguments are), and whether a
// SEMICOLON stands in it (a macro's argument that holds declarations or statements).
Parser::CList Parser::parse_c_parameter_list(Scope* parameters, Scope& uses) {
    CList list;
    if (current_token() == RPAR) return list;
    list.untyped = true;
    with_stack_room([&] {
        Position start = token_start();
        for (;;) {
            if (current_token() == ELLIPSIS) {
                match(ELLIPSIS);
                list.untyped = false;
            } else if (parse_c_parameter(parameters, uses, start)) {
                list.untyped = false;
            }
            switch (current_token()) {
            case COMMA:
                start = token_start();
                match(COMMA);
                break;
            case RPAR:
                return;
            default:
                // The subset reads a call-style initializer here (int a, b((x; y));): what
                // is left are arguments, whose names are uses.
                list.statements = current_token() == SEMICOLON;
                scan_balanced_rest(LPAR, RPAR, uses);
                return;
            }
        }
    });
    return list;
}

// c_parameter = c_specifiers c_declarator [expression]
// What is left before the COMMA or RPAR (a default value, or a macro argument where a
// parameter was expected) is scanned, so its names stay uses. Returns whether the parameter
// has a type: a type word, or a name and a declarator after it.
bool Parser::parse_c_parameter(Scope* parameters, Scope& uses, Position start) {
    CSpecifiers specifiers;
    parse_c_specifiers(uses, specifiers);
    CDeclarator declarator{uses, CPlace::parameter, nullptr, start, {}};
    Position after_specifiers = token_start();
    parse_c_declarator(declarator);
    bool typed = specifiers.parts > 0 && (specifiers.plain_type.length() == 0 ||
                                          specifiers.parts > 1 || token_start() != after_specifiers);
    // A name alone is an old-style parameter, or a macro's argument: never a type.
    if (declarator.name.length() == 0 && specifiers.parts == 1) {
        declarator.name = specifiers.plain_type;
    }
    if (parameters != nullptr && !(declarator.name.length() == 0)) {
        parameters->add_parameter(declarator.name, start, token_start());
        // The subset declares no parameter with a function-pointer form (int (*q)(int)):
        // there the body's q is whatever the file declares, so that stays a use.
        if (declarator.parenthesised && parameters->parent != nullptr) {
            parameters->parent->add_reference(declarator.name);
        }
    }
    if (current_token() != COMMA && current_token() != RPAR) scan_expression(uses);
    return typed;
}

// c_declarator_tail = [COLON expression] [ASSIGNMENT expression]   (a bit-field's width, an
// initializer with designators and nested braces)
void Parser::parse_c_declarator_tail(Scope& uses) {
    if (current_token() == COLON) {
        match(COLON);
        scan_expression(uses);
    }
    if (current_token() == ASSIGNMENT) {
        match(ASSIGNMENT);
        begin_initializer();
        scan_expression(uses);
    }
}

// c_declarators = c_declarator_tail (COMMA c_declarator c_declarator_tail)*
// Entered after the first declarator; leaves the SEMICOLON current. The ranges are those of
// the subset: the first declarator from `start` to the token after its COMMA, each later one
// from the COMMA before it.
void Parser::parse_c_declarators(Scope& scope, CPlace place, const CSpecifiers& specifiers,
                                 CDeclarator& first, Position start) {
    close_c_prototype(first);
    parse_c_declarator_tail(first.uses);
    String name = first.name;
    bool callable = first.callable;
    bool in_doubt = first.in_doubt;
    Position pending_end;
    Position own_start = start;  // the declarator's first token, without its COMMA
    for (;;) {
        Position here = token_start();
        switch (current_token()) {
        case SEMICOLON:
            declare_c(scope, place, specifiers,
                      {name, callable, start, token_start(), own_start, Position{}, in_doubt});
            return;
        case COMMA: {
            match(COMMA);
            Position next_start = token_start();
            if (!pending_end.is_set()) pending_end = next_start;
            declare_c(scope, place, specifiers,
                      {name, callable, start, pending_end, own_start, next_start, in_doubt});
            recorder_->forget_bounds();
            own_start = next_start;
            CDeclarator next{first.uses, place, first.functions, first.function_start, {}};
            parse_c_declarator(next);
            close_c_prototype(next);
            parse_c_declarator_tail(next.uses);
            name = next.name;
            callable = next.callable;
            in_doubt = next.in_doubt;
            start = here;
            pending_end = token_start();
            break;
        }
        default:
            if (place != CPlace::local) syntax_error(fixed_text::expected_comma_semicolon);
            // In a function body the run was no declaration after all (the subset reads
            // `x static y;` as an expression): the rest is scanned, and the name is a use.
            if (name.length() > 0) scope.add_reference(name);
            scan_c_expression(scope);
            return;
        }
    }
}

// A function declarator that no body follows is a prototype: its scope goes, as in the subset.
void Parser::close_c_prototype(CDeclarator& declarator) {
    if (declarator.function == nullptr) return;
    // The subset announces no prototype of a parenthesised name.
    if (!declarator.bare_in_parentheses) ++prototypes_;
    declarator.functions->discard_last_child();
    declarator.function = nullptr;
}

// A typedef declares a type name; a name with a parameter list declares a function, which
// only a definition enters; anything else named is a variable.
void Parser::declare_c(Scope& scope, CPlace place, const CSpecifiers& specifiers,
                       const CDeclared& declared) {
    const String& name = declared.name;
    if (name.length() == 0) return;
    if (specifiers.is_typedef) {
        bool added = typedef_names_.emplace(name.view()).second;
        if (added && place != CPlace::global) block_typedefs_.emplace_back(name.view());
        return;
    }
    if (place == CPlace::global && entry_attribute_) entry_names_.push_back(name);
    if (place == CPlace::global) global_names_.emplace(name.view());
    if (declared.callable) {
        if (place != CPlace::parameter) recorder_->declared_prototype();
        return;
    }
    if (place == CPlace::parameter) {
        scope.add_parameter(name, declared.start, declared.end);
    } else if (declared.in_doubt) {
        scope.add_reference(name);
    } else {
        Variable& variable = declare_variable(scope, name, declared.start, declared.end,
                                              declared.own_start, declared.next_start);
        variable.external = place == CPlace::local && specifiers.is_extern;
        note_cpp_construction(scope, specifiers);
    }
}

}  // namespace cullsrc
