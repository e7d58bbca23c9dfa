#pragma once
// From bytes to the server: frames out of the reader, JSON out of the frames.

#include "lsp/frame_reader.h"
#include "lsp/server.h"

namespace cullsrc::lsp {

// Hands every complete frame the reader holds to the server, in order, and answers the
// frames that are no message; stops early once the server has exited.
void deliver(FrameReader& reader, Server& server);

}  // namespace cullsrc::lsp
