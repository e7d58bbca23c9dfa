#pragma once
// What the client shows: a document's analysis as LSP diagnostics.

#include "lsp/pipeline_adapter.h"
#include "lsp/positions.h"
#include "lsp/protocol.h"

namespace cullsrc::lsp {

Json position_json(ClientPosition position);
Json range_json(ClientPosition start, ClientPosition end);

// An unused declaration faded (Hint, tagged Unnecessary); one kept for its initializer's
// effect as Information, untagged, since it stays in the copy.
Json finding_diagnostic(const Finding& finding, PositionConverter& convert);

// Every finding in source order, or the one error that stopped the reading.
Json diagnostics_json(const Analysis& analysis, PositionConverter& convert);

}  // namespace cullsrc::lsp
