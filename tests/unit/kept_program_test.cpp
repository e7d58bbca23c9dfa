// A program kept across runs reads again only what changed, and finds what a fresh run of the
// same texts finds, step after step.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "driver/kept_program.h"
#include "driver/program_run.h"
#include "sink/report_sink.h"
#include "support/text_sink.h"

namespace cullsrc {
namespace {

namespace fs = std::filesystem;

// The unused names of each file reported on, by path.
using Found = std::map<std::string, std::set<std::string>>;

// Gathers the names of unused findings into a set the caller owns, one set per reported file in
// the tests below; unresolved names and failures are dropped, so a failed run shows only through
// the run's return value.
class NameSink : public ReportSink {
public:
    explicit NameSink(std::set<std::string>& names) : names_(names) {}
    void unresolved(std::string_view, std::string_view) override {}
    void unused(const Finding& finding) override { names_.insert(finding.name); }
    void failed(const Failure&, const StringList*) override {}

private:
    // A reference: the set, usually an entry of a Found map, must outlive the sink.
    std::set<std::string>& names_;
};

// A temporary folder of C files on disk, plus the texts of the documents an editor holds open,
// which the hooks offer in place of those files' disk contents.
struct Folder {
    fs::path root;
    std::map<std::string, std::string> texts;  // open documents by path: they stand for files

    Folder() {
        std::string pattern = (fs::temp_directory_path() / "cullsrc-kept-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the pattern's own buffer with a unique suffix and creates
        // the directory, so each Folder gets a root of its own.
        root = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(root, ignored);
    }
    std::string path(const std::string& name) const { return (root / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the next run reads it.
        std::ofstream(path(name), std::ios::binary) << text;
    }

    // Hooks that report on the open documents alone, as an editor's server asks.
    ProgramHooks hooks(Found& found) const {
        ProgramHooks result;
        // Keyed by file_identity of the full path, so the run can match an open text to the file
        // it reads from the folder.
        for (const auto& [name, text] : texts) result.texts.emplace(file_identity(path(name)), text);
        // The lambda holds this Folder and found by reference, so both must outlive every run
        // given these hooks; found[name] makes a file's entry only when a report on that file is
        // asked for.
        result.report = [this, &found](const std::string& file) -> std::unique_ptr<ReportSink> {
            std::string name = fs::path(file).filename().string();
            // A file with no open document is still read, but its report is silent, so its
            // findings never reach found.
            if (texts.count(name) == 0) return std::make_unique<SilentReport>();
            return std::make_unique<NameSink>(found[name]);
        };
        return result;
    }
};

// Kept and fresh runs share this command line, which names only the folder root, so both see the
// same set of files.
CommandLine folder_line(const Folder& folder) {
    CommandLine line;
    line.inputs_only = true;
    line.options.language = Language::everyday;
    line.options.report = "gcc";
    line.operands.push_back(folder.root.string());
    return line;
}

// What a fresh run of the whole folder finds in the open documents.
Found fresh_run(const Folder& folder) {
    Found found;
    ProgramHooks hooks = folder.hooks(found);
    CommandLine line = folder_line(folder);
    std::string console;
    StringSink sink(console);
    // One string gathers both sinks' output, printed if the run fails.
    EXPECT_EQ(run_program(line, sink, sink, &hooks), 0) << console;
    return found;
}

struct Step {
    const char* what;
    std::function<void(Folder&)> change;
    std::size_t files_read;  // by the kept program's run after the change
    Found unused;
};

TEST(KeptProgram, ReadsAgainOnlyWhatChangedAndFindsWhatAFreshRunFinds) {
    Folder folder;
    const std::string lib = "int api(void) { return 1; }\nint spare(void) { return 2; }\n";
    folder.write("main.c", "int api(void);\nint main(void) { return api(); }\n");
    folder.write("lib.c", lib);
    folder.write("util.c", "int tool(void) { return 4; }\n");
    folder.texts["main.c"] = "int api(void);\nint main(void) { return api(); }\n";
    folder.texts["lib.c"] = lib;
    // Worked step: when util.c on disk starts calling spare, lib.c keeps only api unused, since
    // main.c stopped calling it a step earlier, and only util.c is read again.
    const std::vector<Step> steps = {
        {"first run reads every file", [](Folder&) {}, 3,
         {{"main.c", {}}, {"lib.c", {"spare"}}}},
        {"nothing changed", [](Folder&) {}, 0, {{"main.c", {}}, {"lib.c", {"spare"}}}},
        {"the open document now calls another file's function",
         [](Folder& f) {
             f.texts["main.c"] = "int tool(void);\nint main(void) { return tool(); }\n";
         },
         1, {{"main.c", {}}, {"lib.c", {"api", "spare"}}}},
        {"a file changed on disk behind the editor",
         [](Folder& f) {
             f.write("util.c", "int spare(void);\nint tool(void) { return spare(); }\n");
         },
         1, {{"main.c", {}}, {"lib.c", {"api"}}}},
        {"a file added on disk makes another program",
         [](Folder& f) { f.write("more.c", "int more(void) { return 5; }\n"); }, 4,
         {{"main.c", {}}, {"lib.c", {"api"}}}},
        {"a file removed from disk too", [](Folder& f) { fs::remove(f.path("util.c")); }, 3,
         {{"main.c", {}}, {"lib.c", {"api", "spare"}}}},
        {"a document closed: the file on disk stands for it again",
         [](Folder& f) { f.texts.erase("lib.c"); }, 1, {{"main.c", {}}}},
    };
    KeptProgram kept(folder_line(folder));
    for (const Step& step : steps) {
        step.change(folder);
        Found found;
        ProgramHooks hooks = folder.hooks(found);
        ASSERT_TRUE(kept.run(hooks)) << step.what;
        // Every open document is reported on, even with nothing unused.
        for (const auto& [name, text] : folder.texts) found[name];
        Found fresh = fresh_run(folder);
        for (const auto& [name, text] : folder.texts) fresh[name];
        EXPECT_EQ(found, step.unused) << step.what;
        EXPECT_EQ(found, fresh) << step.what;
        // Counts only the files this run read again: 3 on the first run, 0 when nothing changed,
        // and 4 after more.c is added, when the whole program is read anew.
        EXPECT_EQ(kept.files_read(), step.files_read) << step.what;
    }
}

TEST(KeptProgram, AFileThatNoLongerReadsFailsTheRunAndReadsAgainOnceMended) {
    Folder folder;
    folder.write("main.c", "int main(void) { return 0; }\n");
    folder.write("lib.c", "int gone(void) { return 1; }\n");
    folder.texts["main.c"] = "int main(void) { return 0; }\n";
    KeptProgram kept(folder_line(folder));
    Found found;
    ProgramHooks hooks = folder.hooks(found);
    ASSERT_TRUE(kept.run(hooks));
    // Dropping the closing brace leaves main.c unreadable, so this run must fail.
    folder.texts["main.c"] = "int main(void) { return 0; \n";
    Found broken;
    ProgramHooks broken_hooks = folder.hooks(broken);
    EXPECT_FALSE(kept.run(broken_hooks));
    folder.texts["main.c"] = "int main(void) { return 0; }\n";
    Found mended;
    ProgramHooks mended_hooks = folder.hooks(mended);
    ASSERT_TRUE(kept.run(mended_hooks));
    // Once mended, the kept run must find what a fresh run finds, so the failed run must leave no
    // stale reading behind.
    EXPECT_EQ(mended, fresh_run(folder));
}

}  // namespace
}  // namespace cullsrc
