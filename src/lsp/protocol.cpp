/*
 * Builds the JSON-RPC 2.0 envelopes the server sends (result, error and notification) and frames
 * them for the byte stream with a Content-Length header.
 */
#include "lsp/protocol.h"

namespace cullsrc::lsp {

Json response(const Json& id, Json result) {
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

Json error_response(const Json& id, ErrorCode code, std::string_view message) {
    return Json{{"jsonrpc", "2.0"},
                {"id", id},
                {"error", {{"code", static_cast<int>(code)}, {"message", message}}}};
}

Json notification(std::string_view method, Json params) {
    return Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

std::string frame(const Json& message) {
    // With an indent of -1 the body is compact; body.size() counts bytes, which is what
    // Content-Length measures.
    std::string body = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string_view method_of(const Json& message) {
    if (!message.is_object()) return {};
    auto method = message.find("method");
    if (method == message.end() || !method->is_string()) return {};
    // The view points into the message's own string, so it is valid only while that message lives.
    return method->get_ref<const std::string&>();
}

}  // namespace cullsrc::lsp
