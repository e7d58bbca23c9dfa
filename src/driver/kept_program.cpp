/*
 * Keeps one analysed program between runs. Each run gathers the inputs again. If the operand
 * identities match the kept program's, the stamps of its files are compared index by index and
 * only the changed files are read again. Otherwise, or when that rereading fails, the program is
 * read whole from the fresh gathering. Only files given texts by the hooks are analysed for
 * reporting.
 */
#include "driver/kept_program.h"

#include <sys/stat.h>

#include <functional>
#include <string_view>
#include <utility>

#include "driver/program.h"

namespace cullsrc {

KeptProgram::KeptProgram(CommandLine line) : line_(std::move(line)) {}

KeptProgram::~KeptProgram() = default;

// A caller's text is stamped by hash and size alone, without touching the disk. A file on disk is
// stamped by size, modification time in nanoseconds (5 s and 3 ns give 5000000003) and inode. When
// stat fails the size stays -1, so two failed stats compare equal.
KeptProgram::Stamp KeptProgram::stamp_of(std::size_t file, const ProgramHooks& hooks) const {
    Stamp stamp;
    auto given = hooks.texts.find(program_->identity_of(file));
    if (given != hooks.texts.end()) {
        stamp.given = true;
        stamp.hash = std::hash<std::string_view>{}(given->second);
        stamp.size = static_cast<std::int64_t>(given->second.size());
        return stamp;
    }
    struct stat info {};
    if (::stat(program_->path_of(file).c_str(), &info) != 0) return stamp;
    stamp.size = info.st_size;
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                     info.st_mtim.tv_nsec;
    stamp.inode = info.st_ino;
    return stamp;
}

std::vector<KeptProgram::Stamp> KeptProgram::stamps(const ProgramHooks& hooks) const {
    std::vector<Stamp> result;
    for (std::size_t i = 0; i < program_->file_count(); ++i) {
        result.push_back(stamp_of(i, hooks));
    }
    return result;
}

bool KeptProgram::read_anew(std::unique_ptr<many_files::Program> fresh) {
    program_ = std::move(fresh);
    if (!program_->read_kept()) {
        program_.reset();
        return false;
    }
    files_read_ = program_->file_count();
    return true;
}

bool KeptProgram::run(const ProgramHooks& hooks) {
    // The inputs are gathered again each run: a file added to or removed from the folder
    // makes another program.
    auto fresh = std::make_unique<many_files::Program>(line_, console_, errors_, &hooks);
    if (!fresh->gather_inputs()) {
        program_.reset();
        return false;
    }
    files_read_ = 0;
    // Index-by-index comparison of stamps relies on equal identities meaning the same files in the
    // same order.
    if (program_ && program_->operand_identities() == fresh->operand_identities()) {
        program_->use_hooks(&hooks);
        std::vector<Stamp> now = stamps(hooks);
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (!(now[i] == stamps_[i])) changed.push_back(i);
        }
        // Counts only the changed files; if the program has to be read anew, read_anew replaces
        // this with the full file count.
        files_read_ = changed.size();
        stamps_ = std::move(now);
        if (!changed.empty() && !program_->read_changed(changed)) program_.reset();
    } else {
        program_.reset();
    }
    if (!program_) {
        if (!read_anew(std::move(fresh))) return false;
        // The stamps are taken after a whole reading, so the next run compares against what this
        // run read.
        stamps_ = stamps(hooks);
    }
    std::vector<std::size_t> wanted;
    for (std::size_t i = 0; i < stamps_.size(); ++i) {
        if (stamps_[i].given) wanted.push_back(i);
    }
    // The console and error output gathered while reading is dropped; only what the analysis
    // writes stays in the buffer.
    discarded_.clear();
    return program_->analyse_kept(wanted);
}

}  // namespace cullsrc
