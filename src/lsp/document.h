#pragma once
// An open document: the text the client last sent, its version, and the analysis of that
// text once it has been made.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lsp/pipeline_adapter.h"
#include "lsp/positions.h"

namespace cullsrc::lsp {

// A part of the text to replace, in the client's counting; without a range, the whole text.
struct TextChange {
    std::optional<ClientPosition> start;
    std::optional<ClientPosition> end;
    std::string text;
};

class Document {
public:
    Document(std::string text, std::int64_t version);
    // The line index views the text in place: a moved string may not stay in place.
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::string& text() const { return text_; }
    std::int64_t version() const { return version_; }
    const LineIndex& lines() const { return *lines_; }

    // Applies one change of a didChange; the analysis is stale afterwards.
    void change(const TextChange& change, PositionEncoding encoding);
    void set_version(std::int64_t version) { version_ = version; }

    // The analysis of the current text, if it has been made since the last change.
    const Analysis* analysis() const { return analysis_ ? &*analysis_ : nullptr; }
    void set_analysis(Analysis analysis) { analysis_ = std::move(analysis); }

private:
    std::string text_;
    std::int64_t version_;
    // Views text_: rebuilt whenever the text changes.
    std::unique_ptr<LineIndex> lines_;
    std::optional<Analysis> analysis_;
};

}  // namespace cullsrc::lsp
