// Conditionals that every build decides alike: macros defined for certain decide them, and
// anything a build may change (a -D, a #define in a branch it may skip) leaves them unknown.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lexer/lexer.h"
#include "lexer/macro_values.h"
#include "lexer/source.h"

namespace cullsrc {
namespace {

TEST(MacroValues, EvaluatesWhatEveryBuildAgreesOn) {
    struct Case {
        const char* definitions;  // lines of #define / #undef text, certain
        const char* condition;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"", "0", 0},
        {"", "(1)", 1},
        {"", "0x10 - 16", 0},
        {"", "X", std::nullopt},  // the command line may define it
        {"define X 0", "X", 0},
        {"define X (2)", "X == 2", 1},
        {"define X 0", "X || Y", std::nullopt},
        {"define X 1", "X || Y", 1},
        {"define X 0", "X && Y", 0},
        {"define X 0", "!X && defined(X)", 1},
        {"define X", "defined X", 1},
        {"define X", "X", std::nullopt},  // no number to test
        {"define X 1\nundef X", "X", 0},
        {"undef X", "defined(X)", 0},
        {"define F(a) a", "F(1)", std::nullopt},
        {"define X 1u", "X", std::nullopt},  // unsigned arithmetic compares otherwise
        {"define X 3", "X > 2 && X <= 3", 1},
        {"define X 3", "X * 2", std::nullopt},
        {"define X 9223372036854775807", "X + 1", std::nullopt},
        {"define X 0", "X ? 1 : 2", std::nullopt},
        {"define X 0", "(X", std::nullopt},
        {"define X 0", "\"text\"", std::nullopt},
    };
    // Nesting past what anyone writes is left unknown, and never exhausts the stack.
    const std::string deep_not = std::string(1 << 20, '!') + "0";
    const std::string deep_brackets = std::string(1 << 20, '(') + "1" + std::string(1 << 20, ')');
    for (const std::string& deep : {deep_not, deep_brackets}) {
        EXPECT_EQ(MacroValues{}.evaluate(deep), std::nullopt);
    }
    for (const Case& c : cases) {
        MacroValues values;
        std::string definitions = c.definitions;
        std::size_t from = 0;
        while (from < definitions.size()) {
            std::size_t end = definitions.find('\n', from);
            if (end == std::string::npos) end = definitions.size();
            values.read_directive(std::string_view(definitions).substr(from, end - from), true);
            from = end + 1;
        }
        EXPECT_EQ(values.evaluate(c.condition), c.value)
            << c.definitions << " | " << c.condition;
    }
}

TEST(MacroValues, AnUncertainDefinitionForgetsTheName) {
    MacroValues values;
    values.read_directive("define X 0", true);
    values.read_directive("define X 1", false);
    EXPECT_EQ(values.evaluate("X"), std::nullopt);
    EXPECT_EQ(values.defined("X"), std::nullopt);
}

// The names the lexer reads of an everyday text: a branch decided by macros is skipped.
std::string names_read(std::string_view text) {
    Source source(text);
    Lexer lexer(source, {}, Language::everyday);
    for (TokenKind kind : {COMMENT, DIRECTIVE}) lexer.set_skip(kind);
    std::string names;
    lexer.prime();
    while (lexer.current_token() != EOI) {
        lexer.match(lexer.current_token());
        if (!names.empty()) names += " ";
        names += std::string(lexer.previous_lexeme().view());
    }
    return names;
}

TEST(MacroValues, DecideTheLexersBranches) {
    struct Case {
        const char* text;
        const char* names;
    };
    const Case cases[] = {
        {"#define T 0\n#if T\na\n#else\nb\n#endif\nc\n", "b c"},
        {"#define T 1\n#if !T\na\n#elif T\nb\n#else\nc\n#endif\n", "b"},
        {"#define T\n#ifdef T\na\n#endif\n#ifndef T\nb\n#endif\n", "a"},
        // A default that the command line may override decides nothing.
        {"#ifndef T\n#define T 0\n#endif\n#if T\na\n#endif\n", "a"},
        {"x\n#ifndef T\n#define T 0\n#endif\n#if T\na\n#endif\n", "x a"},
        // Nor does a definition in a branch a build may skip.
        {"#ifdef CFG\n#define T 1\n#endif\n#if T\na\n#endif\n", "a"},
        {"#define T 0\n#ifdef CFG\n#undef T\n#define T 1\n#endif\n#if T\na\n#endif\n", "a"},
        // An include guard is read by every build that reads the file.
        {"#ifndef G_H\n#define G_H\n#define T 0\n#if T\na\n#endif\n#endif\n", ""},
        {"#ifndef G_H\n#define G_H 1\n#define T 0\n#if T\na\n#endif\n#endif\n", "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(names_read(c.text), c.names) << c.text;
}

}  // namespace
}  // namespace cullsrc
