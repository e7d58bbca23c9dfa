#pragma once
// The language server's state and its answer to each message: the lifecycle, the open
// documents and the features. It never reads or writes a stream itself: messages come in
// already parsed, and go out through an Outbox, so that tests and the fuzzer drive it
// in-process.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lsp/document.h"
#include "lsp/protocol.h"
#include "lsp/settings.h"

namespace cullsrc::lsp {

class Outbox {
public:
    virtual ~Outbox() = default;
    virtual void send(const Json& message) = 0;
};

class Server {
public:
    // `given`: the settings of the server's command line, until the client's override them.
    explicit Server(Outbox& outbox, Settings given = {})
        : outbox_(outbox), settings_(std::move(given)) {}

    void handle(const Json& message);
    // Something arrived that is not a message: the error goes out with a null id.
    void reject(ErrorCode code, std::string_view why);
    // Analyses every document changed since the last call, on its latest text only, and
    // publishes its diagnostics. Called once all pending messages have been handled.
    void settle();

    bool exited() const { return exited_; }
    // 0 after shutdown then exit, 1 when exit came without shutdown.
    int exit_status() const { return shutdown_ ? 0 : 1; }

private:
    struct Method {
        std::string_view name;
        bool request;
        Json (Server::*handler)(const Json& params);
    };
    static const Method methods[];

    std::optional<std::pair<ErrorCode, std::string>> refused(std::string_view name,
                                                             const Json& params) const;
    void dispatch(const Method* method, const Json& id, const Json& params, bool is_request);
    enum class MessageType { error = 1, warning = 2 };
    void log(MessageType type, std::string_view text);

    Json initialize(const Json& params);
    Json initialized(const Json& params);
    Json shutdown(const Json& params);
    Json exit(const Json& params);
    Json did_open(const Json& params);
    Json did_change(const Json& params);
    Json did_close(const Json& params);
    Json hover(const Json& params);
    Json code_action(const Json& params);

    // The open document the params name; throws as a missing field would when none is open.
    Document& document_of(const Json& params);
    void mark_changed(const std::string& uri);
    void analyse_and_publish(const std::string& uri, Document& document);
    void publish(const std::string& uri, const Document& document);
    // The path of a file: URI's document when it lies in the workspace folder.
    std::optional<std::string> workspace_path(const std::string& uri) const;
    // The open documents of the workspace folder, by URI in order, with their paths.
    std::vector<std::pair<std::string, OpenText>> workspace_texts() const;
    void analyse_workspace();

    Outbox& outbox_;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exited_ = false;
    Settings settings_;
    PositionEncoding encoding_ = PositionEncoding::utf16;
    std::unordered_map<std::string, std::unique_ptr<Document>> documents_;
    std::vector<std::string> changed_;  // in the order of their first change
    // The workspace folder, whose sources are one program; none when the client names none.
    std::optional<std::string> root_;
    // The folder's program, kept between edits.
    FolderProgram folder_program_;
    bool workspace_changed_ = false;  // a document of the folder was closed
};

}  // namespace cullsrc::lsp
