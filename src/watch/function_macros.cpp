// Function-like macros kept whole, and the expansion of one invocation.

#include "watch/function_macros.h"

#include <algorithm>

namespace cullsrc {

using pp::PpReader;
using pp::PpToken;

// directive = "define" NAME "(" parameters ")" body | "define" NAME body | "undef" NAME
void FunctionMacros::read_directive(std::string_view text) {
    PpReader reader(text);
    reader.skip_blanks();
    std::string_view word = reader.take_name();
    if (word != "define" && word != "undef") return;
    reader.skip_blanks();
    std::string_view name = reader.take_name();
    if (name.empty()) return;
    if (!macros_.empty()) {
        auto found = macros_.find(name);
        if (found != macros_.end()) macros_.erase(found);
    }
    if (!empty_objects_.empty()) {
        auto found = empty_objects_.find(name);
        if (found != empty_objects_.end()) empty_objects_.erase(found);
    }
    if (word == "undef") return;
    // Only a '(' glued to the name opens a parameter list.
    if (!reader.take("(")) {
        if (reader.at_end()) empty_objects_.emplace(name);
        return;
    }
    Definition definition;
    // parameters = [NAME | "..." | NAME "..."] ("," ...)* ")"
    while (!reader.at_end() && !reader.take(")")) {
        if (reader.take("...")) {
            definition.parameters.emplace_back("__VA_ARGS__");
            definition.variadic = true;
        } else if (std::string_view parameter = reader.take_name(); !parameter.empty()) {
            definition.parameters.emplace_back(parameter);
            reader.skip_blanks();
            if (reader.take("...")) definition.variadic = true;
        } else {
            reader.next();  // the comma, or a stray byte
        }
    }
    while (!reader.at_end()) {
        PpToken token = reader.next();
        definition.body.push_back({token.kind, std::string(token.text)});
    }
    macros_.insert_or_assign(std::string(name), std::move(definition));
}

// A body that ends with a `;`, or with a function's body: `) { ... }`. A type's braces
// (struct name { int a; }) end no declaration.
bool FunctionMacros::expands_to_whole_declaration(std::string_view name) const {
    auto found = macros_.find(name);
    if (found == macros_.end() || found->second.body.empty()) return false;
    const MacroTokens& body = found->second.body;
    if (body.back().text == ";") return true;
    if (body.back().text != "}") return false;
    long depth = 0;
    for (std::size_t i = body.size(); i-- > 0;) {
        if (body[i].text == "}") ++depth;
        if (body[i].text == "{" && --depth == 0) return i > 0 && body[i - 1].text == ")";
    }
    return false;
}

namespace {

// The replacement of one body token: the argument of a parameter, or the token itself.
class Replacer {
public:
    Replacer(const std::vector<std::string>& parameters, bool variadic,
             const std::vector<MacroTokens>& arguments)
        : parameters_(parameters), variadic_(variadic), arguments_(arguments) {}

    // The index of the parameter that `token` names, or -1.
    long parameter(const MacroToken& token) const {
        if (token.kind != PpToken::name) return -1;
        auto found = std::find(parameters_.begin(), parameters_.end(), token.text);
        return found == parameters_.end() ? -1 : static_cast<long>(found - parameters_.begin());
    }

    // The tokens a parameter stands for; `...` takes every argument from its place on.
    MacroTokens argument(long index) const {
        auto at = static_cast<std::size_t>(index);
        if (!(variadic_ && at + 1 == parameters_.size())) {
            return at < arguments_.size() ? arguments_[at] : MacroTokens{};
        }
        MacroTokens rest;
        for (std::size_t k = at; k < arguments_.size(); ++k) {
            if (k > at) rest.push_back({PpToken::other, ","});
            rest.insert(rest.end(), arguments_[k].begin(), arguments_[k].end());
        }
        return rest;
    }

    MacroTokens operand(const MacroToken& token) const {
        long index = parameter(token);
        return index < 0 ? MacroTokens{token} : argument(index);
    }

    // #x: the argument's spelling as one string literal.
    MacroToken stringized(long index) const {
        std::string text = "\"";
        for (const MacroToken& token : argument(index)) {
            if (text.size() > 1) text += ' ';
            text += token.text;
        }
        return {PpToken::literal, text + "\""};
    }

private:
    const std::vector<std::string>& parameters_;
    bool variadic_;
    const std::vector<MacroTokens>& arguments_;
};

}  // namespace

// expansion = (operand ("##" operand)* | "#" parameter)*
// A paste joins the last token on its left with the first on its right; an empty argument
// drops out of it.
std::optional<MacroTokens> FunctionMacros::expand(std::string_view name,
                                                  const std::vector<MacroTokens>& arguments) const {
    auto found = macros_.find(name);
    if (found == macros_.end()) return std::nullopt;
    const Definition& macro = found->second;
    std::size_t expected = macro.parameters.size();
    bool fits = arguments.size() == expected || (expected == 0 && arguments.size() == 1 &&
                                                 arguments.front().empty()) ||
                (macro.variadic && arguments.size() + 1 >= expected);
    if (!fits) return std::nullopt;
    Replacer replacer(macro.parameters, macro.variadic, arguments);
    MacroTokens out;
    bool left_empty = false;  // the operand before a `##` was an empty argument
    const MacroTokens& body = macro.body;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const MacroToken& token = body[i];
        if (token.kind == PpToken::hash && i + 1 < body.size() && replacer.parameter(body[i + 1]) >= 0) {
            out.push_back(replacer.stringized(replacer.parameter(body[++i])));
            left_empty = false;
            continue;
        }
        if (token.kind == PpToken::paste && i + 1 < body.size()) {
            MacroTokens right = replacer.operand(body[++i]);
            if (right.empty()) continue;
            if (left_empty || out.empty()) {
                out.insert(out.end(), right.begin(), right.end());
            } else {
                out.back().text += right.front().text;
                out.back().kind = pp::is_name_start(out.back().text.front()) ? PpToken::name
                                                                             : PpToken::other;
                out.insert(out.end(), right.begin() + 1, right.end());
            }
            left_empty = false;
            continue;
        }
        MacroTokens replaced = replacer.operand(token);
        left_empty = replaced.empty();
        out.insert(out.end(), replaced.begin(), replaced.end());
    }
    return out;
}

MacroToken macro_token(TokenKind kind, std::string_view lexeme) {
    if (lexeme.empty()) {
        // Punctuation keeps no lexeme: its spelling, without the quotes.
        std::string_view spelling = token_spellings[kind];
        if (spelling.size() > 2 && spelling.front() == '\'') {
            spelling = spelling.substr(1, spelling.size() - 2);
        }
        return {PpToken::other, std::string(spelling)};
    }
    if (kind == NUMBER) return {PpToken::number, std::string(lexeme)};
    if (kind == STRING || kind == CHAR) return {PpToken::literal, std::string(lexeme)};
    return {pp::is_name_start(lexeme.front()) ? PpToken::name : PpToken::other,
            std::string(lexeme)};
}

std::vector<MacroTokens> split_arguments(const MacroTokens& inside) {
    std::vector<MacroTokens> arguments(1);
    long depth = 0;
    for (const MacroToken& token : inside) {
        if (token.text == "(" || token.text == "[" || token.text == "{") ++depth;
        if (token.text == ")" || token.text == "]" || token.text == "}") --depth;
        if (depth == 0 && token.text == ",") {
            arguments.emplace_back();
            continue;
        }
        arguments.back().push_back(token);
    }
    return arguments;
}

}  // namespace cullsrc
