// Programs generated from the default language's grammar. The default must accept every one
// of them (a rejection is a fault of the generator), and --extended must accept each one and
// report nothing that the default keeps. Seeds 1 to 10,000 by default; CULLSRC_GEN_SEEDS=N
// runs seeds 1 to N instead. A failure names its seed and prints the program shrunk to what
// still fails the same way.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <cctype>
#include <string_view>
#include <string>

#include "reduce.h"
#include "subset_gen.h"
#include "superset_check.h"

namespace {

using cullsrc::Language;
using cullsrc::testing::Outcome;
using cullsrc::testing::run;

std::uint32_t last_seed() {
    const char* wide = std::getenv("CULLSRC_GEN_SEEDS");
    return wide != nullptr && *wide != '\0' ? static_cast<std::uint32_t>(std::stoul(wide))
                                            : 10000;
}

// An error message without its position and the token found there, so that one fault met
// at different places and before different tokens counts once.
// (No std::regex: g++ 12 warns wrongly inside it under the sanitizers.)
std::string without_position(const std::string& error) {
    auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    auto is_digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // The length of `piece` followed by a run of bytes that `keep` accepts at `at`, or 0.
    auto run_after = [&](std::size_t at, std::string_view piece, auto keep) -> std::size_t {
        if (error.compare(at, piece.size(), piece) != 0) return 0;
        std::size_t end = at + piece.size();
        std::size_t start = end;
        while (end < error.size() && keep(error[end])) ++end;
        return end > start ? end - at : 0;
    };
    std::string out;
    for (std::size_t i = 0; i < error.size();) {
        std::size_t line = run_after(i, " at line ", is_digit);
        std::size_t skip = 0;
        if (line != 0) skip = line + run_after(i + line, ", character ", is_digit);
        if (skip == line && line != 0) skip = 0;  // a line without its character stays
        if (skip == 0) skip = run_after(i, ", found ", is_word);
        if (skip != 0) {
            i += skip;
        } else {
            out += error[i++];
        }
    }
    return out;
}

// How --extended falls short on a program the default accepts; empty when it does not, or
// when the default rejects the program.
std::string shortfall(const std::string& source) {
    Outcome by_subset = run(source, Language::subset);
    if (by_subset.status != 0) return {};
    Outcome extended = run(source, Language::everyday);
    if (extended.status != 0) return "--extended rejects it: " + without_position(extended.error);
    if (!cullsrc::testing::cut_but_kept(by_subset, extended).empty()) {
        return "--extended reports what the default keeps";
    }
    return {};
}

std::string shrink(const std::string& source, const std::string& failure) {
    return cullsrc::gen::reduce(source, [&](const std::string& candidate) {
        return shortfall(candidate) == failure;
    });
}

TEST(GeneratedSubset, DefaultAcceptsEveryProgram) {
    const std::uint32_t last = last_seed();
    std::uint32_t accepted = 0;
    std::map<std::string, std::uint32_t> first_seed;  // error -> first seed that shows it
    for (std::uint32_t seed = 1; seed <= last; ++seed) {
        Outcome outcome = run(cullsrc::gen::subset_program(seed), Language::subset);
        if (outcome.status == 0) {
            ++accepted;
        } else {
            first_seed.emplace(without_position(outcome.error), seed);
        }
    }
    std::cout << "the default accepts " << accepted << " of " << last
              << " generated programs (" << 100.0 * accepted / last << "%)\n";
    for (const auto& [message, seed] : first_seed) {
        const std::string& error = message;  // clang 14 cannot capture a structured binding
        std::string source = cullsrc::gen::subset_program(seed);
        std::string smallest = cullsrc::gen::reduce(source, [&](const std::string& candidate) {
            Outcome outcome = run(candidate, Language::subset);
            return outcome.status != 0 && without_position(outcome.error) == error;
        });
        ADD_FAILURE() << "seed " << seed << ": the default rejects a generated program with "
                      << error << "; smallest program that fails so:\n" << smallest;
    }
}

TEST(GeneratedSubset, ExtendedAcceptsItAndKeepsWhatTheDefaultKeeps) {
    const std::uint32_t last = last_seed();
    std::uint32_t failing = 0;
    // Each kind of shortfall: how many programs show it, and the seed of the shortest one,
    // the easiest to shrink.
    struct Kind {
        std::uint32_t programs = 0;
        std::size_t size = 0;
        std::uint32_t seed = 0;
    };
    std::map<std::string, Kind> kinds;
    for (std::uint32_t seed = 1; seed <= last; ++seed) {
        std::string source = cullsrc::gen::subset_program(seed);
        std::string failure = shortfall(source);
        if (failure.empty()) continue;
        ++failing;
        Kind& kind = kinds[failure];
        ++kind.programs;
        if (kind.seed == 0 || source.size() < kind.size) kind = {kind.programs, source.size(), seed};
    }
    for (const auto& [failure, kind] : kinds) {
        ADD_FAILURE() << "seed " << kind.seed << ": " << failure << " (" << kind.programs
                      << " programs); smallest program that fails so:\n"
                      << shrink(cullsrc::gen::subset_program(kind.seed), failure);
    }
    EXPECT_EQ(failing, 0u) << "of " << last << " generated programs";
}

// One small program for each way --extended used to fall short of the default, as the
// generator first found them: each is read by both, and --extended cuts nothing the default
// keeps.
TEST(GeneratedSubset, ShrunkShortfallsStayMended) {
    const char* const programs[] = {
        // `unsigned` and then the type name
        "unsigned T * x;\nstatic unsigned T & y;\nint main() { return x + y; }\n",
        // a function-pointer form as the type, then a declarator
        "int (*fp)(int) x;\nint (*fp)(int) * p;\ntypedef float (*tmp)() Handle;\n"
        "int (*f)(bool t, char) process(const uint32_t p) { return p; }\n"
        "size_t ( ) ( ) * i ( ) { }\nint main() { return x + *p + process(1) + i(); }\n",
        "typedef unsigned Handle;\nbool ( ) ( Point ( & buf ) ( Point len ) ) Handle;\n"
        "typedef unsigned size_t( ) ( inline ) size_t;\nint main() { return Handle; }\n",
        // a type word and a parenthesis: a call in the subset
        "int a, b, g;\nint main() { short ( a :: b ); int ( a , b ); float ( a ++ );"
        " void ( g -> b ); }\n",
        "int s;\nint main() { char (s); }\n",
        "typedef int s;\nint p;\nint main() { s (p); }\n",
        "int x;\nint main() { void ( main [ x ] ); }\n",
        "int prev() { return 0; }\nint main() { int ( prev ( \"odd\" ) >= ) ; }\n",
        "int a, b;\nint main() { int ( a b == 1 ); }\n",
        // a name and a brace group: one expression in the subset
        "int x, y, p, c;\nint main() { x { y + 1 } ; x { p . } ; x { while { , } } ;"
        " x { } [ y ] ; do x { } ; while (y); if (c) x { } ; else y; }\n",
        // a call-style initializer at file scope
        "int x, y;\nint a [ 1 ] ( g ( x == y ) );\nint c, d ( g ( x [ 1 ] == y ) );\n"
        "int e [ 1 ] ( ( x ; y ) );\nvoid q , z [ ] ( [ ( ) , ] );\nvoid w [ ] ( [ ( ) ) ;\n"
        "int main() { return a[0] + c + d + e[0]; }\n",
        // the parameters of a function-pointer parameter
        "void f(int (*g)(struct S { int a : 3; } x));\nint main() { f(0); }\n",
        // a function-pointer form declares no parameter in the subset
        "int q;\nint main(int (*q)(int)) { return q; }\n",
        "int g;\nint main() { return g; }\nchar ( g ) ( s ) ;\n",
        // a file-scope variable and a function of one name: the name keeps both
        "int main() { int k = count; return k; }\nint count() { return 1; }\n"
        "void (*count)(int h);\n",
        // a typedef inside a block names a type only there
        "int h() { typedef long (node)(int); return 0; }\n"
        "int main() { int node = 1; node(); return h(); }\n",
        // a typedef name and a parenthesis: a declaration in C, a call in the subset
        "int p() { return 0; }\nint main() { typedef char (p)(); p (x); }\n",
    };
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        Outcome by_subset = run(program, Language::subset);
        ASSERT_EQ(by_subset.status, 0) << by_subset.error;
        Outcome extended = run(program, Language::everyday);
        ASSERT_EQ(extended.status, 0) << extended.error;
        for (const std::string& wrong : cullsrc::testing::cut_but_kept(by_subset, extended)) {
            ADD_FAILURE() << "--extended reports " << wrong << ", which the default keeps";
        }
    }
}

// Seeds past the default range whose programs --extended once fell short on, found by a run
// over 100,000 seeds.
TEST(GeneratedSubset, SeedsThatOnceFailedStayMended) {
    for (std::uint32_t seed : {13560u, 15297u, 34049u, 47601u, 63792u, 94250u, 97447u}) {
        EXPECT_EQ(shortfall(cullsrc::gen::subset_program(seed)), "") << "seed " << seed;
    }
}

}  // namespace
