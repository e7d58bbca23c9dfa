#include "driver/command_line.h"

#include <string_view>

namespace cullsrc {

namespace {

// One row per option: its name, whether it takes a value, and what it sets.
struct OptionRow {
    std::string_view name;
    bool takes_value;
    // Applies the option; false when the value is not one the option knows.
    bool (*apply)(Options& options, std::string_view value);
};

constexpr OptionRow option_table[] = {
    {"--extended", false,
     [](Options& options, std::string_view) {
         options.language = Language::extended;
         return true;
     }},
};

void parse_option(std::string_view word, CommandLine& line) {
    std::string_view name = word.substr(0, word.find('='));
    bool has_value = name.size() < word.size();
    std::string_view value = has_value ? word.substr(name.size() + 1) : std::string_view();
    for (const OptionRow& row : option_table) {
        if (row.name != name || row.takes_value != has_value) continue;
        if (!row.apply(line.options, value)) {
            line.error = "cullsrc: invalid value '" + std::string(value) + "' for '" +
                         std::string(name) + "'";
        }
        return;
    }
    line.error = "cullsrc: unknown option '" + std::string(word) + "'";
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine line;
    bool options_ended = false;
    for (int i = 1; i < argc && line.operands.size() < 2 && line.error.empty(); ++i) {
        std::string_view word = argv[i];
        if (!options_ended && word == "--") {
            options_ended = true;
        } else if (!options_ended && word.size() > 2 && word.substr(0, 2) == "--") {
            parse_option(word, line);
        } else {
            line.operands.emplace_back(word);
        }
    }
    return line;
}

}  // namespace cullsrc
