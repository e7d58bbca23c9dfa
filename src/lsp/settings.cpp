/*
 * Lays the client's initializationOptions over the command line's Settings and converts between
 * Settings and the core's Options. read_settings checks that the options are an object, then reads
 * language, roots and library in that order. A language it does not know sets error and stops the
 * reading. A roots or library of the wrong shape only adds a warning and keeps the value already
 * given.
 */
#include "lsp/settings.h"

#include <algorithm>
#include <utility>

namespace cullsrc::lsp {

namespace {

// A value as the warning quotes it: short, whatever the client sent.
std::string shown(const Json& value) {
    constexpr std::size_t longest = 80;
    // The replace handler keeps invalid UTF-8 in a client's string from throwing while the warning
    // is built.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // A 100-character dump keeps its first 80 characters and gains "...", 83 in all.
    if (text.size() > longest) text = text.substr(0, longest) + "...";
    return text;
}

// Named as the command line names them: the subset by default, or --extended.
bool read_language(const Json& value, ReadSettings& read) {
    if (value == "subset") {
        read.settings.language = Language::subset;
    } else if (value == "extended") {
        read.settings.language = Language::everyday;
    } else {
        read.error = "initializationOptions.language must be \"subset\" or \"extended\"";
        return false;
    }
    return true;
}

// An empty name is refused as --root= is.
void read_roots(const Json& value, ReadSettings& read) {
    // all_of holds on an empty array, so [] is accepted and clears the given roots.
    bool names = value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& root) {
                     return root.is_string() && !root.get_ref<const std::string&>().empty();
                 });
    if (!names) {
        read.warnings.push_back(
            "initializationOptions.roots must be an array of names; ignored: " + shown(value));
        return;
    }
    read.settings.roots.clear();
    for (const Json& root : value) read.settings.roots.push_back(root.get<std::string>());
}

void read_library(const Json& value, ReadSettings& read) {
    if (!value.is_boolean()) {
        read.warnings.push_back("initializationOptions.library must be true or false; ignored: " +
                                shown(value));
        return;
    }
    read.settings.library = value.get<bool>();
}

}  // namespace

Settings settings_of(const Options& options) {
    Settings settings;
    settings.roots = options.roots;
    settings.library = options.library;
    return settings;
}

ReadSettings read_settings(const Json& options, Settings given) {
    // Starting from `given` means every field the options leave out keeps the command line's
    // value.
    ReadSettings read{std::move(given), {}, {}};
    if (options.is_null()) return read;
    if (!options.is_object()) {
        read.warnings.push_back("initializationOptions must be an object; ignored: " +
                                shown(options));
        return read;
    }
    if (auto language = options.find("language");
        language != options.end() && !read_language(*language, read)) {
        // Roots and library stay unread here; the caller sees error set instead.
        return read;
    }
    if (auto roots = options.find("roots"); roots != options.end()) read_roots(*roots, read);
    if (auto library = options.find("library"); library != options.end()) {
        read_library(*library, read);
    }
    return read;
}

Options options_of(const Settings& settings) {
    Options options;
    options.language = settings.language;
    options.roots = settings.roots;
    options.library = settings.library;
    return options;
}

}  // namespace cullsrc::lsp
