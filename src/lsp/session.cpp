#include "lsp/session.h"

namespace cullsrc::lsp {

namespace {

// No message of the protocol nests deeply; refusing deep ones up front keeps every later
// step on a JSON value (they recurse) within a small stack.
constexpr int max_nesting = 256;

bool nested_too_deep(std::string_view body) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_nesting) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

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
        if (nested_too_deep(frame->body)) {
            server.reject(ErrorCode::invalid_request,
                          "the message nests deeper than " + std::to_string(max_nesting) +
                              " levels");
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
