#pragma once
// The framing of the base protocol: `Content-Length: N` headers, an empty line, N bytes of
// body. Bytes are pushed in as they arrive, in chunks of any size; complete frames, and the
// faults met on the way, are taken out one at a time. A fault never stops the reader: it
// drops what it cannot use and goes on with the next header it finds.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cullsrc::lsp {

enum class FrameFault {
    none,
    bad_header,      // a header block without a usable Content-Length
    too_large,       // a body longer than the reader accepts; it is skipped unread
    truncated,       // the input ended inside a header block or a body
};

struct Frame {
    FrameFault fault = FrameFault::none;
    std::string body;    // the message when there is no fault
    std::string detail;  // what was wrong, in words, when there is one
};

struct FrameLimits {
    std::size_t max_body = std::size_t{512} << 20;
    std::size_t max_header = 8192;
};

class FrameReader {
public:
    explicit FrameReader(FrameLimits limits = {}) : limits_(limits) {}

    void feed(std::string_view bytes);
    // The input is over: what is left becomes a `truncated` fault on the next `next()`.
    void finish() { finished_ = true; }

    // The next complete frame or fault, or nothing while more bytes are needed.
    std::optional<Frame> next();

    // A body that turned out not to be a message may hold the start of the next one (its
    // sender promised more bytes than it wrote): puts back the part from the first header
    // line inside it, so that the next frame starts there. True when there was one.
    bool recover(std::string_view body);

private:
    std::optional<Frame> next_header();
    std::optional<Frame> next_body();
    std::optional<Frame> header_fault(std::size_t block_end, std::string detail);
    // While discarding: drops bytes up to the next Content-Length header; true once found.
    bool skip_to_header();
    void drop_front(std::size_t count);
    std::string_view pending() const { return std::string_view(buffer_).substr(start_); }

    FrameLimits limits_;
    std::string buffer_;
    std::size_t start_ = 0;      // bytes of buffer_ already consumed
    std::size_t body_size_ = 0;  // the length announced by the header just read
    std::size_t skipping_ = 0;   // bytes of a too large body still to drop
    bool in_body_ = false;
    bool discarding_ = false;    // after a header block too long to be one
    bool finished_ = false;
};

}  // namespace cullsrc::lsp
