/*
 * Turns argv into a CommandLine. Long options are looked up by name in option_table, whose rows
 * also drive the --help listing, and each row's apply function writes its value into the
 * CommandLine. -h, -j, -jN and -o are handled directly in parse_command_line. A prescan over argv
 * first decides whether every operand is an input or only the first two count. Only the first
 * error is kept, and the cross-option checks after the loop run only while no error is recorded.
 */
#include "driver/command_line.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "report/formats.h"

namespace cullsrc {

namespace {

// A macro name is a letter or underscore followed by letters, digits or underscores; an empty name
// fails.
bool is_macro_name(std::string_view name) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (name.empty() || !letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// One row per option: its name, the shape of its value as --help shows it (empty when it
// takes none), its line in --help, and what it sets.
struct OptionRow {
    std::string_view name;
    std::string_view value;
    std::string_view help;
    // Applies the option; false when the value is not one the option knows.
    bool (*apply)(CommandLine& line, std::string_view value);
};

// The row order is the order --help prints; parse_option takes the last row whose name matches.
constexpr OptionRow option_table[] = {
    {"--help", "", "print this help and exit",
     [](CommandLine& line, std::string_view) {
         line.request = Request::help;
         return true;
     }},
    {"--version", "", "print the version and exit",
     [](CommandLine& line, std::string_view) {
         line.request = Request::version;
         return true;
     }},
    {"--lsp", "", "serve the Language Server Protocol on standard input and output",
     [](CommandLine& line, std::string_view) {
         line.request = Request::lsp;
         return true;
     }},
    {"--extended", "", "read everyday C, beyond the documented subset",
     [](CommandLine& line, std::string_view) {
         line.options.language = Language::everyday;
         return true;
     }},
    {"--report", "FORMAT", "how to report what was found (FORMAT below; default text)",
     [](CommandLine& line, std::string_view value) {
         const ReportFormat* format = find_report_format(value);
         if (format == nullptr) return false;
         // The stored name comes from the format's row rather than the typed value; report_chosen
         // is what the later check against --why reads.
         line.options.report = format->name;
         line.report_chosen = true;
         return true;
     }},
    {"--why", "NAME", "only print the shortest chain of calls from main that keeps NAME",
     [](CommandLine& line, std::string_view value) {
         line.options.why = value;
         // An empty NAME is stored but rejected by returning false.
         return !value.empty();
     }},
    {"--warnings", "", "with --report=gcc: also note each name that no file of the program declares",
     [](CommandLine& line, std::string_view) {
         line.options.warnings = true;
         return true;
     }},
    {"--fill", "fe|space", "what to write over each cut byte: 0xFE (default) or a space",
     [](CommandLine& line, std::string_view value) {
         // Only the exact words fe and space are accepted.
         constexpr std::pair<std::string_view, char> fills[] = {{"fe", FILL_BYTE}, {"space", ' '}};
         for (const auto& [name, byte] : fills) {
             if (name == value) {
                 line.options.fill = byte;
                 return true;
             }
         }
         return false;
     }},
    {"--error-exitcode", "N",
     "exit with N (1-255) when something unused was reported",
     [](CommandLine& line, std::string_view value) {
         int status = 0;
         const char* end = value.data() + value.size();
         // The whole value must be consumed and lie in 1 to 255, so 0, 256, -5 and 12x all fail,
         // while 42 is stored as 42.
         auto [stop, error] = std::from_chars(value.data(), end, status);
         if (value.empty() || value.front() == '-' || error != std::errc() || stop != end ||
             status < 1 || status > 255) {
             return false;
         }
         line.options.error_exitcode = status;
         return true;
     }},
    {"--out-dir", "DIR", "write the copies of all inputs under DIR (formats other than text)",
     [](CommandLine& line, std::string_view value) {
         line.out_dir = value;
         return !value.empty();
     }},
    {"--force", "", "let a copy replace a file that is not an earlier copy of its input",
     [](CommandLine& line, std::string_view) {
         line.force = true;
         return true;
     }},
    {"--compile-commands", "FILE", "also read every source that a compile_commands.json names",
     [](CommandLine& line, std::string_view value) {
         line.compile_commands = value;
         return !value.empty();
     }},
    {"--root", "NAME", "NAME is a start besides main (a callback called from outside); repeatable",
     [](CommandLine& line, std::string_view value) {
         line.options.roots.emplace_back(value);
         return !value.empty();
     }},
    {"--library", "", "every definition that is not static is a start (a library's API)",
     [](CommandLine& line, std::string_view) {
         line.options.library = true;
         return true;
     }},
    {"--define", "NAME[=VALUE]",
     "the build defines NAME (to 1, or VALUE): conditionals on it are decided; repeatable",
     [](CommandLine& line, std::string_view value) {
         // Splits at the first equals. Example: --define=DEBUG gives name DEBUG and body 1,
         // pushing "define DEBUG 1"; --define=N=4 pushes "define N 4"; --define==1 has an empty
         // name and fails.
         std::size_t equals = value.find('=');
         std::string_view name = value.substr(0, equals);
         if (!is_macro_name(name)) return false;
         std::string_view body = equals == std::string_view::npos ? "1" : value.substr(equals + 1);
         line.options.configuration.push_back("define " + std::string(name) + " " +
                                              std::string(body));
         return true;
     }},
    {"--undefine", "NAME", "the build leaves NAME undefined (-U); repeatable",
     [](CommandLine& line, std::string_view value) {
         if (!is_macro_name(value)) return false;
         // Defines and undefines share one list in command-line order, so a later --undefine
         // follows an earlier --define of the same name.
         line.options.configuration.push_back("undef " + std::string(value));
         return true;
     }},
    {"--low-memory", "", "read each file twice, keeping only a summary of it in between",
     [](CommandLine& line, std::string_view) {
         line.low_memory = true;
         return true;
     }},
};

// Under a format other than text every operand is an input: decided before reading, from
// the last --report and any --why, wherever they stand among the words.
bool wants_inputs_only(int argc, const char* const* argv) {
    // Only the --report=FORMAT spelling is seen here, and the last one wins. An unknown format
    // yields null from find_report_format and does not make operands inputs. The scan stops at --,
    // so words after it never count as options.
    std::string_view report = "text";
    bool why = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        if (word == "--") break;
        if (word.substr(0, 9) == "--report=") report = word.substr(9);
        if (word.substr(0, 6) == "--why=") why = true;
    }
    const ReportFormat* format = find_report_format(report);
    return why || (format != nullptr && format->output_optional);
}

// A number of workers, 1 to 1024.
bool parse_jobs(std::string_view value, CommandLine& line) {
    // Parsed as unsigned, so -j 0, -j 1025 and -j 4x are refused, while -j 8 sets 8 workers.
    unsigned jobs = 0;
    const char* end = value.data() + value.size();
    auto [stop, error] = std::from_chars(value.data(), end, jobs);
    if (value.empty() || error != std::errc() || stop != end || jobs < 1 || jobs > 1024) {
        return false;
    }
    line.jobs = jobs;
    return true;
}

void parse_option(std::string_view word, CommandLine& line) {
    // Splits at the first equals: --report=sarif gives name --report and value sarif. --force= has
    // an empty value but still counts as having one, so it gets the takes-no-value error.
    std::string_view name = word.substr(0, word.find('='));
    bool has_value = name.size() < word.size();
    std::string_view value = has_value ? word.substr(name.size() + 1) : std::string_view();
    std::string error;
    const OptionRow* found = nullptr;
    for (const OptionRow& row : option_table) {
        if (row.name == name) found = &row;
    }
    if (found == nullptr) {
        error = "cullsrc: unknown option '" + std::string(word) + "'";
    } else if (!found->value.empty() && !has_value) {
        error = "cullsrc: option '" + std::string(name) + "' needs a value";
    } else if (found->value.empty() && has_value) {
        error = "cullsrc: option '" + std::string(name) + "' takes no value";
    } else if (!found->apply(line, value)) {
        error = "cullsrc: invalid value '" + std::string(value) + "' for '" + std::string(name) +
                "'";
    }
    // Only the first error survives, but later options are still applied to `line`.
    if (line.error.empty()) line.error = std::move(error);
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine line;
    line.inputs_only = wants_inputs_only(argc, argv);
    bool options_ended = false;
    int i = 1;
    // Without inputs_only, reading stops once two operands, input and output, are taken; options
    // after the second operand are not parsed.
    for (; i < argc && (line.inputs_only || line.operands.size() < 2); ++i) {
        std::string_view word = argv[i];
        if (!options_ended && word == "--") {
            options_ended = true;
        } else if (!options_ended && word == "-h") {
            // -h is treated exactly as --help.
            parse_option("--help", line);
        } else if (!options_ended && word.size() > 2 && word.substr(0, 2) == "--") {
            parse_option(word, line);
        } else if (!options_ended && word == "-j") {
            // -j takes the next word even when it looks like an option; with -j as the last word,
            // the needs-a-value error is set instead.
            bool given = i + 1 < argc;
            if (given && !parse_jobs(argv[++i], line) && line.error.empty()) {
                line.error = "cullsrc: invalid value '" + std::string(argv[i]) + "' for '-j'";
            }
            if (!given && line.error.empty()) line.error = "cullsrc: option '-j' needs a value";
        } else if (!options_ended && word.size() > 2 && word.substr(0, 2) == "-j" &&
                   word.find_first_not_of("0123456789", 2) == std::string_view::npos) {
            // -jN, as make takes it.
            if (!parse_jobs(word.substr(2), line) && line.error.empty()) {
                // Reached only for -j followed by digits, so -j0 or -j2000 fail the range check;
                // -jx matches no branch and becomes an operand.
                line.error = "cullsrc: invalid value '" + std::string(word.substr(2)) + "' for '-j'";
            }
        } else if (!options_ended && word == "-o") {
            // An empty next word counts as missing and is left unconsumed, so the next pass reads
            // it as an operand.
            if (i + 1 == argc || std::string_view(argv[i + 1]).empty()) {
                if (line.error.empty()) line.error = "cullsrc: option '-o' needs a value";
            } else {
                line.output_file = argv[++i];
            }
        } else {
            // Anything else, including a lone - and every word after --, is an operand.
            line.operands.emplace_back(word);
        }
    }
    if (line.error.empty()) {
        // Words past the operand limit are kept in `ignored`, and only when parsing succeeded.
        for (; i < argc; ++i) line.ignored.emplace_back(argv[i]);
    }
    // A --report given in any spelling clashes with --why, even when it names text.
    if (line.error.empty() && line.report_chosen && !line.options.why.empty()) {
        line.error = "cullsrc: --why cannot be combined with --report";
    }
    // Output placement and compile_commands apply only when every operand is an input.
    if (line.error.empty() && !line.inputs_only &&
        (!line.output_file.empty() || !line.out_dir.empty() || line.force ||
         !line.compile_commands.empty())) {
        line.error = "cullsrc: -o, --out-dir, --force and --compile-commands need --report=gcc, "
                     "sarif, html or --why";
    }
    if (line.error.empty() && !line.output_file.empty() && !line.out_dir.empty()) {
        line.error = "cullsrc: -o and --out-dir cannot go together";
    }
    return line;
}

bool has_operands(const CommandLine& line) {
    // With inputs_only, one operand or a compile_commands file is enough; otherwise both an input
    // and an output are needed.
    if (line.inputs_only) return !line.operands.empty() || !line.compile_commands.empty();
    return line.operands.size() >= 2;
}

std::string help_text() {
    std::string text = "Usage: cullsrc [OPTION]... input.cpp output.cpp\n";
    // The second usage line is program_usage_line from its first cullsrc onward, dropping whatever
    // precedes that word.
    text.append("  or:  ").append(program_usage_line.substr(program_usage_line.find("cullsrc")));
    text +=
        "Reports the functions and variables of a C/C++ program that can never be used in a\n"
        "run that starts at main, and writes a copy of each file with them overwritten.\n"
        "\n"
        "Options:\n";
    auto add_line = [&](std::string_view left, std::string_view help) {
        std::string line = "  ";
        line.append(left);
        // Pads the left column so the help text starts at column 26. "  --help" is 8 characters
        // and is padded to 26; a left part of 25 or more characters gets just one space.
        line.resize(std::max<std::size_t>(line.size() + 1, 26), ' ');
        text.append(line).append(help).append("\n");
    };
    for (const OptionRow& row : option_table) {
        std::string left(row.name);
        if (!row.value.empty()) left.append("=").append(row.value);
        add_line(left, row.help);
    }
    // These four are parsed outside option_table, so their lines are added by hand after the table
    // rows.
    add_line("-h", "the same as --help");
    add_line("-o FILE", "write the copy of the one input to FILE (formats other than text)");
    add_line("-j N", "read N files at once (formats other than text; default: one per core)");
    add_line("--", "end the options: every word after it is an operand");

    std::string formats;
    std::string standalone;
    for (const ReportFormat& format : report_formats()) {
        formats.append(formats.empty() ? "" : ", ").append(format.name);
        // `standalone` lists the formats with output_optional, the same ones that make
        // wants_inputs_only true.
        if (format.output_optional) {
            standalone.append(standalone.empty() ? "" : ", ").append(format.name);
        }
    }
    text.append("\nFORMAT is one of: ").append(formats).append(".\n");
    text.append("With the formats ").append(standalone).append(
        " or --why, every operand is an input (a directory: every C/C++ source under it), the\n"
        "files form one program, and copies are written only with -o or --out-dir.\n");
    return text;
}

}  // namespace cullsrc
