/*
 * Serves the Language Server Protocol. handle checks each message, refused decides whether it may
 * run now, and dispatch calls the matching row of the methods table, turning thrown errors into
 * error replies or log messages. The document notifications only store text and mark the URI as
 * changed. settle later analyses what changed: first the workspace folder as one program when
 * needed, then each remaining document alone, and publishes diagnostics for each. initialize must
 * succeed first; it fixes the settings, position encoding and root folder that every later
 * analysis and conversion uses.
 */
#include "lsp/server.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

#include "lsp/code_actions.h"
#include "lsp/diagnostics.h"
#include "lsp/hover.h"
#include "version.h"

namespace cullsrc::lsp {

namespace {

// A request that cannot be answered with a result, and the error that answers it.
struct RequestError {
    ErrorCode code;
    std::string message;
};

ClientPosition position_of(const Json& position) {
    // at() throws a Json exception for a missing or mistyped field, which dispatch turns into an
    // invalid_params reply.
    return {position.at("line").get<std::int64_t>(),
            position.at("character").get<std::int64_t>()};
}

TextChange change_of(const Json& change) {
    TextChange result;
    result.text = change.at("text").get<std::string>();
    auto range = change.find("range");
    // Only a change with a range that is present and not null gets start and end; otherwise the
    // range fields stay as TextChange leaves them.
    if (range != change.end() && !range->is_null()) {
        result.start = position_of(range->at("start"));
        result.end = position_of(range->at("end"));
    }
    return result;
}

const Json& initialization_options(const Json& params) {
    // A static null value, so the returned reference outlives the call when the field is absent.
    static const Json none;
    auto options = params.find("initializationOptions");
    return options == params.end() ? none : *options;
}

// The local path that a file: URI names, its %XX escapes decoded; none for another scheme.
std::optional<std::string> path_of_file_uri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme) return std::nullopt;
    uri.remove_prefix(scheme.size());
    // file://host/path: only the local host.
    if (uri.substr(0, 9) == "localhost") uri.remove_prefix(9);
    if (uri.empty() || uri.front() != '/') return std::nullopt;
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // An escape needs two hex digits after the '%', as in "%20" for a space; a '%' without
        // them is copied as it is.
        if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
            path.push_back(static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2])));
            i += 2;
        } else {
            path.push_back(uri[i]);
        }
    }
    // A %00 escape would put a NUL inside the path, so such a path is refused.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

// The workspace folder the client opened: the first of workspaceFolders, or rootUri.
std::optional<std::string> workspace_root(const Json& params) {
    auto folders = params.find("workspaceFolders");
    if (folders != params.end() && folders->is_array() && !folders->empty() &&
        folders->front().is_object() && folders->front().contains("uri") &&
        folders->front()["uri"].is_string()) {
        // When the first folder's URI is not a local file URI the result is none, without trying
        // rootUri.
        return path_of_file_uri(folders->front()["uri"].get<std::string>());
    }
    auto root = params.find("rootUri");
    if (root != params.end() && root->is_string()) return path_of_file_uri(root->get<std::string>());
    return std::nullopt;
}

PositionEncoding encoding_offered(const Json& params) {
    const Json* encodings = nullptr;
    auto capabilities = params.find("capabilities");
    if (capabilities != params.end() && capabilities->is_object()) {
        auto general = capabilities->find("general");
        if (general != capabilities->end() && general->is_object()) {
            auto found = general->find("positionEncodings");
            if (found != general->end() && found->is_array()) encodings = &*found;
        }
    }
    // UTF-8 is chosen whenever the client lists it at all; otherwise it is UTF-16, the protocol's
    // default.
    if (encodings != nullptr &&
        std::find(encodings->begin(), encodings->end(), Json("utf-8")) != encodings->end()) {
        return PositionEncoding::utf8;
    }
    return PositionEncoding::utf16;
}

bool wants_quick_fixes(const Json& params) {
    auto context = params.find("context");
    if (context == params.end() || !context->is_object()) return true;
    auto only = context->find("only");
    if (only == context->end() || !only->is_array()) return true;
    // With no context or no only list every kind is wanted; otherwise quickfix or the empty kind
    // must be listed, so ["refactor"] alone gives false.
    return std::any_of(only->begin(), only->end(),
                       [](const Json& kind) { return kind == "quickfix" || kind == ""; });
}

}  // namespace

// Each row gives a name, whether the method is a request answered with a result, and its handler;
// both refused and handle look up names here.
const Server::Method Server::methods[] = {
    {"initialize", true, &Server::initialize},
    {"initialized", false, &Server::initialized},
    {"shutdown", true, &Server::shutdown},
    {"exit", false, &Server::exit},
    {"textDocument/didOpen", false, &Server::did_open},
    {"textDocument/didChange", false, &Server::did_change},
    {"textDocument/didClose", false, &Server::did_close},
    {"textDocument/hover", true, &Server::hover},
    {"textDocument/codeAction", true, &Server::code_action},
};

void Server::handle(const Json& message) {
    if (!message.is_object()) {
        // No id can be read from a non-object, so the error goes out with a null id.
        reject(ErrorCode::invalid_request, "a message is a JSON object");
        return;
    }
    auto id_field = message.find("id");
    bool is_request = id_field != message.end();
    const Json id = is_request ? *id_field : Json();
    if (is_request && !id.is_number_integer() && !id.is_string()) {
        reject(ErrorCode::invalid_request, "an id is an integer or a string");
        return;
    }
    std::string_view name = method_of(message);
    if (name.empty()) {
        // A reply to a request of ours (the server sends none that need one).
        if (is_request && (message.contains("result") || message.contains("error"))) return;
        outbox_.send(error_response(id, ErrorCode::invalid_request, "no method"));
        return;
    }
    // Looked at in place: a copy of a deeply nested value would recurse as deep.
    const Json no_params = Json::object();
    auto params_field = message.find("params");
    const Json& params = params_field == message.end() ? no_params : *params_field;
    std::optional<std::pair<ErrorCode, std::string>> refusal = refused(name, params);
    if (refusal) {
        // Notifications are never answered, not even with an error.
        if (is_request) outbox_.send(error_response(id, refusal->first, refusal->second));
        return;
    }
    const Method* method = std::find_if(std::begin(methods), std::end(methods),
                                        [&](const Method& row) { return row.name == name; });
    // refused has already checked that the name is in the table, so this lookup finds it.
    if (method != std::end(methods)) dispatch(method, id, params, is_request);
}

// Why a message cannot be served now, or nothing when it can. Unknown notifications, the
// optional `$/` ones among them, are ignored like every other refused notification.
std::optional<std::pair<ErrorCode, std::string>> Server::refused(std::string_view name,
                                                                 const Json& params) const {
    // Absent params were replaced by an empty object, so only params present with another type
    // fail here.
    if (!params.is_object() && !params.is_array()) {
        return std::pair{ErrorCode::invalid_params, std::string("params is an object or an array")};
    }
    // The checks run in order: before initialize even an unknown method gets
    // server_not_initialized, and after shutdown only exit passes.
    if (name != "exit" && name != "initialize" && !initialized_) {
        return std::pair{ErrorCode::server_not_initialized, std::string("initialize comes first")};
    }
    if (name != "exit" && shutdown_) {
        return std::pair{ErrorCode::invalid_request, std::string("the server is shutting down")};
    }
    bool known = std::any_of(std::begin(methods), std::end(methods),
                             [&](const Method& row) { return row.name == name; });
    if (!known) {
        return std::pair{ErrorCode::method_not_found, "unknown method '" + std::string(name) + "'"};
    }
    return std::nullopt;
}

void Server::dispatch(const Method* method, const Json& id, const Json& params,
                      bool is_request) {
    // A request method sent as a notification has no one to answer.
    if (method->request && !is_request) return;
    std::string failure;
    ErrorCode code = ErrorCode::invalid_params;
    try {
        // A handler throws RequestError for its own refusals and Json exceptions for malformed
        // params (answered as invalid_params); out of memory becomes internal_error, and any other
        // exception leaves this function.
        Json result = (this->*method->handler)(params);
        if (is_request) outbox_.send(response(id, std::move(result)));
        return;
    } catch (const RequestError& error) {
        code = error.code;
        failure = error.message;
    } catch (const Json::exception& error) {
        failure = error.what();
    } catch (const std::bad_alloc&) {
        code = ErrorCode::internal_error;
        failure = "out of memory";
    }
    std::string text = std::string(method->name) + ": " + failure;
    if (is_request) {
        outbox_.send(error_response(id, code, text));
    } else {
        // A failed notification cannot be answered, so the failure is logged to the client
        // instead.
        log(MessageType::error, text);
    }
}

void Server::reject(ErrorCode code, std::string_view why) {
    outbox_.send(error_response(nullptr, code, why));
}

void Server::log(MessageType type, std::string_view text) {
    outbox_.send(notification("window/logMessage",
                              {{"type", static_cast<int>(type)}, {"message", text}}));
}

void Server::settle() {
    bool workspace = workspace_changed_;
    // A changed workspace document left without an analysis calls for the folder's program, as
    // does a close of one of its files.
    for (const std::string& uri : changed_) {
        auto found = documents_.find(uri);
        workspace = workspace || (found != documents_.end() && found->second->analysis() == nullptr &&
                                  workspace_path(uri));
    }
    // When the program cannot be built, analyse_workspace leaves those analyses empty, so the loop
    // below analyses the documents alone.
    if (workspace) analyse_workspace();
    workspace_changed_ = false;
    // What the workspace's program did not settle is analysed alone.
    for (const std::string& uri : changed_) {
        auto found = documents_.find(uri);
        if (found != documents_.end() && found->second->analysis() == nullptr) {
            analyse_and_publish(uri, *found->second);
        }
    }
    // Each change is settled once; the next edit marks its URI again.
    changed_.clear();
}

Json Server::initialize(const Json& params) {
    if (initialized_) throw RequestError{ErrorCode::invalid_request, "already initialized"};
    ReadSettings read = read_settings(initialization_options(params), settings_);
    // The settings read start from the current ones; an error fails initialize with nothing
    // changed.
    if (!read.error.empty()) throw RequestError{ErrorCode::invalid_params, read.error};
    // The protocol lets these notifications go out before the answer to initialize.
    for (const std::string& warning : read.warnings) log(MessageType::warning, warning);
    settings_ = std::move(read.settings);
    encoding_ = encoding_offered(params);
    root_ = workspace_root(params);
    initialized_ = true;
    // 2 is the protocol's incremental kind: changes carry ranges rather than whole texts.
    constexpr int incremental_sync = 2;
    return Json{
        {"capabilities",
         {{"positionEncoding", encoding_name(encoding_)},
          {"textDocumentSync", {{"openClose", true}, {"change", incremental_sync}}},
          {"hoverProvider", true},
          {"codeActionProvider", {{"codeActionKinds", Json::array({"quickfix"})}}}}},
        {"serverInfo", {{"name", "cullsrc"}, {"version", std::string(version)}}}};
}

Json Server::initialized(const Json&) { return nullptr; }

Json Server::shutdown(const Json&) {
    shutdown_ = true;
    return nullptr;
}

Json Server::exit(const Json&) {
    // exit passes refused even before initialize and after shutdown; only the flag is set here.
    exited_ = true;
    return nullptr;
}

Json Server::did_open(const Json& params) {
    const Json& item = params.at("textDocument");
    std::string uri = item.at("uri").get<std::string>();
    // Every field is read before anything is stored, so a malformed open leaves no document;
    // reopening a URI replaces its document.
    auto document = std::make_unique<Document>(item.at("text").get<std::string>(),
                                               item.at("version").get<std::int64_t>());
    documents_.insert_or_assign(uri, std::move(document));
    mark_changed(uri);
    return nullptr;
}

Json Server::did_change(const Json& params) {
    Document& document = document_of(params);
    // Every change is read before any is applied, so that a malformed one changes nothing.
    std::vector<TextChange> changes;
    for (const Json& change : params.at("contentChanges")) changes.push_back(change_of(change));
    std::int64_t version = params.at("textDocument").at("version").get<std::int64_t>();
    // Changes apply in the order they arrived.
    for (const TextChange& change : changes) document.change(change, encoding_);
    document.set_version(version);
    // Analysis waits for settle, so a burst of edits is analysed once.
    mark_changed(params.at("textDocument").at("uri").get<std::string>());
    return nullptr;
}

Json Server::did_close(const Json& params) {
    std::string uri = params.at("textDocument").at("uri").get<std::string>();
    documents_.erase(uri);
    // The file on disk stands for the document again.
    if (workspace_path(uri)) workspace_changed_ = true;
    // An empty list clears the client's diagnostics for the closed document.
    outbox_.send(notification("textDocument/publishDiagnostics",
                              {{"uri", uri}, {"diagnostics", Json::array()}}));
    return nullptr;
}

Json Server::hover(const Json& params) {
    const Document& document = document_of(params);
    PositionConverter convert(document.lines(), encoding_);
    Position place = convert.to_bytes(position_of(params.at("position")));
    std::optional<Word> word = word_at(document.lines(), place);
    if (!word) return nullptr;
    std::optional<std::string> answer;
    // A file in the folder is first explained from the whole program; explain on the text alone is
    // the fallback.
    if (workspace_path(params.at("textDocument").at("uri").get<std::string>())) {
        std::vector<OpenText> texts;
        for (auto& [uri, text] : workspace_texts()) texts.push_back(text);
        answer = explain_in_program(*root_, texts, settings_, word->name);
    }
    if (!answer) answer = explain(document.text(), settings_, word->name);
    if (!answer) return nullptr;
    // Start then end are converted in source order, so the converter's running count is reused for
    // the end.
    ClientPosition start = convert.to_client(word->start);
    return Json{{"contents", {{"kind", "plaintext"}, {"value", *answer}}},
                {"range", range_json(start, convert.to_client(word->end))}};
}

Json Server::code_action(const Json& params) {
    Document& document = document_of(params);
    std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const Json& range = params.at("range");
    ClientPosition start = position_of(range.at("start"));
    ClientPosition end = position_of(range.at("end"));
    // The range is read before this filter, so a malformed range is an error even when no quick
    // fix is wanted.
    if (!wants_quick_fixes(params)) return Json::array();
    // The actions must come from the text the client has now.
    if (document.analysis() == nullptr) settle();
    return code_actions(document, uri, start, end, encoding_);
}

Document& Server::document_of(const Json& params) {
    std::string uri = params.at("textDocument").at("uri").get<std::string>();
    auto found = documents_.find(uri);
    if (found == documents_.end()) {
        throw RequestError{ErrorCode::invalid_params, "no open document '" + uri + "'"};
    }
    return *found->second;
}

void Server::mark_changed(const std::string& uri) {
    // changed_ keeps each URI once, in the order of its first change.
    if (std::find(changed_.begin(), changed_.end(), uri) == changed_.end()) {
        changed_.push_back(uri);
    }
}

void Server::analyse_and_publish(const std::string& uri, Document& document) {
    document.set_analysis(analyse(document.lines(), settings_));
    publish(uri, document);
}

std::optional<std::string> Server::workspace_path(const std::string& uri) const {
    if (!root_) return std::nullopt;
    std::optional<std::string> path = path_of_file_uri(uri);
    if (!path) return std::nullopt;
    std::string folder = *root_;
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    // The trailing slash keeps a sibling out: with root "/a/b", "/a/bc/x.c" does not match
    // "/a/b/".
    if (path->compare(0, folder.size(), folder) != 0) return std::nullopt;
    return path;
}

std::vector<std::pair<std::string, OpenText>> Server::workspace_texts() const {
    std::vector<std::pair<std::string, OpenText>> texts;
    for (const auto& [uri, document] : documents_) {
        if (std::optional<std::string> path = workspace_path(uri)) {
            texts.emplace_back(uri, OpenText{*path, &document->lines()});
        }
    }
    // Sorted by URI, so the open texts reach the folder program in a fixed order and analyses[i]
    // matches open[i].
    std::sort(texts.begin(), texts.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return texts;
}

// The folder's sources as one program: every open document of it is analysed again, since
// a change in one may make code of another live or dead.
void Server::analyse_workspace() {
    std::vector<std::pair<std::string, OpenText>> open = workspace_texts();
    std::vector<OpenText> texts;
    for (const auto& [uri, text] : open) texts.push_back(text);
    std::optional<std::vector<Analysis>> analyses = folder_program_.analyse(*root_, texts, settings_);
    // With no result each document keeps a null analysis, which settle then fills alone.
    if (!analyses) return;
    for (std::size_t i = 0; i < open.size(); ++i) {
        Document& document = *documents_.at(open[i].first);
        document.set_analysis(std::move((*analyses)[i]));
        publish(open[i].first, document);
    }
}

void Server::publish(const std::string& uri, const Document& document) {
    PositionConverter convert(document.lines(), encoding_);
    // A null analysis cannot be published; publish runs only after set_analysis.
    Json diagnostics = diagnostics_json(*document.analysis(), convert);
    outbox_.send(notification("textDocument/publishDiagnostics",
                              {{"uri", uri},
                               {"version", document.version()},
                               {"diagnostics", std::move(diagnostics)}}));
}

}  // namespace cullsrc::lsp
