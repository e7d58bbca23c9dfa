/*
 * Builds the LSP diagnostics JSON for a document's analysis: one error where reading stopped, or
 * one entry per finding, with ranges converted to the client's position encoding.
 */
#include "lsp/diagnostics.h"

#include <algorithm>

namespace cullsrc::lsp {

namespace {

// The LSP DiagnosticSeverity numbers; unnecessary_tag is DiagnosticTag.Unnecessary, which clients
// draw faded.
enum class Severity : int { error = 1, warning = 2, information = 3, hint = 4 };
constexpr int unnecessary_tag = 1;

Json diagnostic(Json range, Severity severity, std::string_view message) {
    return Json{{"range", std::move(range)},
                {"severity", static_cast<int>(severity)},
                {"source", "cullsrc"},
                {"message", message}};
}

// The error's place, one character wide where there is a character to mark.
Json failure_diagnostic(const Failure& failure, PositionConverter& convert,
                        const LineIndex& lines) {
    // Negative places are clamped to 0:0; a line past the last, or a column at or past its end,
    // leaves an empty range.
    Position start{std::max(failure.line, 0), std::max(failure.column, 0)};
    Position end = start;
    if (start.line < lines.line_count()) {
        std::string_view text = lines.line(start.line);
        auto at = static_cast<std::size_t>(start.column);
        if (at < text.size()) {
            auto lead = static_cast<unsigned char>(text[at]);
            // Width from the UTF-8 lead byte: 0xC3 (as in é) gives 2 bytes, 0xE2 gives 3, and a
            // byte below 0xC0, ASCII or a continuation byte, gives 1. The end stops at the line's
            // end.
            std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            end.column = static_cast<std::int32_t>(std::min(at + length, text.size()));
        }
    }
    ClientPosition from = convert.to_client(start);
    return diagnostic(range_json(from, convert.to_client(end)), Severity::error, failure.message);
}

}  // namespace

Json position_json(ClientPosition position) {
    return Json{{"line", position.line}, {"character", position.character}};
}

Json range_json(ClientPosition start, ClientPosition end) {
    return Json{{"start", position_json(start)}, {"end", position_json(end)}};
}

Json finding_diagnostic(const Finding& finding, PositionConverter& convert) {
    ClientPosition start = convert.to_client(finding.start);
    Json range = range_json(start, convert.to_client(finding.end));
    bool kept = !finding.note.empty();
    Json result = diagnostic(std::move(range), kept ? Severity::information : Severity::hint,
                             describe(finding));
    result["code"] = rule_of(finding.kind).id;
    // Only cut findings get the tag; a kept one stays readable as information.
    if (!kept) result["tags"] = Json::array({unnecessary_tag});
    return result;
}

Json diagnostics_json(const Analysis& analysis, PositionConverter& convert) {
    Json list = Json::array();
    // A failure hides every finding: only its error is listed.
    if (analysis.failure) {
        list.push_back(failure_diagnostic(*analysis.failure, convert, convert.lines()));
        return list;
    }
    for (const Finding& finding : analysis.findings) {
        list.push_back(finding_diagnostic(finding, convert));
    }
    return list;
}

}  // namespace cullsrc::lsp
