/*
 * Serves bytes from memory or from a file read in 64 KiB blocks, keeping next_, end_ and
 * line_start_ as pointers into whichever buffer is current. refill() replaces the block once get,
 * peek or fold_line_feed reach its end. Before the block is overwritten, it saves the unfinished
 * line in carried_, so take_line can join that prefix with the rest of the line. rest() moves a
 * file wholly into whole_rest_ and moves the pointers with it. rewind() returns to the state of a
 * fresh reading.
 */
#include "lexer/source.h"

#include <cerrno>

#include "support/failure.h"

namespace cullsrc {

namespace {
// Each fread asks for at most this many bytes, so a line longer than a block always passes through
// carried_.
constexpr std::size_t block_size = std::size_t{1} << 16;
}

Source::Source(std::string_view bytes)
    : next_(reinterpret_cast<const unsigned char*>(bytes.data())),
      end_(next_ + bytes.size()),
      line_start_(next_),
      first_(next_) {}

// The pointers stay null, so the first get() finds next_ == end_ and calls refill().
Source::Source(std::FILE* file)
    : file_(file), origin_(file), block_(new unsigned char[block_size]) {}

bool Source::rewind() {
    carried_.clear();
    if (origin_ == nullptr) {
        next_ = line_start_ = first_;
        return true;
    }
    // Fails on a stream that cannot seek. clearerr then drops the end-of-file flag left by the
    // earlier reading.
    if (std::fseek(origin_, 0, SEEK_SET) != 0) return false;
    std::clearerr(origin_);
    file_ = origin_;
    whole_rest_.clear();
    whole_rest_.shrink_to_fit();
    next_ = end_ = line_start_ = nullptr;
    return true;
}

bool Source::refill() {
    if (file_ == nullptr) return false;
    // The bytes from line_start_ to end_ are the current line's start, which the next fread would
    // overwrite.
    carried_.append(std::string_view(reinterpret_cast<const char*>(line_start_),
                                     static_cast<std::size_t>(end_ - line_start_)));
    line_start_ = end_;
    std::size_t got = std::fread(block_.get(), 1, block_size, file_);
    if (got == 0) {
        // A zero count is a failure only when ferror says so; otherwise it is the end.
        if (std::ferror(file_)) throw ReadFailure{errno};
        file_ = nullptr;  // the end was reached: never ask the stream again
        return false;
    }
    next_ = block_.get();
    end_ = next_ + got;
    line_start_ = next_;
    return true;
}

std::string_view Source::rest() {
    if (file_ != nullptr) {
        // The block read so far stays in front, so that the current line and the byte read
        // last keep their places relative to the next one.
        const unsigned char* base = block_.get();
        // Nothing has been read yet, so every offset below is zero.
        if (next_ == nullptr) next_ = end_ = line_start_ = base;
        whole_rest_.assign(reinterpret_cast<const char*>(base),
                           static_cast<std::size_t>(end_ - base));
        for (;;) {
            std::size_t got = std::fread(block_.get(), 1, block_size, file_);
            if (got == 0) break;
            whole_rest_.append(reinterpret_cast<const char*>(block_.get()), got);
        }
        if (std::ferror(file_)) throw ReadFailure{errno};
        file_ = nullptr;
        const auto* start = reinterpret_cast<const unsigned char*>(whole_rest_.data());
        // Offsets survive the move. A next_ 10 bytes into the block becomes whole_rest_.data() +
        // 10, since the block was copied first.
        next_ = start + (next_ - base);
        line_start_ = start + (line_start_ - base);
        end_ = start + whole_rest_.size();
    }
    return {reinterpret_cast<const char*>(next_), static_cast<std::size_t>(end_ - next_)};
}

String Source::take_line(bool ended_by_byte) {
    // For "ab\n", get() has returned '\n', so next_ - 1 keeps "ab". If "a" was carried from the
    // previous block, the result is "ab".
    const unsigned char* stop = ended_by_byte ? next_ - 1 : next_;
    std::string_view rest(reinterpret_cast<const char*>(line_start_),
                          static_cast<std::size_t>(stop - line_start_));
    line_start_ = next_;
    if (carried_.length() == 0) return String(rest);
    carried_.append(rest);
    String line(carried_.view());
    carried_.clear();
    return line;
}

}  // namespace cullsrc
