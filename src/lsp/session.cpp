#include "lsp/session.h"

namespace cullsrc::lsp {

namespace {

ErrorCode code_of(FrameFault fault) {
    return fault == FrameFault::too_large ? ErrorCode::invalid_request : ErrorCode::parse_error;
}

}  // namespace

void deliver(FrameReader& reader, Server& server) {
    while (!server.exited()) {
        std::optional<Frame> frame = reader.next();
        if (!frame) return;
        if (frame->fault != FrameFault::none) {
            server.reject(code_of(frame->fault), frame->detail);
            continue;
        }
        Json message = Json::parse(frame->body, nullptr, false);
        if (message.is_discarded()) {
            // Often a message shorter than its header said, with the next one inside it.
            reader.recover(frame->body);
            server.reject(ErrorCode::parse_error, "the message is not JSON");
            continue;
        }
        server.handle(message);
    }
}

}  // namespace cullsrc::lsp
