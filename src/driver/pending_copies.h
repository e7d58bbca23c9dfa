#pragma once
// Copies written to temporary files beside their places and renamed there once all are
// written: a run that stops early leaves whole copies or none.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/failure.h"

namespace cullsrc {

class LineBuffer;

class PendingCopies {
public:
    PendingCopies() = default;
    PendingCopies(const PendingCopies&) = delete;
    PendingCopies& operator=(const PendingCopies&) = delete;
    ~PendingCopies();

    // Writes the kept lines of the file `input` to a temporary file beside `target`, with the
    // input's permissions; a failure to report when that cannot be done. Safe from any thread.
    std::optional<Failure> write(const std::string& input, LineBuffer& lines,
                                 const std::string& target);
    // Renames every temporary file to its place.
    std::optional<Failure> commit();

private:
    struct Pending {
        std::string temporary;
        std::string target;
    };
    std::mutex pending_lock_;  // copies are written by workers in a low-memory run
    std::vector<Pending> pending_;
};

}  // namespace cullsrc
