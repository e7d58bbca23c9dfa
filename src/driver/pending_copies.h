#pragma once
// Copies written to temporary files beside their places and renamed there once all are
// written: a run that stops early leaves whole copies or none. The temporary files are named
// `.cullsrc-PID-XXXXXX`, by the process that made them, so that a later run can tell the
// ones that a killed run left behind.

#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "support/failure.h"

namespace cullsrc {

class LineBuffer;

class PendingCopies {
public:
    PendingCopies() = default;
    PendingCopies(const PendingCopies&) = delete;
    PendingCopies& operator=(const PendingCopies&) = delete;
    ~PendingCopies() { discard(); }

    // Writes the lines of the file `input`, as read, to a temporary file beside `target`, with
    // the mode of the file it will replace or else the input's, creating the folders of
    // `target` when missing; a failure to report when that cannot be done. The first write
    // into a folder removes the temporary files there that no live process owns.
    // Safe from any thread.
    std::optional<Failure> write(const std::string& input, LineBuffer& lines,
                                 const std::string& target);
    // Renames every temporary file to its place.
    std::optional<Failure> commit();
    // Removes every temporary file not yet renamed; no write succeeds after it. Safe from any
    // thread: a run that is interrupted calls it before it ends.
    void discard();

private:
    std::optional<Failure> open_temporary(const std::string& folder, const std::string& target,
                                          int& descriptor);

    struct Pending {
        std::string temporary;
        std::string target;
    };
    // Copies are written by workers in a low-memory run, and discarded from the thread that
    // watches for signals: every temporary file is made, renamed and removed under this lock.
    std::mutex lock_;
    std::vector<Pending> pending_;
    std::unordered_set<std::string> swept_;  // the folders already rid of stale files
    bool discarded_ = false;
};

}  // namespace cullsrc
