#include "report/json.h"

#include <cstdint>

namespace cullsrc {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// The length of the valid UTF-8 sequence at the start of `bytes` and its code point, or 0
// when it does not start with one (overlong forms, surrogates and values past U+10FFFF
// included).
std::size_t utf8_sequence(std::string_view bytes, std::uint32_t& code_point) {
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

void append_escape(std::string& out, std::uint32_t code_point) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex_digits[(code_point >> shift) & 0xFu];
}

}  // namespace

void append_json_string(std::string& out, std::string_view bytes) {
    out += '"';
    while (!bytes.empty()) {
        auto c = static_cast<unsigned char>(bytes.front());
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    append_escape(out, c);
                } else {
                    out += static_cast<char>(c);
                }
            }
            bytes.remove_prefix(1);
            continue;
        }
        std::uint32_t code_point = 0;
        std::size_t length = utf8_sequence(bytes, code_point);
        if (length == 0) {
            append_escape(out, 0xFFFD);
            bytes.remove_prefix(1);
        } else if (code_point <= 0x9F) {
            append_escape(out, code_point);  // a C1 control
            bytes.remove_prefix(length);
        } else {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    out += '"';
}

std::string uri_reference(std::string_view path) {
    std::string uri;
    for (char byte : path) {
        auto c = static_cast<unsigned char>(byte);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || c == '/') {
            uri += byte;
        } else {
            uri += '%';
            uri += hex_digits[c >> 4];
            uri += hex_digits[c & 0xFu];
        }
    }
    return uri;
}

}  // namespace cullsrc
