// libFuzzer target for the language server's input path: bytes cut into chunks, through the
// framing reader, the JSON parse and the server, with every reply framed as it would be
// sent. The first byte sets the chunk size, so that headers and bodies split everywhere.
// Properties: no crash, no sanitizer report, and every reply can be framed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lsp/frame_reader.h"
#include "lsp/session.h"

namespace {

class CheckedOutbox : public cullsrc::lsp::Outbox {
public:
    void send(const cullsrc::lsp::Json& message) override {
        std::string framed = cullsrc::lsp::frame(message);
        if (framed.rfind("Content-Length: ", 0) != 0) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::size_t chunk = data[0] % 64 + 1;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Small limits reach the faults for large messages without large inputs.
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
    return 0;
}
