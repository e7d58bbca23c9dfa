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
#include <regex>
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
std::string without_position(const std::string& error) {
    static const std::regex position(R"(( at line \d+, character \d+)|(, found \w+))");
    return std::regex_replace(error, position, "");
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

}  // namespace
