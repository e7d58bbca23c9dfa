#pragma once
// The name under the cursor, for the --why answer shown on hover.

#include <optional>
#include <string_view>

#include "lsp/positions.h"

namespace cullsrc::lsp {

struct Word {
    std::string_view name;
    Position start;
    Position end;
};

// The identifier that `place` is in or just after; nothing on other text.
std::optional<Word> word_at(const LineIndex& lines, Position place);

}  // namespace cullsrc::lsp
