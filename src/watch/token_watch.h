#pragma once
// Counts, over the consumed tokens of the extended language, what the cuts need to know
// about a declaration without parsing expressions: how many braces were opened, how many
// `volatile` words were read, and how many places may have an effect when evaluated (a call,
// an assignment, ++ or --, a volatile access). The parser compares the counts before and
// after a piece of a declaration.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "lexer/position.h"
#include "lexer/token.h"

namespace cullsrc {

class MacroUses;

class TokenWatch {
public:
    // The macros whose expansion a word may stand for.
    explicit TokenWatch(const MacroUses& macros) : macros_(macros) {}

    // One consumed token, its text, and the kind of the token after it.
    void see(TokenKind kind, std::string_view lexeme, TokenKind next);
    void add_volatile_name(std::string_view name) { volatile_names_.emplace(name); }
    // A file is included inside a declaration, after the token that starts at `after`: what
    // it holds may have an effect.
    void include_inside(Position after) {
        ++effects_;
        included_count_ = after == included_after_ ? included_count_ + 1 : 1;
        included_after_ = after;
    }

    std::uint64_t braces() const { return braces_; }
    std::uint64_t volatiles() const { return volatiles_; }
    std::uint64_t effects() const { return effects_; }
    // The effects but those of the files included right after the token that starts at
    // `token`: those stand in what the next piece of a declaration reads.
    std::uint64_t effects_before_includes_after(Position token) const {
        return effects_ - (token == included_after_ ? included_count_ : 0);
    }

private:
    // Where a designator (`.x =`, `[2] =`) may stand: its `=` assigns nothing.
    enum class Designator { none, may_start, after_dot, member, in_brackets };
    bool designator_assignment(TokenKind kind);

    std::uint64_t braces_ = 0;
    std::uint64_t volatiles_ = 0;
    std::uint64_t effects_ = 0;
    // The token after which files were included last, and how many.
    Position included_after_;
    std::uint64_t included_count_ = 0;
    TokenKind previous_ = INVALID;
    Designator designator_ = Designator::none;
    std::int64_t designator_depth_ = 0;
    std::unordered_set<std::string> volatile_names_;
    const MacroUses& macros_;
};

}  // namespace cullsrc
