#include "driver/pending_copies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "driver/file_failure.h"
#include "driver/write_lines.h"
#include "support/text_sink.h"

namespace cullsrc {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::optional<Failure> write_copy(LineBuffer& lines, File file, const std::string& target) {
    FileSink sink(file.get());
    write_lines_as_read(lines, sink);
    bool written = sink.flush();
    int reason = sink.error();
    if (std::fclose(file.release()) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!written) return file_failure("cannot write output file", target, reason);
    return std::nullopt;
}

// A device or a pipe named as the copy is written to as it is: renaming a file over it would
// replace it.
std::optional<Failure> write_in_place(LineBuffer& lines, const std::string& target) {
    File file(std::fopen(target.c_str(), "w"));
    if (!file) return file_failure("cannot open output file", target, errno);
    return write_copy(lines, std::move(file), target);
}

// The copy takes the mode and group of the file it replaces, or else the input's mode.
void keep_mode(int descriptor, const std::string& input, const std::string& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        // The group is kept where the user may give it (one of their own groups): the mode
        // is what the promise is about.
        bool group_kept = ::fchown(descriptor, static_cast<uid_t>(-1), existing.st_gid) == 0;
        static_cast<void>(group_kept);
        ::fchmod(descriptor, existing.st_mode & 0777);
        return;
    }
    struct stat original {};
    ::fchmod(descriptor, ::stat(input.c_str(), &original) == 0 ? original.st_mode & 0777 : 0644);
}

}  // namespace

PendingCopies::~PendingCopies() {
    for (const Pending& pending : pending_) {
        if (!pending.temporary.empty()) ::unlink(pending.temporary.c_str());
    }
}

std::optional<Failure> PendingCopies::write(const std::string& input, LineBuffer& lines,
                                            const std::string& target) {
    namespace fs = std::filesystem;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        return write_in_place(lines, target);
    }
    fs::path place(target);
    fs::path directory = place.has_parent_path() ? place.parent_path() : fs::path(".");
    std::error_code error;
    fs::create_directories(directory, error);
    std::string name = (directory / ".cullsrc-XXXXXX").string();
    int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) return file_failure("cannot open output file", target, errno);
    {
        std::lock_guard<std::mutex> hold(pending_lock_);
        pending_.push_back(Pending{name, target});
    }
    keep_mode(descriptor, input, target);
    File file(::fdopen(descriptor, "w"));
    if (!file) {
        int reason = errno;
        ::close(descriptor);
        return file_failure("cannot open output file", target, reason);
    }
    return write_copy(lines, std::move(file), target);
}

std::optional<Failure> PendingCopies::commit() {
    for (Pending& pending : pending_) {
        if (std::rename(pending.temporary.c_str(), pending.target.c_str()) != 0) {
            return file_failure("cannot write output file", pending.target, errno);
        }
        pending.temporary.clear();
    }
    pending_.clear();
    return std::nullopt;
}

}  // namespace cullsrc
