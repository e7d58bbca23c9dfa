/*
 * Holds an open document's text, rebuilding the line index after each edit and dropping the
 * analysis, which then no longer matches the text.
 */
#include "lsp/document.h"

#include <algorithm>

namespace cullsrc::lsp {

Document::Document(std::string text, std::int64_t version)
    : text_(std::move(text)), version_(version), lines_(std::make_unique<LineIndex>(text_)) {}

void Document::change(const TextChange& change, PositionEncoding encoding) {
    if (!change.start || !change.end) {
        text_ = change.text;
    } else {
        PositionConverter convert(*lines_, encoding);
        // Offsets come from the index of the text before this change, so they are taken before the
        // replace.
        std::size_t from = convert.to_offset(*change.start);
        std::size_t to = convert.to_offset(*change.end);
        // A range given backwards is taken as the same range forwards.
        if (to < from) std::swap(from, to);
        text_.replace(from, to - from, change.text);
    }
    lines_ = std::make_unique<LineIndex>(text_);
    analysis_.reset();
}

}  // namespace cullsrc::lsp
