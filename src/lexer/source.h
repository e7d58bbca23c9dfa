#pragma once
// The bytes the Lexer reads, one at a time: from memory, or from a file through a block
// buffer of our own so that the per-byte step is an inline pointer bump. It also hands over
// the text of each line as one span when the line is complete, so that keeping every line
// costs no work per byte.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "support/string.h"

namespace cullsrc {

class Source {
public:
    explicit Source(std::string_view bytes);
    explicit Source(std::FILE* file);
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // The next byte as 0 to 255, or -1 at the end of input. Throws ReadFailure when the
    // file cannot be read, so that a failure is never taken for the end.
    int get() {
        if (next_ == end_ && !refill()) return -1;
        return *next_++;
    }

    // The byte that get() will return next, without consuming it. It may move to the next
    // block, after which take_run_after_last no longer reaches the byte returned last.
    int peek() {
        if (next_ == end_ && !refill()) return -1;
        return *next_;
    }

    // Consumes, from the next byte on, the bytes that `keep` accepts, up to the end of the
    // bytes at hand (the rest of a block, or the whole input in memory), and returns them.
    // Callers never let a line end into a run, so lines are still taken whole as before.
    template <class Keep>
    std::string_view take_run(Keep keep) {
        const unsigned char* start = next_;
        while (next_ != end_ && keep(*next_)) ++next_;
        return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(next_ - start)};
    }

    // The same, with the byte that get() returned last in front: one span from the bytes at
    // hand, since that byte is still among them.
    template <class Keep>
    std::string_view take_run_after_last(Keep keep) {
        std::string_view run = take_run(keep);
        return {run.data() - 1, run.size() + 1};
    }

    // The bytes read since the previous line was taken, without the last byte read when that
    // byte ended the line.
    String take_line(bool ended_by_byte);

    // Called once the line that a CR ended has been taken: moves past a LF that follows at
    // once, so that the pair ends one line, and says whether there was one. The LF may be the
    // first byte of the next block.
    // The bytes after the last one read, up to the end of input, without consuming them: a
    // file is read to its end into memory once, so that the lexer can look past a dead
    // branch of a conditional before it decides to skip it.
    std::string_view rest();
    // Goes back to the first byte, for a second reading of the same input. False when the
    // input cannot be read again (a pipe).
    bool rewind();

    bool fold_line_feed() {
        if (next_ == end_ && !refill()) return false;
        if (*next_ != '\n') return false;
        line_start_ = ++next_;
        return true;
    }

private:
    bool refill();

    const unsigned char* next_ = nullptr;
    const unsigned char* end_ = nullptr;
    const unsigned char* line_start_ = nullptr;
    String carried_;  // the start of the current line, from blocks already replaced
    std::FILE* file_ = nullptr;
    std::FILE* origin_ = nullptr;         // the file, kept after its end was reached
    const unsigned char* first_ = nullptr;  // the first byte of an input in memory
    std::unique_ptr<unsigned char[]> block_;
    std::string whole_rest_;  // the rest of a file once rest() has read it
};

}  // namespace cullsrc
