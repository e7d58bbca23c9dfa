// The framing reader: whole and chunked frames, and every fault followed by a frame that is
// still served.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/frame_reader.h"

namespace {

using cullsrc::lsp::Frame;
using cullsrc::lsp::FrameFault;
using cullsrc::lsp::FrameLimits;
using cullsrc::lsp::FrameReader;

// Wraps a body in the only header the reader needs, with the length counted in bytes of the body,
// so framed("{}") gives "Content-Length: 2\r\n\r\n{}".
std::string framed(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// What came out: a body as itself, a fault as "!" and its kind.
std::string shown(const Frame& frame) {
    switch (frame.fault) {
        case FrameFault::none: return frame.body;
        case FrameFault::bad_header: return "!bad_header";
        case FrameFault::too_large: return "!too_large";
        case FrameFault::truncated: return "!truncated";
    }
    // Reached only if the fault holds a value outside the four named kinds; it then shows as "?"
    // and fails the comparison instead of passing silently.
    return "?";
}

// Takes frames until next() gives an empty optional, which means only that nothing is complete
// yet: later feeds can still produce more frames.
std::vector<std::string> read_all(FrameReader& reader) {
    std::vector<std::string> out;
    while (auto frame = reader.next()) out.push_back(shown(*frame));
    return out;
}

// Only cases with `finished` set call finish(), and only then does an unfinished header or body
// come out as "!truncated"; the last case shows that without finish() an unfinished body gives
// nothing at all.
struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> expected;
    bool finished = false;
};

// The cases are sized against these two numbers: the 40-byte body is above 16 and each 100-byte
// unended header is above 64, while every other header and body stays within both.
const FrameLimits small{16, 64};

// Built once, on the first call, and shared by every later call.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"one message", framed("{}"), {"{}"}},
        {"two messages back to back", framed("[1]") + framed("[2]"), {"[1]", "[2]"}},
        {"other headers and any case", "content-type: x\r\ncontent-LENGTH:  3 \r\n\r\nabc",
         {"abc"}},
        {"an empty body", framed(""), {""}},
        {"blank lines between messages", framed("a") + "\r\n\r\n" + framed("b"), {"a", "b"}},
        {"no Content-Length, then a message", "Content-Type: x\r\n\r\n" + framed("ok"),
         {"!bad_header", "ok"}},
        {"a length that is no number", "Content-Length: 1x\r\n\r\n" + framed("ok"),
         {"!bad_header", "ok"}},
        {"a length no body can have",
         "Content-Length: 99999999999999999999999999\r\n\r\n" + framed("ok"),
         {"!bad_header", "ok"}},
        {"two different lengths: read again from the second",
         "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab" + framed("ok"),
         {"!bad_header", "ab", "ok"}},
        {"a header line without a colon", "hello\r\n\r\n" + framed("ok"), {"!bad_header", "ok"}},
        {"garbage stuck to the next header", "garbage" + framed("ok"), {"!bad_header", "ok"}},
        {"a header that never ends, then a message", std::string(100, 'x') + framed("ok"),
         {"!bad_header", "ok"}},
        {"a header that never ends, from its name on",
         "Content-Length: 5" + std::string(100, ' ') + framed("ok"), {"!bad_header", "ok"}},
        {"a body above the limit is skipped", framed(std::string(40, 'z')) + framed("ok"),
         {"!too_large", "ok"}},
        {"the input ends inside a body", framed("ok") + "Content-Length: 9\r\n\r\nabc",
         {"ok", "!truncated"}, true},
        {"the input ends inside a header", framed("ok") + "Content-Len", {"ok", "!truncated"},
         true},
        {"an unfinished body waits for more", "Content-Length: 9\r\n\r\nabc", {}},
    };
    return table;
}

TEST(FrameReader, ServesEveryFrameWholeOrByteByByte) {
    for (const Case& c : cases()) {
        // A chunk of input.size() + 1 feeds the whole input at once, 1 feeds it byte by byte, and
        // 7 splits headers and bodies at arbitrary places; all three must give the same frames, so
        // the reader has to carry partial state from one feed to the next.
        for (std::size_t chunk : {c.input.size() + 1, std::size_t{1}, std::size_t{7}}) {
            SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunk));
            FrameReader reader(small);
            std::vector<std::string> out;
            for (std::size_t at = 0; at < c.input.size(); at += chunk) {
                reader.feed(std::string_view(c.input).substr(at, chunk));
                // Draining after every chunk makes next() run on partial input, and frames must
                // come out as soon as they are complete.
                for (std::string& frame : read_all(reader)) out.push_back(std::move(frame));
            }
            if (c.finished) reader.finish();
            // A last drain collects whatever finish() released.
            for (std::string& frame : read_all(reader)) out.push_back(std::move(frame));
            EXPECT_EQ(out, c.expected);
        }
    }
}

// A sender that promised more bytes than it wrote: the body swallows the start of the next
// message, which `recover` gives back.
TEST(FrameReader, RecoversTheMessageInsideAShortBody) {
    std::string next = framed("{\"id\":2}");
    // The header claims 20 bytes but the body has only 8, so the body takes the first 12 bytes of
    // the next message's header, "Content-Leng".
    std::string input = "Content-Length: 20\r\n\r\n{\"id\":1}" + next;
    FrameReader reader;
    reader.feed(input);
    std::optional<Frame> first = reader.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body, input.substr(input.find("{"), 20));
    // recover returns true when it finds the start of a header inside the body and gives the text
    // from there back ahead of the unread input, so the next call serves the second message whole.
    EXPECT_TRUE(reader.recover(first->body));
    std::optional<Frame> second = reader.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(shown(*second), "{\"id\":2}");
    EXPECT_FALSE(reader.next());
}

TEST(FrameReader, RecoverWithoutAHeaderInsideChangesNothing) {
    FrameReader reader;
    reader.feed(framed("{oops") + framed("{}"));
    std::optional<Frame> first = reader.next();
    ASSERT_TRUE(first);
    // With no header inside the body, recover returns false and the reader serves "{}" exactly as
    // if recover had not been called.
    EXPECT_FALSE(reader.recover(first->body));
    EXPECT_EQ(read_all(reader), std::vector<std::string>{"{}"});
}

}  // namespace
