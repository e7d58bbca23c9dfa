#include "driver/pending_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "driver/file_failure.h"
#include "driver/write_lines.h"
#include "support/text_sink.h"

namespace cullsrc {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

constexpr std::string_view temporary_prefix = ".cullsrc-";
constexpr std::size_t unique_letters = 6;  // what mkstemp puts in place of XXXXXX

// The process that made a temporary file `.cullsrc-PID-XXXXXX`, or 0 for any other name.
pid_t maker_of(std::string_view name) {
    if (name.substr(0, temporary_prefix.size()) != temporary_prefix) return 0;
    name.remove_prefix(temporary_prefix.size());
    std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 ||
        name.size() != dash + 1 + unique_letters) {
        return 0;
    }
    pid_t pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : name.substr(dash + 1)) {
        bool letter = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) return 0;
    }
    return pid;
}

// Removes from `folder` the regular files named as this tool names its temporary files whose
// maker is no live process: what a killed run left. Nothing else is touched, and a process
// that cannot be asked (another user's) counts as live.
void remove_stale(const std::string& folder) {
    std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(folder.c_str()));
    if (!directory) return;
    while (const dirent* entry = ::readdir(directory.get())) {
        pid_t maker = maker_of(entry->d_name);
        if (maker <= 0 || maker == ::getpid()) continue;
        if (::kill(maker, 0) == 0 || errno != ESRCH) continue;
        std::string path = folder + "/" + entry->d_name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
}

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

// Under the lock, so that a run being discarded makes no more.
std::optional<Failure> PendingCopies::open_temporary(const std::string& folder,
                                                     const std::string& target,
                                                     int& descriptor) {
    std::lock_guard<std::mutex> hold(lock_);
    if (discarded_) return plain_failure("interrupted");
    if (swept_.insert(folder).second) remove_stale(folder);
    std::string name = folder + "/" + std::string(temporary_prefix) +
                       std::to_string(::getpid()) + "-" + std::string(unique_letters, 'X');
    descriptor = ::mkstemp(name.data());
    if (descriptor < 0) return file_failure("cannot open output file", target, errno);
    pending_.push_back(Pending{name, target});
    return std::nullopt;
}

std::optional<Failure> PendingCopies::write(const std::string& input, LineBuffer& lines,
                                            const std::string& target) {
    namespace fs = std::filesystem;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        return write_in_place(lines, target);
    }
    fs::path place(target);
    std::string folder = place.has_parent_path() ? place.parent_path().string() : ".";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return file_failure("cannot create output directory", folder, error.value());
    int descriptor = -1;
    if (auto problem = open_temporary(folder, target, descriptor)) return problem;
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
    std::lock_guard<std::mutex> hold(lock_);
    for (Pending& pending : pending_) {
        if (std::rename(pending.temporary.c_str(), pending.target.c_str()) != 0) {
            return file_failure("cannot write output file", pending.target, errno);
        }
        pending.temporary.clear();
    }
    pending_.clear();
    return std::nullopt;
}

void PendingCopies::discard() {
    std::lock_guard<std::mutex> hold(lock_);
    discarded_ = true;
    for (const Pending& pending : pending_) {
        if (!pending.temporary.empty()) ::unlink(pending.temporary.c_str());
    }
    pending_.clear();
}

}  // namespace cullsrc
