// --extended reads a superset of the default language: every end-to-end input and every fuzz
// corpus input that the default accepts is accepted with --extended too, and --extended never
// reports a declaration that the default keeps. A directive that ends with a backslash is the
// one difference (--extended continues it onto the next line), so such inputs are left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/cull.h"
#include "superset_check.h"
#include "test_files.h"

namespace {

using cullsrc::testing::cut_but_kept;
using cullsrc::testing::has_continued_directive;
using cullsrc::testing::read_file;
using cullsrc::testing::run;

std::vector<std::filesystem::path> inputs() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(CULLSRC_E2E_DIR "/cases")) {
        if (std::filesystem::exists(entry.path() / "input.cpp")) {
            files.push_back(entry.path() / "input.cpp");
        }
    }
    const std::filesystem::path folders[] = {CULLSRC_FUZZ_DIR "/corpus",
                                             CULLSRC_FUZZ_DIR "/regressions"};
    for (const auto& folder : folders) {
        if (!std::filesystem::exists(folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
    }
    return files;
}

TEST(ExtendedSuperset, AcceptsWhatTheDefaultAcceptsAndCutsNothingItKeeps) {
    int compared = 0;
    for (const auto& path : inputs()) {
        std::string source = read_file(path);
        if (has_continued_directive(source)) continue;
        cullsrc::testing::Outcome subset = run(source, cullsrc::Language::subset);
        if (subset.status != 0) continue;
        ++compared;
        SCOPED_TRACE(path.string());
        cullsrc::testing::Outcome extended = run(source, cullsrc::Language::everyday);
        if (extended.status != 0) {
            ADD_FAILURE() << "--extended rejects what the default accepts";
            continue;
        }
        for (const std::string& wrong : cut_but_kept(subset, extended)) {
            ADD_FAILURE() << "--extended reports " << wrong << ", which the default keeps";
        }
    }
    EXPECT_GT(compared, 0) << "no input found";
}

// Deep shapes of everyday C run on fresh stack like the subset's: casts and unary operators
// are scanned without recursion, nested declarators and statement-like macro chains recurse
// through the stack-room guard.
TEST(ExtendedDeepInput, MillionDeepChainsComplete) {
    constexpr int depth = 1000000;
    auto repeat = [](std::string_view piece, int times) {
        std::string text;
        text.reserve(piece.size() * static_cast<std::size_t>(times));
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    const std::string sources[] = {
        "int main(void) { int x = 1; return " + repeat("(int)-", depth) + "x; }\n",
        "int main(void) { int x = 1; " + repeat("(", depth) + "x" + repeat(")", depth) + "; }\n",
        "int " + repeat("(", depth) + "x" + repeat(")", depth) + ";\nint main(void) { return x; }\n",
        "int main(void) { int x = 0; " + repeat("M(x) ", depth) + "x++; }\n",
        "int main(void) { " + repeat("l: ", depth) + "return 0; }\n",
    };
    for (const std::string& source : sources) {
        cullsrc::Options options;
        options.language = cullsrc::Language::everyday;
        std::string console;
        std::string output;
        EXPECT_EQ(cullsrc::cull(source, console, output, options), 0) << console.substr(0, 200);
        EXPECT_EQ(console.find("unused"), std::string::npos);
    }
}

}  // namespace
