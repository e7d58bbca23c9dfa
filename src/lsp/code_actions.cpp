/*
 * Turns the cut findings of a document's analysis that meet a client's range into quick fixes.
 * Each fix deletes the finding's removal ranges and carries the finding's diagnostic. Positions go
 * from the client's counting to bytes to test overlap, and back for the edits.
 */
#include "lsp/code_actions.h"

#include "lsp/diagnostics.h"
#include "lsp/removal.h"

namespace cullsrc::lsp {

namespace {

bool before(Position a, Position b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// An empty range asks about the place itself: the declaration must contain it.
bool overlaps(const Finding& finding, Position start, Position end) {
    // Half-open on both sides: a finding 3:0–5:1 matches a cursor at 3:0 but not at 5:1, and a
    // range starting at 5:1 misses it too.
    if (start == end) return !before(start, finding.start) && before(start, finding.end);
    return before(start, finding.end) && before(finding.start, end);
}

Json action(const Finding& finding, const Document& document, const std::string& uri,
            PositionConverter& convert) {
    Json edits = Json::array();
    for (const ByteRange& range :
         removal_ranges(finding, document.analysis()->kept_lines, document.lines())) {
        ClientPosition from = convert.to_client(range.start);
        edits.push_back({{"range", range_json(from, convert.to_client(range.end))},
                         {"newText", ""}});
    }
    std::string title = "Remove unused ";
    title.append(rule_of(finding.kind).word).append(" '").append(finding.name).append("'");
    return Json{{"title", title},
                {"kind", "quickfix"},
                {"isPreferred", true},
                {"diagnostics", Json::array({finding_diagnostic(finding, convert)})},
                {"edit", {{"changes", {{uri, std::move(edits)}}}}}};
}

}  // namespace

Json code_actions(const Document& document, const std::string& uri, ClientPosition start,
                  ClientPosition end, PositionEncoding encoding) {
    Json actions = Json::array();
    const Analysis* analysis = document.analysis();
    // Not yet analysed since the last change: no actions, rather than fixes for stale places.
    if (analysis == nullptr) return actions;
    PositionConverter convert(document.lines(), encoding);
    Position from = convert.to_bytes(start);
    Position to = convert.to_bytes(end);
    for (const Finding& finding : analysis->findings) {
        // A finding with a note stays in the copy, so it gets no removal.
        if (finding.note.empty() && overlaps(finding, from, to)) {
            actions.push_back(action(finding, document, uri, convert));
        }
    }
    return actions;
}

}  // namespace cullsrc::lsp
