#pragma once
// JSON-RPC 2.0 as the Language Server Protocol uses it: the error codes and the shapes of
// the messages the server sends.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace cullsrc::lsp {

using Json = nlohmann::json;

enum class ErrorCode : int {
    parse_error = -32700,
    invalid_request = -32600,
    method_not_found = -32601,
    invalid_params = -32602,
    internal_error = -32603,
    server_not_initialized = -32002,
};

Json response(const Json& id, Json result);
Json error_response(const Json& id, ErrorCode code, std::string_view message);
Json notification(std::string_view method, Json params);

// The message as the base protocol frames it. Text that is not UTF-8 (none should reach
// here) is replaced rather than refused, so that a reply always goes out.
std::string frame(const Json& message);

// The method's name, or empty when the message has none (a response, or not a message).
std::string_view method_of(const Json& message);

}  // namespace cullsrc::lsp
