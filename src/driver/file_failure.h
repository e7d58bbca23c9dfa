#pragma once
// A problem with a file or with the command line's files, worded as every report prints it.

#include <cstring>
#include <string>

#include "support/failure.h"

namespace cullsrc {

inline Failure plain_failure(const std::string& message) {
    return Failure{"cullsrc: " + message + "\n", message, -1, -1, {}};
}

// `what` 'PATH', and the system's reason when there is one.
inline Failure file_failure(const std::string& what, const std::string& path, int error) {
    std::string message = what + " '" + path + "'";
    if (error != 0) message += std::string(": ") + std::strerror(error);
    return plain_failure(message);
}

}  // namespace cullsrc
