#pragma once
// The one place where the server calls the analysis: a document's text in, what the tool
// would report on it out. Everything else in the server works on these values.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/positions.h"
#include "lsp/settings.h"
#include "sink/finding.h"
#include "support/failure.h"

namespace cullsrc {
class KeptProgram;
}

namespace cullsrc::lsp {

struct Analysis {
    // In source order; with a failure, empty.
    std::vector<Finding> findings;
    std::optional<Failure> failure;
    // Lines inside a cut range that the copy keeps whole (directives): a removal leaves them.
    // Sorted.
    std::vector<std::int32_t> kept_lines;
};

// `lines` indexes the text to analyse; `settings` say its language and what starts a run.
Analysis analyse(const LineIndex& lines, const Settings& settings);

// The --why answer for NAME, one line without its line end; nothing when the text cannot be
// read or does not declare NAME as a function or global variable.
std::optional<std::string> explain(std::string_view text, const Settings& settings,
                                   std::string_view name);

// An open document of the workspace folder: the path of its file and its text, which stands in
// for the file on disk.
struct OpenText {
    std::string path;
    const LineIndex* lines;
};

// The workspace folder `root` as one program (every C/C++ source under it, the open texts over
// their files), kept between analyses: each analysis reads again only the files whose text
// changed (an open text, or the file on disk), and the whole folder when its files, the open
// texts without a file or the settings change.
inline constexpr std::uintmax_t largest_workspace = std::uintmax_t{32} << 20;
class FolderProgram {
public:
    FolderProgram();
    ~FolderProgram();
    FolderProgram(const FolderProgram&) = delete;
    FolderProgram& operator=(const FolderProgram&) = delete;

    // The analysis of each open text, in order. Nothing when the program cannot be read whole
    // (a file fails to read) or holds more than `largest_workspace` bytes of sources: then
    // each text is analysed alone.
    std::optional<std::vector<Analysis>> analyse(const std::string& root,
                                                 std::span<const OpenText> texts,
                                                 const Settings& settings);

private:
    std::unique_ptr<KeptProgram> kept_;
    std::vector<std::string> operands_;
    Settings settings_;
};

// The --why answer for NAME in the workspace's program, as `explain` gives it for one text.
std::optional<std::string> explain_in_program(const std::string& root,
                                              std::span<const OpenText> texts,
                                              const Settings& settings,
                                              std::string_view name);

}  // namespace cullsrc::lsp
