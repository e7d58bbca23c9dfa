#pragma once
// A program that stays across runs (an editor's workspace folder): the first run reads every
// file; each later run reads again only the files whose text changed (a caller's text, or the
// file on disk), and reads the whole program anew when its files are not the same files.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/program_run.h"
#include "support/text_sink.h"

namespace cullsrc {

namespace many_files {
class Program;
}

class KeptProgram {
public:
    explicit KeptProgram(CommandLine line);
    ~KeptProgram();
    KeptProgram(const KeptProgram&) = delete;
    KeptProgram& operator=(const KeptProgram&) = delete;

    // Analyses the program with the hooks' texts, reports and copies, as run_program would;
    // only the files that the hooks give texts for are reported on. Returns false when the
    // program cannot be read whole.
    bool run(const ProgramHooks& hooks);
    // How many files the last run read (for the tests of what a change reads again).
    std::size_t files_read() const { return files_read_; }

private:
    // What tells a file's text apart from the one read before.
    struct Stamp {
        bool given = false;  // a caller's text, not the file on disk
        std::uint64_t hash = 0;
        std::int64_t size = -1;
        std::int64_t modified = 0;
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp_of(std::size_t file, const ProgramHooks& hooks) const;
    std::vector<Stamp> stamps(const ProgramHooks& hooks) const;
    bool read_anew(std::unique_ptr<many_files::Program> fresh);

    CommandLine line_;
    std::string discarded_;
    StringSink console_{discarded_};
    StringSink errors_{discarded_};
    std::unique_ptr<many_files::Program> program_;
    std::vector<Stamp> stamps_;
    std::size_t files_read_ = 0;
};

}  // namespace cullsrc
