#include "driver/program.h"

#include <filesystem>
#include <new>

#include "analysis/unused.h"
#include "driver/file_failure.h"
#include "driver/pipeline.h"

// A large program in low memory: each file is summarised and dropped as it is read, the
// model marks the program over the summaries, and each file is read again to be reported and
// cut.
namespace cullsrc::many_files {

namespace fs = std::filesystem;

std::uintmax_t Program::operand_bytes() const {
    std::uintmax_t total = 0;
    for (std::size_t i = 0; i < operand_units_; ++i) {
        std::error_code error;
        std::uintmax_t size = fs::file_size(units_[i]->file.path, error);
        if (!error) total += size;
    }
    return total;
}

// Reads one file and keeps only its summary: its text, lines and tree go with the file's
// own region before the next file is read.
void Program::summarise_file(std::size_t index) {
    Unit& unit = *units_[index];
    Region region;
    RegionInUse in_use(region);
    parse(index);
    if (unit.parsed) {
        try {
            model_->summarise(index);
        } catch (const std::bad_alloc&) {
            unit.parsed = false;
            unit.failure = plain_failure("out of memory");
        }
    }
    unit.failure_has_lines = false;
    unit.file.global.reset();
    unit.file.parser.reset();
}

// Reads one file again, marks it from its starts and what the other files use of it, reports
// it and writes its copy; then drops it. A file included inside a declaration is read for
// its lines alone, and loses nothing.
void Program::cut_file(std::size_t index, PendingCopies& copies) {
    Unit& unit = *units_[index];
    Region region;
    RegionInUse in_use(region);
    unit.parsed = false;
    // A fragment loses nothing: its lines are all its copy needs.
    unit.lines_only = unit.lines_only || unit.file.fragment;
    parse(index);
    if (unit.parsed) {
        try {
            if (!unit.file.fragment) model_->mark_again(index);
            report_file(unit);
            hand_copy(unit);
            write_copy(index, copies);
        } catch (const std::bad_alloc&) {
            unit.copy_failure = plain_failure("out of memory");
        }
    }
    unit.failure_has_lines = false;
    unit.file.global.reset();
    unit.file.parser.reset();
}

// The copy of a file read again, where -o or --out-dir put it.
void Program::write_copy(std::size_t index, PendingCopies& copies) {
    Unit& unit = *units_[index];
    if (!unit.copy_place.empty()) {
        unit.copy_failure =
            copies.write(unit.file.path, unit.file.parser->line_buffer(), unit.copy_place);
    }
}

// The program from its files' summaries, then each file read again by the workers.
bool Program::analyse_summaries(PendingCopies& copies, std::int64_t& unused) {
    model_->mark_summaries();
    in_parallel(0, units_.size(), [&](std::size_t i) { cut_file(i, copies); });
    for (auto& unit : units_) {
        if (unit->failure && !unit->parsed) {
            unit->file.report->failed(*unit->failure, nullptr);
            return false;
        }
        if (unit->copy_failure) {
            unit->file.report->failed(*unit->copy_failure, nullptr);
            return false;
        }
        unused += unit->unused;
    }
    return true;
}

}  // namespace cullsrc::many_files
