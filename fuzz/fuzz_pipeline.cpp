// Runs the whole pipeline in-process on arbitrary bytes and checks what must hold for every
// input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/cull.h"
#include "program_split.h"
#include "properties.h"

namespace {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF).
bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
                           : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            unsigned char low = 0x80;
            unsigned char high = 0xBF;
            if (k == 1 && lead == 0xE0) low = 0xA0;
            if (k == 1 && lead == 0xED) high = 0x9F;
            if (k == 1 && lead == 0xF0) low = 0x90;
            if (k == 1 && lead == 0xF4) high = 0x8F;
            if (next < low || next > high) return false;
        }
        i += length;
    }
    return true;
}

// The HTML page shows the source as text: whatever the input holds, the page stays valid
// UTF-8, holds no NUL, and no tag of the source reaches it.
bool page_is_inert(std::string_view page) {
    if (!is_utf8(page) || page.find('\0') != std::string_view::npos) return false;
    std::string lower(page);
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    for (std::string_view tag : {"<script", "<img", "<svg", "<iframe", "<object", "<embed"}) {
        if (lower.find(tag) != std::string::npos) return false;
    }
    return true;
}

}  // namespace

// Both languages are fuzzed: the lowest bit of the first byte picks --extended when set. The
// whole input stays the source, so every seed is a meaningful program in one of the two
// languages (a leading tab, 0x09, reads a seed as everyday C; a leading space as the subset).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view source(reinterpret_cast<const char*>(data), size);
    cullsrc::Language language = size > 0 && (data[0] & 1) != 0 ? cullsrc::Language::everyday
                                                                   : cullsrc::Language::subset;
    cullsrc::Options plain;
    plain.language = language;
    std::string console;
    std::string output;
    int status = cullsrc::cull(source, console, output, plain);
    bool holds = status == 0 ? cullsrc::keeps_every_line(source, output)
                             : status == 1 && output.empty() && !console.empty() && console.back() == '\n';
    if (!holds) __builtin_trap();

    // The report format changes what is printed, never the status or the copy.
    for (std::string_view format : {"gcc", "sarif", "html"}) {
        cullsrc::Options options;
        options.language = language;
        options.report = format;
        std::string other_console;
        std::string other_output;
        if (cullsrc::cull(source, other_console, other_output, options) != status ||
            other_output != output) {
            __builtin_trap();
        }
        if (format == "html" && !page_is_inert(other_console)) __builtin_trap();
    }
    // A space fill puts a space exactly where the default cut a byte.
    cullsrc::Options spaced;
    spaced.language = language;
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
    // With form feeds, the pieces between them are the files of one program.
    if (source.find('\f') != std::string_view::npos) {
        cullsrc::fuzz::check_program(source, language == cullsrc::Language::everyday);
    }
    return 0;
}
