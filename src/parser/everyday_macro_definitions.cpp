// Everyday C: functions defined through a macro's invocation (TEST_SETUP(io) { ... } for
// `#define TEST_SETUP(g) void TEST_##g##_SETUP(void)`). The function bears the name the
// expansion declares; when the tool cannot expand the macro, it stays.

#include <string>
#include <utility>

#include "lexer/keyword_table.h"
#include "parser/everyday_words.h"
#include "parser/parser.h"

namespace cullsrc {

namespace {

// Macros expanding to further macros are followed this many times at most.
constexpr int max_expansions = 8;

// The tokens inside the first parenthesised list of `tokens`, from index `open` (its LPAR),
// up to the matching RPAR, whose index is left in `close`.
MacroTokens inside_list(const MacroTokens& tokens, std::size_t open, std::size_t& close) {
    MacroTokens inside;
    long depth = 0;
    for (close = open; close < tokens.size(); ++close) {
        const std::string& text = tokens[close].text;
        if (text == "(" && depth++ == 0) continue;
        if (text == ")" && --depth == 0) return inside;
        inside.push_back(tokens[close]);
    }
    return inside;
}

bool names_nothing_c_knows(const MacroToken& token) {
    return token.kind == pp::PpToken::name && c_word(token.text) == CWord::none &&
           keyword_kind(token.text) == IDENT;
}

}  // namespace

// A function definition whose declarator is the invocation of a macro of the file is named
// by the expansion. One with no type of its own whose list directly precedes its body
// invokes a macro the tool cannot see when the list holds no typed parameter (TEST(io) {),
// or none at all and the name reads as a macro: it stays. A list with typed parameters is a
// function of the old implicit int, named as written, and so is one that old-style
// parameter declarations follow. A list after the invocation's own shows a macro too.
void Parser::name_macro_definition(CDeclarator& declarator, bool typeless) {
    std::string_view macro = declarator.name.view();
    if (declarator.function == nullptr || macro == "main") return;
    if (declarator.arguments) {
        std::string name = expanded_function_name(macro, split_arguments(*declarator.arguments));
        if (!name.empty()) {
            declarator.name = String(std::string_view(name));
            declarator.function->name = declarator.name;
            forget_built_name(name);
            return;
        }
    } else if (invokes_unseen_macro(declarator)) {
        // Kept below: no function returns a function.
    } else if (!typeless || current_token() != BEGIN ||
               (!declarator.untyped_list &&
                (declarator.function->variables.size() != 0 || macro_likeness(macro) == 0))) {
        return;
    }
    entry_names_.push_back(declarator.name);
}

// A name, a list of names and a list after it, then a body (int API(compress)(int n) {):
// no function returns a function, so the name is a macro the tool cannot see, and what it
// defines stays.
bool Parser::invokes_unseen_macro(const CDeclarator& declarator) const {
    return declarator.suffix_after_list && declarator.untyped_list && !declarator.nested &&
           current_token() == BEGIN;
}

// declarator_name = (group_word group | token)* IDENT "(" ...   (in the expansion)
// The name before the expansion's first list, after the macros that stand there are
// expanded in turn; or the expansion's last token, a name, when it holds no list (FN(f)(void)).
// Empty when neither is found.
std::string Parser::expanded_function_name(std::string_view macro,
                                           std::vector<MacroTokens> arguments) const {
    const FunctionMacros& macros = watch_->function_macros();
    std::string current(macro);
    for (int expansion = 0; expansion < max_expansions; ++expansion) {
        std::optional<MacroTokens> tokens = macros.expand(current, arguments);
        if (!tokens || tokens->empty()) return {};
        std::size_t i = 0;
        for (; i < tokens->size() && (*tokens)[i].text != "("; ++i) {
            CWord word = c_word((*tokens)[i].text);
            if ((word == CWord::group || word == CWord::asm_group) && i + 1 < tokens->size() &&
                (*tokens)[i + 1].text == "(") {
                inside_list(*tokens, i + 1, i);  // passes over the group
            }
        }
        if (i == tokens->size()) {
            return names_nothing_c_knows(tokens->back()) ? tokens->back().text : std::string();
        }
        if (i == 0 || !names_nothing_c_knows((*tokens)[i - 1])) return {};
        const std::string& name = (*tokens)[i - 1].text;
        if (!macros.defined(name)) return name;
        std::size_t close = 0;
        arguments = split_arguments(inside_list(*tokens, i, close));
        current = name;
    }
    return {};
}

// The invocation that defines a function builds its name by pasting: that is no use of it.
void Parser::forget_built_name(std::string_view name) {
    if (!watch_->pastes().has_built()) return;
    for (std::string& built : watch_->pastes().take_built()) {
        if (built != name) file_scope_->add_reference(String{std::string_view(built)});
    }
}

}  // namespace cullsrc
