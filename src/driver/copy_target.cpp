/*
 * Decides whether a copy may overwrite the file at its target. A missing or non-regular target is
 * left to the writer. A regular one must be writable by the user and, unless forced, must match
 * the input byte for byte except where fill stands. is_earlier_copy reads both files in step, 64
 * KiB at a time, and allows only fill where the input had something other than a line end.
 */
#include "driver/copy_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "analysis/cut.h"
#include "driver/file_failure.h"

namespace cullsrc {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// For example, original 'x' with copied ' ' passes, but original '\n' with copied ' ' fails: a
// changed line end marks the file as no copy.
bool is_fill_of(char copied, char original) {
    bool line_end = original == '\n' || original == '\r';
    return !line_end && (copied == FILL_BYTE || copied == ' ');
}

}  // namespace

bool is_earlier_copy(const std::string& input, const std::string& file) {
    File original(std::fopen(input.c_str(), "rb"));
    File copy(std::fopen(file.c_str(), "rb"));
    if (!original || !copy) return false;
    std::array<char, 1 << 16> in{};
    std::array<char, 1 << 16> out{};
    for (;;) {
        std::size_t read = std::fread(in.data(), 1, in.size(), original.get());
        // Only as many copy bytes are asked for as the input gave, so a shorter copy fails here; a
        // longer one is caught by the fgetc check after the loop.
        if (std::fread(out.data(), 1, read, copy.get()) != read) return false;
        for (std::size_t i = 0; i < read; ++i) {
            if (out[i] != in[i] && !is_fill_of(out[i], in[i])) return false;
        }
        // A short read means the input ended or failed, and ferror below tells these apart.
        if (read < in.size()) break;
    }
    // Both ended together, and neither stopped on an error.
    return !std::ferror(original.get()) && std::fgetc(copy.get()) == EOF &&
           !std::ferror(copy.get());
}

std::optional<Failure> replace_refusal(const std::string& input, const std::string& target,
                                       bool force) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return std::nullopt;
    // Renaming over the file needs only the folder's permission: the file's own is asked here.
    if (::access(target.c_str(), W_OK) != 0) {
        return file_failure("cannot open output file", target, errno);
    }
    // The write check comes before the content check, so even a forced replacement is refused for
    // a file the user may not write.
    if (force || is_earlier_copy(input, target)) return std::nullopt;
    return plain_failure("will not replace '" + target + "': it is not a copy of '" + input +
                         "' (--force replaces it)");
}

}  // namespace cullsrc
