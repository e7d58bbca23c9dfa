#pragma once
// Text for JSON documents: strings from untrusted bytes, and paths as URI references.

#include <string>
#include <string_view>

namespace cullsrc {

// Appends `bytes` as a JSON string, quotes included. Control characters (C0, DEL and C1)
// are escaped, valid UTF-8 is kept, and each byte that is not part of valid UTF-8 becomes
// U+FFFD, so that the document is valid UTF-8 whatever the input holds.
void append_json_string(std::string& out, std::string_view bytes);

// A path as a relative URI reference: every byte but the unreserved characters of RFC 3986
// and '/' is percent-encoded, so that no byte can be read as a scheme, query or fragment.
std::string uri_reference(std::string_view path);

}  // namespace cullsrc
