#include "driver/program.h"

#include "support/stack_room.h"

// A program kept across changes of its files: its files' summaries stay, and a change reads
// again only the files it touched.
namespace cullsrc::many_files {

bool Program::gather_inputs() {
    RegionInUse in_use(region_);
    return !gather();
}

bool Program::read_kept() {
    RegionInUse in_use(region_);
    // A kept program is read in summaries, whatever its size: they are what stays.
    low_memory_ = true;
    bool whole = true;
    with_stack_room([&] {
        read_all();
        for (const auto& unit : units_) whole = whole && unit->parsed;
    });
    return whole;
}

bool Program::read_changed(std::span<const std::size_t> changed) {
    RegionInUse in_use(region_);
    std::vector<std::vector<std::string>> names;
    std::vector<std::vector<std::string>> inside;
    for (std::size_t i : changed) {
        Unit& unit = *units_[i];
        names.push_back(unit.include_names);
        inside.push_back(unit.inside_paths);
        model_->replace(i);
        unit.parsed = false;
        unit.failure.reset();
        unit.report = make_report(unit.file.path);
        unit.file.report = unit.report.get();
    }
    bool whole = true;
    with_stack_room([&] {
        in_parallel(0, changed.size(), [&](std::size_t k) { summarise_file(changed[k]); });
        std::size_t files = units_.size();
        for (std::size_t k = 0; k < changed.size(); ++k) {
            Unit& unit = *units_[changed[k]];
            whole = whole && unit.parsed && unit.include_names == names[k] &&
                    unit.inside_paths == inside[k];
            if (whole) find_includes(changed[k]);
        }
        // A header found now that was not before is a new file of the program.
        whole = whole && units_.size() == files;
    });
    return whole;
}

bool Program::analyse_kept(std::span<const std::size_t> wanted) {
    RegionInUse in_use(region_);
    bool whole = true;
    with_stack_room([&] {
        model_->mark_summaries();
        for (std::size_t i : wanted) {
            units_[i]->report = make_report(units_[i]->file.path);
            units_[i]->file.report = units_[i]->report.get();
        }
        // Copies go only to the hooks' sinks.
        PendingCopies copies;
        in_parallel(0, wanted.size(), [&](std::size_t k) { cut_file(wanted[k], copies); });
        for (std::size_t i : wanted) {
            Unit& unit = *units_[i];
            whole = whole && unit.parsed && !unit.copy_failure;
            unit.report->finish();
        }
    });
    return whole;
}

}  // namespace cullsrc::many_files
