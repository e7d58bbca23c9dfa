#pragma once
// Reading the inputs that tests take from files (end-to-end cases, the fuzz corpus).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cullsrc::testing {

// The bytes of a file, whole.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace cullsrc::testing
