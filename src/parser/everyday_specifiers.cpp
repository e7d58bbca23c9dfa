// Everyday C's declaration specifiers: any order and number, types of several words, tags,
// attribute groups and typedef names.

#include "parser/everyday_words.h"
#include "parser/parser.h"
#include "support/stack_room.h"

namespace cullsrc {

// Specifiers stand in any order and number; a type may take several words (unsigned long
// long int), and a name counts as the type only while no type has been read: after one, a
// name is the declarator.

// c_specifiers = (CONST | UNSIGNED | STATIC | EXTERN | INLINE | TYPEDEF | base_type | qualifier
//                | group | type_of group | c_tagged_type | __extension__ | IDENT)*
void Parser::parse_c_specifiers(Scope& uses, CSpecifiers& specifiers) {
    for (;;) {
        switch (current_token()) {
        case STATIC:
            match(STATIC);
            specifiers.is_static = true;
            break;
        case EXTERN:
            match(EXTERN);
            specifiers.is_extern = true;
            // extern "C": the linkage name, then a declaration or a block of them.
            if (current_token() == STRING) {
                match(STRING);
                if (current_token() == BEGIN) {
                    specifiers.opens_linkage_block = true;
                    return;
                }
            }
            break;
        case CONST:
        case INLINE:
            match(current_token());
            break;
        case UNSIGNED:
            match(UNSIGNED);
            specifiers.has_type = true;
            break;
        case TYPEDEF:
            match(TYPEDEF);
            specifiers.is_typedef = true;
            break;
        case STRUCT:
        case CLASS:
        case ENUM:
            parse_c_tagged_type(uses);
            specifiers.has_type = true;
            specifiers.may_construct = true;
            break;
        case IDENT:
            // A macro that expands to nothing (#define END_TEST) is no specifier.
            if (watch_->function_macros().expands_to_nothing(current_lexeme())) {
                match(IDENT);
                continue;
            }
            if (parse_cpp_specifier(uses, specifiers)) break;
            switch (c_word(current_lexeme())) {
            case CWord::base_type:
                match(IDENT);
                specifiers.has_type = true;
                break;
            case CWord::qualifier:
            case CWord::extension:
                match(IDENT);
                break;
            case CWord::group:
            case CWord::asm_group:
                parse_group(uses);
                break;
            case CWord::type_of:
                match(IDENT);
                // _Atomic alone qualifies; with a group it names the type, as typeof does.
                if (current_token() == LPAR) {
                    scan_group(uses);
                    specifiers.has_type = true;
                }
                break;
            case CWord::tagged:
                parse_c_tagged_type(uses);
                specifiers.has_type = true;
                break;
            default:
                if (specifiers.has_type) return;
                match(IDENT);
                specifiers.has_type = true;
                specifiers.plain_type = previous_lexeme();
                if (parse_cpp_type_tail(uses)) {
                    specifiers.member_name_follows = true;
                    return;
                }
                break;
            }
            break;
        default:
            return;
        }
        ++specifiers.parts;
    }
}

// c_tagged_type = (STRUCT | CLASS | ENUM | union) group* class_head group* [base_clause]
//                 [BEGIN ... END]
// The body is skipped as the subset skips it: members and enumerators declare nothing.
void Parser::parse_c_tagged_type(Scope& uses) {
    bool enumeration = current_token() == ENUM;
    match(current_token());
    auto skip_groups = [&] {
        while (current_token() == IDENT && c_word(current_lexeme()) == CWord::group) {
            parse_group(uses);
        }
    };
    skip_groups();
    parse_cpp_class_head(uses);
    skip_groups();
    if (current_token() == COLON) parse_cpp_base_clause(uses);
    if (current_token() != BEGIN) return;
    // A C++ body holds code whose names are uses; a C body declares nothing the tool follows.
    if (cpp_mode()) return scan_cpp_class_body(uses);
    if (!enumeration) return skip_balanced(BEGIN, END);
    // enum_body = BEGIN (IDENT token* COMMA)* END: its enumerators are known names.
    match(BEGIN);
    bool at_enumerator = true;
    for (long long depth = 1; depth > 0;) {
        TokenKind kind = current_token();
        if (kind == IDENT && at_enumerator && depth == 1) {
            known_names_.emplace(current_lexeme());
            enumerator_names_.emplace(current_lexeme());
        }
        at_enumerator = kind == COMMA && depth == 1;
        if (kind == BEGIN || kind == LPAR) ++depth;
        if (kind == END || kind == RPAR) --depth;
        match(kind);
    }
}

// Everyday C: a name that the file declares as no variable or function (a typedef, an
// enumerator), or that the C library's headers define as an object-like macro or object.
void Parser::for_each_declared_name(const std::function<void(std::string_view)>& visit) const {
    for (const std::string& name : typedef_names_) visit(name);
    for (const std::string& name : global_names_) visit(name);
    for (const std::string& name : enumerator_names_) visit(name);
}

bool Parser::is_known_name(std::string_view name) const {
    if (typedef_names_.count(name) != 0 || known_names_.count(name) != 0) return true;
    return is_library_name(name);
}

// group_word = (__attribute__ | __declspec | _Alignas | asm) group
// Only an attribute group knows attribute words.
void Parser::parse_group(Scope& uses) {
    match(IDENT);
    bool attributes = previous_lexeme().view().starts_with("__attribute");
    scan_group(uses, attributes);
}

// group = [LPAR token* RPAR], balanced; every name in it is a use (a size, a cleanup
// function), except the words of an attribute group that name nothing. A string after
// alias or ifunc names a function.
void Parser::scan_group(Scope& uses, bool attributes) {
    if (current_token() != LPAR) return;
    match(LPAR);
    bool string_names = false;
    for (long long depth = 1;;) {
        switch (current_token()) {
        case IDENT: {
            AttributeWord word = attribute_word(current_lexeme());
            if (word == AttributeWord::entry) entry_attribute_ = true;
            match(IDENT);
            if (!attributes || word == AttributeWord::none) {
                record_use(uses, previous_lexeme());
            } else if (word == AttributeWord::effect) {
                recorder_->attribute_effect();
            } else if (word == AttributeWord::string_names) {
                string_names = true;
            }
            continue;
        }
        case STRING:
            if (string_names && is_identifier(current_lexeme())) {
                uses.add_reference(String{current_lexeme()});
            }
            break;
        case LPAR:
            ++depth;
            break;
        case RPAR:
            if (--depth == 0) {
                match(RPAR);
                return;
            }
            break;
        default:
            break;
        }
        match(current_token());
    }
}

bool Parser::is_identifier(std::string_view text) {
    if (text.empty() || !is_ident_start(static_cast<unsigned char>(text.front()))) return false;
    for (char c : text) {
        if (!is_ident_char(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Does the current token begin a declaration rather than a statement or an expression?
bool Parser::is_c_declaration_start() {
    if (is_declaration_start(current_token())) return true;
    if (current_token() != IDENT) return false;
    switch (c_word(current_lexeme())) {
    case CWord::base_type:
    case CWord::qualifier:
    case CWord::group:
    case CWord::type_of:
    case CWord::tagged:
        return true;
    case CWord::none:
        return typedef_names_.find(current_lexeme()) != typedef_names_.end();
    default:
        return false;
    }
}

}  // namespace cullsrc
