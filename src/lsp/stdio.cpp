#include "lsp/stdio.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "lsp/session.h"

namespace cullsrc::lsp {

namespace {

class FdOutbox : public Outbox {
public:
    explicit FdOutbox(int fd) : fd_(fd) {}

    void send(const Json& message) override {
        if (failed_) return;
        std::string bytes = frame(message);
        std::string_view rest = bytes;
        while (!rest.empty()) {
            ssize_t written = ::write(fd_, rest.data(), rest.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                failed_ = true;
                return;
            }
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    bool failed() const { return failed_; }

private:
    int fd_;
    bool failed_ = false;
};

// Reads what is there, waiting for something; false at the end of input or on an error.
bool read_some(int fd, FrameReader& reader, std::vector<char>& buffer) {
    for (;;) {
        ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        reader.feed({buffer.data(), static_cast<std::size_t>(count)});
        return true;
    }
}

bool waiting(int fd) {
    pollfd poll_fd{fd, POLLIN, 0};
    int ready = ::poll(&poll_fd, 1, 0);
    return ready > 0 && (poll_fd.revents & (POLLIN | POLLHUP)) != 0;
}

}  // namespace

int serve(int input, int output, const Settings& given) {
    FrameReader reader;
    FdOutbox outbox(output);
    Server server(outbox, given);
    std::vector<char> buffer(std::size_t{1} << 16);
    bool open = true;
    while (open && !server.exited() && !outbox.failed()) {
        open = read_some(input, reader, buffer);
        // Everything already sent is read before anything is analysed, so that a burst of
        // changes costs one analysis of the latest text.
        while (open && waiting(input)) open = read_some(input, reader, buffer);
        if (!open) reader.finish();
        deliver(reader, server);
        if (!server.exited()) server.settle();
    }
    return server.exited() ? server.exit_status() : 1;
}

}  // namespace cullsrc::lsp
