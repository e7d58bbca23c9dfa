#pragma once
// The findings that a format prints once the run is over, kept in little room until then: a
// large input may have one for nearly every declaration, and they are kept while the run
// still holds the whole input. Each is a few bytes: its place as small numbers from the place
// of the one before, then its kind, name and note.

#include <cstdint>
#include <string>

#include "sink/finding.h"

namespace cullsrc {

class KeptFindings {
public:
    void add(const Finding& finding);
    // Source order: by start; equal starts keep the order they were found in.
    void sort();
    bool empty() const { return bytes_.empty(); }
    // Calls `visit(const Finding&)` for each finding in turn; the finding lives for the call.
    template <class Visit>
    void for_each(Visit&& visit) const {
        Finding finding;
        Position before{0, 0};
        for (std::size_t at = 0; at < bytes_.size();) {
            at = read(at, before, finding);
            before = finding.start;
            visit(static_cast<const Finding&>(finding));
        }
    }

private:
    // Reads the finding at `at`, whose start is told from `before`; returns where the next
    // one starts.
    std::size_t read(std::size_t at, Position before, Finding& finding) const;

    std::string bytes_;
    Position last_start_{0, 0};
    bool in_order_ = true;
};

}  // namespace cullsrc
