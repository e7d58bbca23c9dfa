#pragma once
// Reading UTF-8 where text from the input must be shown safely (JSON, HTML).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cullsrc {

// The length of the well-formed UTF-8 sequence at the start of `bytes` and its code point
// (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF), 0 if there is none.
inline std::size_t utf8_sequence(std::string_view bytes, std::uint32_t& code_point) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
        code_point = (code_point << 6) | (next & 0x3Fu);
    }
    return length;
}

}  // namespace cullsrc
