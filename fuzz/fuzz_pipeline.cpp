// Runs the whole pipeline in-process on arbitrary bytes and checks what must hold for every
// input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/cull.h"
#include "properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view source(reinterpret_cast<const char*>(data), size);
    std::string console;
    std::string output;
    int status = cullsrc::cull(source, console, output);
    bool holds = status == 0 ? cullsrc::keeps_every_line(source, output)
                             : status == 1 && output.empty() && !console.empty() && console.back() == '\n';
    if (!holds) __builtin_trap();

    // The report format changes what is printed, never the status or the copy.
    for (std::string_view format : {"gcc", "sarif"}) {
        cullsrc::Options options;
        options.report = format;
        std::string other_console;
        std::string other_output;
        if (cullsrc::cull(source, other_console, other_output, options) != status ||
            other_output != output) {
            __builtin_trap();
        }
    }
    // A space fill puts a space exactly where the default cut a byte.
    cullsrc::Options spaced;
    spaced.fill = ' ';
    std::string spaced_console;
    std::string spaced_output;
    if (cullsrc::cull(source, spaced_console, spaced_output, spaced) != status ||
        spaced_console != console || spaced_output.size() != output.size()) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (spaced_output[i] != output[i] &&
            !(output[i] == cullsrc::FILL_BYTE && spaced_output[i] == ' ')) {
            __builtin_trap();
        }
    }
    return 0;
}
