// cullsrc [options] input.cpp output.cpp: copies the input with the code that can never run
// from main overwritten, and reports what it found on standard output.

#include <cstdio>

#include "driver/command_line.h"
#include "driver/run.h"
#include "driver/sink.h"

int main(int argc, char** argv) {
    cullsrc::FileSink console(stdout);
    cullsrc::CommandLine line = cullsrc::parse_command_line(argc, argv);
    if (!line.error.empty() || line.operands.size() < 2) {
        if (!line.error.empty()) console.write(line.error + "\n");
        console.write("Usage: cullsrc input.cpp output.cpp\n");
        console.flush();
        return 1;
    }
    int status = cullsrc::run(line.operands[0].c_str(), line.operands[1].c_str(), console,
                              line.options);
    // A report that could not be written is no success either.
    if (!console.flush() && status == 0) status = 1;
    return status;
}
