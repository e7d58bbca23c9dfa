#include "report/json.h"

#include <cstdint>

#include "support/utf8.h"

namespace cullsrc {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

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
