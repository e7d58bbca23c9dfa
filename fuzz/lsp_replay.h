#pragma once
// One input of the language server's fuzz target, also replayed by the unit tests over the
// kept inputs: bytes cut into chunks, through the framing reader, the JSON parse and the
// server, with every reply framed as it would be sent. The first byte sets the chunk size,
// so that headers and bodies split everywhere. Returns the number of replies.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lsp/frame_reader.h"
#include "lsp/session.h"

namespace cullsrc_fuzz {

class CheckedOutbox : public cullsrc::lsp::Outbox {
public:
    void send(const cullsrc::lsp::Json& message) override {
        std::string framed = cullsrc::lsp::frame(message);
        if (framed.rfind("Content-Length: ", 0) != 0) std::abort();
        ++sent;
    }
    std::size_t sent = 0;
};

inline std::size_t replay_lsp(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::size_t chunk = data[0] % 64 + 1;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Small limits reach the faults of large messages without large inputs.
    cullsrc::lsp::FrameReader reader(cullsrc::lsp::FrameLimits{1024, 256});
    CheckedOutbox outbox;
    cullsrc::lsp::Server server(outbox);
    for (std::size_t at = 0; at < bytes.size() && !server.exited(); at += chunk) {
        reader.feed(bytes.substr(at, chunk));
        cullsrc::lsp::deliver(reader, server);
        server.settle();
    }
    reader.finish();
    cullsrc::lsp::deliver(reader, server);
    return outbox.sent;
}

}  // namespace cullsrc_fuzz
