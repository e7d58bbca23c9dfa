#pragma once
// "Remove unused function 'g'": a quick fix for each cut declaration under the asked range.

#include <string>

#include "lsp/document.h"
#include "lsp/protocol.h"

namespace cullsrc::lsp {

// The actions for the declarations of the analysed document that overlap [start, end]
// (a declaration under the cursor when the two are equal).
Json code_actions(const Document& document, const std::string& uri, ClientPosition start,
                  ClientPosition end, PositionEncoding encoding);

}  // namespace cullsrc::lsp
