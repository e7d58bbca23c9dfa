// cullsrc [options] input.cpp [output.cpp]: copies the input with the code that can never run
// from main overwritten, and reports what it found on standard output.

#include <csignal>
#include <cstdio>
#include <string>

#include "driver/command_line.h"
#include "driver/program_run.h"
#include "driver/run.h"
#include "lsp/stdio.h"
#include "support/text_sink.h"
#include "version.h"

namespace {

// A command line that cannot run. A mistake goes to standard error, with the usage of the form
// in use. Operands missing under the text report print its usage on standard output, as they
// always have, and why on standard error; under the other formats standard output holds
// nothing but their output, so the usage goes to standard error.
void refuse(const cullsrc::CommandLine& line, cullsrc::TextSink& console,
            cullsrc::TextSink& errors) {
    std::string_view usage = line.inputs_only ? cullsrc::program_usage_line : cullsrc::usage_line;
    if (!line.error.empty()) {
        errors.write(line.error + "\n");
        errors.write(usage);
    } else if (line.inputs_only) {
        errors.write(usage);
    } else {
        if (line.operands.size() == 1) errors.write(cullsrc::missing_output_line);
        console.write(usage);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that stops early (`| head`) must not cost the copy: writes to standard output
    // then fail, the console stops writing, and the run goes on to write the output file.
    std::signal(SIGPIPE, SIG_IGN);
    cullsrc::FileSink console(stdout);
    cullsrc::FileSink errors(stderr);
    cullsrc::CommandLine line = cullsrc::parse_command_line(argc, argv);
    int status = 0;
    if (!line.error.empty() || (line.request == cullsrc::Request::run && !has_operands(line))) {
        refuse(line, console, errors);
        status = 1;
    } else if (line.request == cullsrc::Request::help) {
        console.write(cullsrc::help_text());
    } else if (line.request == cullsrc::Request::lsp) {
        status = cullsrc::lsp::serve(0, 1, cullsrc::lsp::settings_of(line.options));
    } else if (line.request == cullsrc::Request::version) {
        console.write("cullsrc " + std::string(cullsrc::version) + "\n");
    } else if (line.inputs_only) {
        status = cullsrc::run_program(line, console, errors);
    } else {
        if (!line.ignored.empty()) {
            // Standard output stays as it always was; the note goes beside it.
            std::string note = "cullsrc: note: the text report reads one input and writes its "
                               "copy to the second operand; ignored:";
            for (const std::string& word : line.ignored) note += " '" + word + "'";
            note += " (use --report=gcc, sarif or html with --out-dir for several inputs)\n";
            errors.write(note);
        }
        const char* output = line.operands.size() > 1 ? line.operands[1].c_str() : nullptr;
        status = cullsrc::run(line.operands[0].c_str(), output, console, errors, line.options);
    }
    // A report that could not be written all is no success, whatever the run found.
    if (!console.flush()) status = 1;
    errors.flush();
    return status;
}
