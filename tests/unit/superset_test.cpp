// --extended reads a superset of the default language: every end-to-end input and every fuzz
// corpus input that the default accepts is accepted with --extended too, and --extended never
// reports a declaration that the default keeps. A directive that ends with a backslash is the
// one difference (--extended continues it onto the next line), so such inputs are left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/cull.h"
#include "test_files.h"

namespace {

using cullsrc::testing::read_file;

// A line whose first non-blank byte is '#' and whose last byte before the line end is '\'.
bool has_continued_directive(const std::string& source) {
    std::size_t line_start = 0;
    while (line_start <= source.size()) {
        std::size_t line_end = source.find_first_of("\r\n", line_start);
        if (line_end == std::string::npos) line_end = source.size();
        std::string_view line(source.data() + line_start, line_end - line_start);
        std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] == '#' && line.back() == '\\') {
            return true;
        }
        line_start = line_end + 1;
    }
    return false;
}

struct Outcome {
    int status = 0;
    std::set<std::string> kept;                              // used variables, executed functions
    std::set<std::pair<std::string, std::string>> reported;  // (name, start)
    std::vector<std::pair<long, long>> dead_functions;       // first and last line of each
};

long line_of(std::string_view position) {  // "(L,C)" or "(L)"
    return std::stol(std::string(position.substr(1)));
}

// Reads the dump's "VARIABLES:" and "CONTEXT" lines and the report lines.
Outcome run(const std::string& source, cullsrc::Language language) {
    cullsrc::Options options;
    options.language = language;
    std::string console;
    std::string output;
    Outcome outcome;
    outcome.status = cullsrc::cull(source, console, output, options);
    std::istringstream lines(console);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t text = line.find_first_not_of(' ');
        if (text == std::string::npos) continue;
        std::string_view rest = std::string_view(line).substr(text);
        if (rest.starts_with("VARIABLES: ")) {
            std::istringstream words{std::string(rest.substr(11))};
            std::string word;
            while (words >> word) {
                if (word.ends_with("-USED")) outcome.kept.insert(word.substr(0, word.size() - 5));
            }
        } else if (rest.starts_with("CONTEXT ") && rest.ends_with(" EXECUTED {") &&
                   !rest.ends_with("NOT EXECUTED {")) {
            std::string name(rest.substr(8, rest.size() - 8 - 11));
            if (!name.empty()) outcome.kept.insert(name);
        } else if (rest.starts_with("unused ")) {
            std::size_t colon = rest.find(": ");
            std::size_t from = rest.find(" from ");
            std::size_t to = rest.find(" to ");
            if (colon == std::string_view::npos || from == std::string_view::npos ||
                to == std::string_view::npos) {
                continue;
            }
            // Keyed by the start line: --extended may start a cut at the declaration's first
            // token instead of at the declarator.
            std::string_view start = rest.substr(from + 6, to - from - 6);
            outcome.reported.emplace(std::string(rest.substr(colon + 2, from - colon - 2)),
                                     std::string(start.substr(0, start.find(','))) + ")");
            if (rest.starts_with("unused function: ")) {
                // A range that ends at column 0 holds nothing of its last line.
                std::string_view end = rest.substr(to + 4);
                bool ends_at_line_start = end.find(",0)") != std::string_view::npos;
                outcome.dead_functions.emplace_back(line_of(start),
                                                    line_of(end) - (ends_at_line_start ? 1 : 0));
            }
        }
    }
    return outcome;
}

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
        Outcome specified = run(source, cullsrc::Language::subset);
        if (specified.status != 0) continue;
        ++compared;
        SCOPED_TRACE(path.string());
        Outcome extended = run(source, cullsrc::Language::everyday);
        if (extended.status != 0) {
            ADD_FAILURE() << "--extended rejects what the default accepts";
            continue;
        }
        for (const auto& [name, start] : extended.reported) {
            // Names repeat: a declaration inside a function that the default reports dead is
            // cut by the default too, whatever else of that name it keeps.
            long line = line_of(start);
            bool in_dead_function = false;
            for (const auto& [first, last] : specified.dead_functions) {
                if (first <= line && line <= last) in_dead_function = true;
            }
            bool kept = specified.kept.count(name) > 0 &&
                        specified.reported.count({name, start}) == 0 && !in_dead_function;
            EXPECT_FALSE(kept) << "--extended reports " << name << " at " << start
                               << ", which the default keeps";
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
