#pragma once
// The one place where the server calls the analysis: a document's text in, what the tool
// would report on it out. Everything else in the server works on these values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/language.h"
#include "lsp/positions.h"
#include "sink/finding.h"
#include "support/failure.h"

namespace cullsrc::lsp {

struct Analysis {
    // In source order; with a failure, empty.
    std::vector<Finding> findings;
    std::optional<Failure> failure;
    // Lines inside a cut range that the copy keeps whole (directives): a removal leaves them.
    // Sorted.
    std::vector<std::int32_t> kept_lines;
};

// `lines` indexes the text to analyse.
Analysis analyse(const LineIndex& lines, Language language);

// The --why answer for NAME, one line without its line end; nothing when the text cannot be
// read or does not declare NAME as a function or global variable.
std::optional<std::string> explain(std::string_view text, Language language,
                                   std::string_view name);

}  // namespace cullsrc::lsp
