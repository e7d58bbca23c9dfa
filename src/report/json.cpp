#include "report/json.h"

#include <array>
#include <cstdint>

#include "support/utf8.h"

namespace cullsrc {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// The ASCII bytes that a JSON string holds as they are: printable, neither quote nor
// backslash. A finding's message is almost all of them, so they are copied in runs.
constexpr std::array<bool, 256> plain_ascii = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<std::size_t>(c)] = true;
    plain['"'] = false;
    plain['\\'] = false;
    return plain;
}();

void append_escape(std::string& out, std::uint32_t code_point) {
    char escape[6] = {'\\', 'u'};
    for (int i = 0; i < 4; ++i) escape[2 + i] = hex_digits[(code_point >> (12 - 4 * i)) & 0xFu];
    out.append(escape, sizeof escape);
}

// The escape of an ASCII byte that is not plain.
void append_ascii_escape(std::string& out, unsigned char c) {
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: append_escape(out, c);  // C0 controls and DEL
    }
}

}  // namespace

void append_json_string(std::string& out, std::string_view bytes) {
    out += '"';
    std::size_t kept = 0;  // the start of the bytes kept as they are, not yet appended
    std::size_t at = 0;
    while (at < bytes.size()) {
        auto c = static_cast<unsigned char>(bytes[at]);
        if (plain_ascii[c]) {
            ++at;
            continue;
        }
        std::size_t length = 1;
        std::uint32_t code_point = 0;
        if (c >= 0x80) {
            length = utf8_sequence(bytes.substr(at), code_point);
            // Valid UTF-8 past the C1 controls stays as it is.
            if (length != 0 && code_point > 0x9F) {
                at += length;
                continue;
            }
        }
        out.append(bytes.data() + kept, at - kept);
        if (c < 0x80) {
            append_ascii_escape(out, c);
        } else if (length == 0) {
            append_escape(out, 0xFFFD);  // one replacement for each byte that is not UTF-8
            length = 1;
        } else {
            append_escape(out, code_point);  // a C1 control
        }
        at += length;
        kept = at;
    }
    out.append(bytes.data() + kept, at - kept);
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
