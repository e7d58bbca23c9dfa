#include "lsp/frame_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace cullsrc::lsp {

namespace {

constexpr std::string_view header_end = "\r\n\r\n";
constexpr std::string_view length_name = "Content-Length:";

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// What a header block says: the body's length, or why it says none.
struct Header {
    std::optional<std::size_t> length;
    std::string problem;
};

Header parse_header(std::string_view block) {
    Header header;
    while (!block.empty()) {
        std::size_t end = block.find("\r\n");
        std::string_view line = block.substr(0, end);
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            header.problem = "a header line without ':'";
            return header;
        }
        if (!same_name(line.substr(0, colon + 1), length_name)) continue;
        std::string_view value = trim(line.substr(colon + 1));
        std::size_t length = 0;
        auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), length);
        if (value.empty() || stop != value.data() + value.size() ||
            (error != std::errc() && error != std::errc::result_out_of_range)) {
            header.problem = "Content-Length is not a number";
            return header;
        }
        if (error == std::errc::result_out_of_range) {
            // No body can be that long: skipping it would lose every later message.
            header.problem = "Content-Length out of range";
            return header;
        }
        if (header.length && *header.length != length) {
            header.problem = "two different Content-Length headers";
            return header;
        }
        header.length = length;
    }
    if (!header.length) header.problem = "no Content-Length header";
    return header;
}

}  // namespace

void FrameReader::feed(std::string_view bytes) {
    if (skipping_ > 0) {
        std::size_t skipped = std::min(skipping_, bytes.size());
        skipping_ -= skipped;
        bytes.remove_prefix(skipped);
    }
    // Consumed bytes are dropped once they are the larger part, so that each byte is moved
    // a bounded number of times.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<Frame> FrameReader::next() {
    if (skipping_ > 0) return std::nullopt;
    return in_body_ ? next_body() : next_header();
}

std::optional<Frame> FrameReader::next_header() {
    // Blank lines between messages are harmless: passed over.
    if (discarding_ && !skip_to_header()) return std::nullopt;
    std::string_view rest = pending();
    std::size_t blank = rest.find_first_not_of("\r\n");
    drop_front(blank == std::string_view::npos ? rest.size() : blank);
    rest = pending();
    std::size_t end = rest.find(header_end);
    if (end == std::string_view::npos) {
        if (rest.size() > limits_.max_header) {
            return header_fault(rest.size(), "a header block longer than " +
                                                 std::to_string(limits_.max_header) + " bytes");
        }
        if (finished_ && !rest.empty()) {
            drop_front(rest.size());
            return Frame{FrameFault::truncated, {}, "the input ended inside a header"};
        }
        return std::nullopt;
    }
    Header header = parse_header(rest.substr(0, end));
    if (!header.problem.empty()) return header_fault(end + header_end.size(), header.problem);
    drop_front(end + header_end.size());
    if (*header.length > limits_.max_body) {
        std::size_t buffered = std::min(pending().size(), *header.length);
        skipping_ = *header.length - buffered;
        drop_front(buffered);
        return Frame{FrameFault::too_large, {},
                     "a message of " + std::to_string(*header.length) + " bytes (at most " +
                         std::to_string(limits_.max_body) + " are read)"};
    }
    body_size_ = *header.length;
    in_body_ = true;
    return next_body();
}

std::optional<Frame> FrameReader::next_body() {
    std::string_view rest = pending();
    if (rest.size() >= body_size_) {
        Frame frame{FrameFault::none, std::string(rest.substr(0, body_size_)), {}};
        drop_front(body_size_);
        in_body_ = false;
        return frame;
    }
    if (!finished_) return std::nullopt;
    drop_front(rest.size());
    in_body_ = false;
    return Frame{FrameFault::truncated, {},
                 "the input ended after " + std::to_string(rest.size()) + " of " +
                     std::to_string(body_size_) + " bytes of a message"};
}

// Drops the unusable header block, but no further than a Content-Length header inside it,
// which is where the next message most likely starts. A block without an end is dropped up
// to the next such header, however far that is, as one fault.
std::optional<Frame> FrameReader::header_fault(std::size_t block_end, std::string detail) {
    std::string_view block = pending().substr(0, block_end);
    std::size_t resume = block.find(length_name, 1);
    bool open = block.find(header_end) == std::string_view::npos;
    if (resume != std::string_view::npos) {
        drop_front(resume);
    } else if (open) {
        // The block may itself start with the header name: one byte goes, or the same
        // block would be found again.
        drop_front(1);
        discarding_ = true;
        skip_to_header();
    } else {
        drop_front(block.size());
    }
    return Frame{FrameFault::bad_header, {}, std::move(detail)};
}

bool FrameReader::skip_to_header() {
    std::string_view rest = pending();
    std::size_t found = rest.find(length_name);
    if (found != std::string_view::npos) {
        drop_front(found);
        discarding_ = false;
        return true;
    }
    // The tail may be the start of a header cut by the chunking: kept.
    std::size_t keep = std::min(rest.size(), length_name.size() - 1);
    drop_front(rest.size() - keep);
    if (finished_) drop_front(keep);
    return false;
}

bool FrameReader::recover(std::string_view body) {
    if (in_body_ || skipping_ > 0) return false;
    std::size_t at = body.find(length_name);
    // The header may also begin at the body's end and go on in the bytes still pending.
    for (std::size_t tail = std::min(body.size(), length_name.size() - 1);
         at == std::string_view::npos && tail > 0; --tail) {
        std::string_view start = body.substr(body.size() - tail);
        if (length_name.substr(0, tail) == start &&
            pending().substr(0, length_name.size() - tail) == length_name.substr(tail)) {
            at = body.size() - tail;
        }
    }
    if (at == std::string_view::npos) return false;
    std::string rest(body.substr(at));
    rest.append(pending());
    buffer_ = std::move(rest);
    start_ = 0;
    return true;
}

void FrameReader::drop_front(std::size_t count) {
    start_ += count;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
}

}  // namespace cullsrc::lsp
