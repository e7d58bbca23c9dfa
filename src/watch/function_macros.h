#pragma once
// The function-like macros a file has defined so far, kept whole, so that an invocation that
// stands where a declaration begins can be read as what it expands to: `TEST_SETUP(io) {`
// defines the function its expansion names, and `API_DECL(void)` on the line before a
// definition is only that definition's type.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lexer/token.h"
#include "watch/pp_tokens.h"

namespace cullsrc {

// A preprocessing token that outlives the directive it was read from.
struct MacroToken {
    pp::PpToken::Kind kind;
    std::string text;
};
using MacroTokens = std::vector<MacroToken>;

class FunctionMacros {
public:
    // Takes one directive's text (after the '#', continued lines joined, comments blanked):
    // a #define of a function-like macro adds it, and one of an object-like macro with an
    // empty body notes it; any other #define or #undef of that name removes what was kept.
    void read_directive(std::string_view text);

    bool defined(std::string_view name) const { return macros_.count(name) != 0; }
    // Whether the name is an object-like macro with an empty body (#define END_TEST).
    bool expands_to_nothing(std::string_view name) const {
        return !empty_objects_.empty() && empty_objects_.count(name) != 0;
    }
    // Whether the macro's expansion is a declaration or a definition of its own, never the
    // first words of one.
    bool expands_to_whole_declaration(std::string_view name) const;
    // The expansion of one invocation with these arguments (each a run of tokens), parameters
    // replaced and pastes joined; none when the macro is unknown or the arguments do not fit
    // its parameters. Macros in the expansion are left as they are.
    std::optional<MacroTokens> expand(std::string_view name,
                                      const std::vector<MacroTokens>& arguments) const;

private:
    struct Definition {
        std::vector<std::string> parameters;  // __VA_ARGS__ last for `...`
        bool variadic = false;
        MacroTokens body;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, Definition, NameHash, std::equal_to<>> macros_;
    std::unordered_set<std::string, NameHash, std::equal_to<>> empty_objects_;
};

// A token of the code as the preprocessor reads it.
MacroToken macro_token(TokenKind kind, std::string_view lexeme);

// The arguments of an invocation, split at the commas outside brackets, from the tokens
// between its parentheses.
std::vector<MacroTokens> split_arguments(const MacroTokens& inside);

}  // namespace cullsrc
