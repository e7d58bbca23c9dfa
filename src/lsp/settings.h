#pragma once
// What the server is told to do with every document: the language it is read in and what
// starts a run besides main. The server's own command line gives them first; the client's
// initializationOptions override them.

#include <string>
#include <vector>

#include "driver/options.h"
#include "lexer/language.h"
#include "lsp/protocol.h"

namespace cullsrc::lsp {

struct Settings {
    Language language = Language::everyday;
    // Starts besides main, as --root names them.
    std::vector<std::string> roots;
    // Every definition that is not static is a start, as with --library.
    bool library = false;
    bool operator==(const Settings&) const = default;
};

// What the command line after --lsp asks for: its --root and --library. The command line has
// no word for the subset, so documents stay in everyday C there, --extended or not.
Settings settings_of(const Options& options);

struct ReadSettings {
    Settings settings;
    // One line for each value of the wrong shape, which was ignored.
    std::vector<std::string> warnings;
    // Set when initialize cannot succeed: a language the server does not read.
    std::string error;
};

// `given` with what initializationOptions (`{"language": "extended", "roots": ["callback"],
// "library": true}`, each optional) set over it; a null `options` sets nothing.
ReadSettings read_settings(const Json& options, Settings given);

// The options of one run of the core with these settings.
Options options_of(const Settings& settings);

}  // namespace cullsrc::lsp
