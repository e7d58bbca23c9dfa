#pragma once
// Where a run's findings go. Each report format (the default text, gcc, SARIF, ...) is one
// implementation: the pipeline tells it what happens, in the order it happens, and the
// format decides what to print and when. The default text streams everything at once;
// formats that sort or wrap their output keep what they need and print it in `finish`.

#include <cstdint>
#include <string_view>

#include "sink/finding.h"
#include "support/failure.h"

namespace cullsrc {

class CallRecord;
class Scope;
class StringList;

class ReportSink {
public:
    virtual ~ReportSink() = default;

    // Before marking: a format that shows who reaches what gives a record for the marking to
    // fill; the others give none.
    virtual CallRecord* call_record() { return nullptr; }
    // While parsing: a function prototype was read (and its scope annulled).
    virtual void prototype() {}
    // While marking: reachable code uses a name that no declaration matches; `kind` is
    // "function" or "variable".
    virtual void unresolved(std::string_view kind, std::string_view name) = 0;
    // One more use of a name already told of, which a format that counts the uses counts.
    virtual void unresolved_again(std::string_view kind, std::string_view name) {
        (void)kind;
        (void)name;
    }
    // After marking: the size of the input in bytes, line ends included.
    virtual void source_bytes(std::int64_t bytes) { (void)bytes; }
    // After marking, before anything is reported or cut: the marked scope tree and every
    // source line as it was read. Both live until `unused` has been called for the last time.
    virtual void analysed(Scope& global, const StringList& lines) {
        (void)global;
        (void)lines;
    }
    // One unused declaration, in the depth-first order of the scope tree.
    virtual void unused(const Finding& finding) = 0;
    // Every unused declaration has been reported and the lines are still as read: called
    // once, just before the reported ranges are cut from them.
    virtual void reported() {}
    // The run ended early. `lines` holds the source lines completed up to that point, or is
    // null when no line was read. Called at most once per run.
    virtual void failed(const Failure& failure, const StringList* lines) = 0;
    // Whether the format tells, after an error of the default language, that --extended
    // reads the input; finding out costs one more reading of it.
    virtual bool tells_extended_reads() const { return false; }
    // The run is over, whether it completed or not.
    virtual void finish() {}
};

// Hears nothing: a reading or a marking whose results nobody is told.
class SilentReport : public ReportSink {
public:
    void unresolved(std::string_view, std::string_view) override {}
    void unused(const Finding&) override {}
    void failed(const Failure&, const StringList*) override {}
};

}  // namespace cullsrc
