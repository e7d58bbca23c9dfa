/*
 * Writes findings as one SARIF 2.1.0 JSON log. Each SarifReport, on `write`, either hands itself
 * to a shared SarifLog or builds a one-file log and writes it at once. The log keeps only
 * pointers, so its reports must live until its `write`. `SarifLog::write` puts out the tool with
 * its rules, an optional SRCROOT base, and one invocation whose notifications gather the run's
 * warnings and each report's unresolved names and failure. An artifacts list follows when there
 * are several files, then every report's results. The text grows in one buffer that goes to the
 * console each time it reaches a batch, so the log is written in order without ever being held
 * whole.
 */
#include "report/sarif_report.h"

#include <filesystem>

#include "report/json.h"
#include "support/text_sink.h"
#include "version.h"

namespace cullsrc {

namespace {

// The root that the files' relative paths start from: the current directory, as a file URI
// ending in '/'; empty when it cannot be told.
std::string source_root() {
    // The error_code form does not throw; on failure the root is empty and the log leaves out
    // `originalUriBaseIds`.
    std::error_code error;
    std::filesystem::path here = std::filesystem::current_path(error);
    if (error || here.empty()) return "";
    std::string uri = "file://" + uri_reference(here.string());
    if (uri.back() != '/') uri += '/';
    return uri;
}

// A log may hold a result for every declaration of a large input: it goes out in batches
// rather than as one string as large as all of them.
constexpr std::size_t batch_size = std::size_t{1} << 16;

// Below a batch nothing is written, so pieces go out in the order they were appended, in writes of
// at least a batch until the last one.
void hand_over_full_batch(TextSink& console, std::string& out) {
    if (out.size() < batch_size) return;
    console.write(out);
    out.clear();
}

}  // namespace

SarifReport::SarifReport(const ReportContext& context, SarifLog* log)
    : console_(context.console),
      errors_(context.errors),
      uri_(uri_reference(context.input_path)),
      log_(log) {}

void SarifReport::write() {
    // With a log nothing is printed now: the log prints this report with the others when its own
    // `write` is called.
    if (log_ != nullptr) return log_->add(*this);
    SarifLog own(console_, errors_);
    own.add(*this);
    own.write();
}

void SarifLog::write() const {
    // One file keeps the log that a one-file run has always printed: no artifacts list.
    bool several = reports_.size() > 1;
    // Any failure marks the invocation unsuccessful; any warning, failure or unresolved name makes
    // the notifications list appear.
    bool failed = false;
    bool notes = !warnings_.empty();
    for (const SarifReport* report : reports_) {
        failed = failed || report->failure().has_value();
        notes = notes || report->failure().has_value() || !report->unresolved_names().empty();
    }
    std::string out;
    out.reserve(2 * batch_size);
    out += "{\n";
    out += "  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n";
    out += "  \"version\": \"2.1.0\",\n";
    out += "  \"runs\": [\n";
    out += "    {\n";
    out += "      \"tool\": {\n";
    out += "        \"driver\": {\n";
    out += "          \"name\": \"cullsrc\",\n";
    out += "          \"version\": ";
    append_json_string(out, version);
    out += ",\n";
    out += "          \"rules\": [";
    // The separator starts as a newline and becomes a comma after the first entry, so no entry is
    // followed by a stray comma.
    const char* separator = "\n";
    // Results give `ruleIndex` as the kind's integer value, so it names the right rule only while
    // this list is in kind order.
    for (const FindingRule& rule : finding_rules) {
        out += separator;
        out += "            {\n              \"id\": ";
        append_json_string(out, rule.id);
        out += ",\n              \"shortDescription\": { \"text\": ";
        append_json_string(out, rule.short_description);
        out += " },\n              \"fullDescription\": { \"text\": ";
        append_json_string(out, rule.full_description);
        out += " },\n              \"defaultConfiguration\": { \"level\": \"warning\" }\n";
        out += "            }";
        separator = ",\n";
    }
    out += "\n          ]\n";
    out += "        }\n";
    out += "      },\n";
    // A relative path is a path from the directory the run was started in.
    std::string root = source_root();
    if (!root.empty()) {
        out += "      \"originalUriBaseIds\": {\n        \"SRCROOT\": { \"uri\": ";
        append_json_string(out, root);
        out += " }\n      },\n";
    }
    out += "      \"invocations\": [\n";
    out += "        {\n";
    out += "          \"executionSuccessful\": ";
    out += failed ? "false" : "true";
    if (notes) {
        out += ",\n          \"toolExecutionNotifications\": [";
        // Shared by reference with `append_notifications`, so a report's first notification still
        // gets its comma when it follows the warnings or another report's entries.
        separator = "\n";
        for (const std::string& warning : warnings_) {
            out += separator;
            out += "            {\n              \"level\": \"warning\",\n";
            out += "              \"message\": { \"text\": ";
            append_json_string(out, warning);
            out += " }\n            }";
            separator = ",\n";
        }
        for (std::size_t i = 0; i < reports_.size(); ++i) {
            // With one file there is no artifacts list, so -1 keeps locations free of an index.
            reports_[i]->append_notifications(out, separator, several ? static_cast<int>(i) : -1,
                                              console_);
            hand_over_full_batch(console_, out);
        }
        out += "\n          ]";
    }
    out += "\n        }\n";
    out += "      ],\n";
    // Artifact i is report i, the same index that its results and notifications carry.
    if (several) {
        out += "      \"artifacts\": [";
        separator = "\n";
        for (const SarifReport* report : reports_) {
            out += separator;
            out += "        { \"location\": { ";
            report->append_uri(out);
            out += " } }";
            separator = ",\n";
        }
        out += "\n      ],\n";
    }
    out += "      \"results\": [";
    separator = "\n";
    // An empty list is printed as "[]" on the results line.
    bool any = false;
    for (std::size_t i = 0; i < reports_.size(); ++i) {
        // `for_each` decodes one finding at a time, so no list of all the findings is built here.
        reports_[i]->findings().for_each([&](const Finding& finding) {
            out += separator;
            reports_[i]->append_result(out, finding, several ? static_cast<int>(i) : -1);
            separator = ",\n";
            any = true;
            hand_over_full_batch(console_, out);
        });
    }
    out += any ? "\n      ]\n" : "]\n";
    out += "    }\n";
    out += "  ]\n";
    out += "}\n";
    console_.write(out);
    // Whoever reads the log from a file still sees on the terminal that the run failed.
    for (const SarifReport* report : reports_) {
        const std::optional<Failure>& failed = report->failure();
        // Only failures with no place in a file are echoed; ones with a place show only in the
        // log.
        if (failed && failed->line < 0) errors_.write(failed->text);
    }
}

void SarifReport::append_result(std::string& out, const Finding& finding, int artifact) const {
    const FindingRule& rule = rule_of(finding.kind);
    out += "        {\n          \"ruleId\": ";
    append_json_string(out, rule.id);
    out += ",\n          \"ruleIndex\": ";
    append_number(out, static_cast<int>(finding.kind));
    out += ",\n          \"level\": \"warning\",\n          \"message\": { \"text\": ";
    append_json_string(out, describe(finding));
    out += " },\n          \"locations\": [\n";
    // SARIF counts from 1 and ends a region before its end column, as the range does.
    append_location(out, "            ", artifact, finding.start.line + 1,
                    finding.start.column + 1, finding.end.line + 1, finding.end.column + 1);
    out += "\n          ]\n        }";
}

void SarifReport::append_notifications(std::string& out, const char*& separator,
                                       int artifact, TextSink& console) const {
    const std::optional<Failure>& failed = failure();
    for (const UnresolvedName& name : unresolved_names()) {
        out += separator;
        out += "            {\n              \"level\": \"warning\",\n";
        out += "              \"message\": { \"text\": ";
        append_json_string(out, not_declared_text(name));
        out += " }";
        if (name.first.is_set()) {
            std::int64_t line = name.first.line + 1;
            std::int64_t column = name.first.column + 1;
            out += ",\n              \"locations\": [\n";
            append_location(out, "                ", artifact, line, column, line,
                            column + static_cast<std::int64_t>(name.name.size()));
            out += "\n              ]";
        }
        out += "\n            }";
        separator = ",\n";
        hand_over_full_batch(console, out);
    }
    // The failure follows the names as an error entry, with a second, note-level entry when
    // `extended_reads` is set.
    if (failed) {
        out += separator;
        append_failure_notification(out, "error", failed->message, *failed, artifact);
        if (failed->extended_reads) {
            out += ",\n";
            append_failure_notification(out, "note", extended_reads_note, *failed, artifact);
        }
        separator = ",\n";
    }
}

// One notification at the failure's place, when it has one.
void SarifReport::append_failure_notification(std::string& out, std::string_view level,
                                              std::string_view text, const Failure& failed,
                                              int artifact) const {
    out += "            {\n              \"level\": \"";
    out.append(level).append("\",\n");
    out += "              \"message\": { \"text\": ";
    append_json_string(out, text);
    out += " }";
    // A failure with no place gets no location; the -1 end leaves its region without an end.
    if (failed.line >= 0) {
        out += ",\n              \"locations\": [\n";
        append_location(out, "                ", artifact, failed.line + 1, failed.column + 1,
                        -1, -1);
        out += "\n              ]";
    }
    out += "\n            }";
}

// The file's path; a relative one from the run's directory.
void SarifReport::append_uri(std::string& out) const {
    out += "\"uri\": ";
    append_json_string(out, uri_);
    // A relative path gets the SRCROOT base so readers resolve it from the run's directory; an
    // absolute or empty one has none.
    if (!uri_.empty() && uri_.front() != '/') out += ", \"uriBaseId\": \"SRCROOT\"";
}

// A location in the input; an end line below 1 leaves the region's end out.
void SarifReport::append_location(std::string& out, std::string_view indent, int artifact,
                                  std::int64_t start_line, std::int64_t start_column,
                                  std::int64_t end_line, std::int64_t end_column) const {
    out.append(indent).append("{\n");
    out.append(indent).append("  \"physicalLocation\": {\n");
    out.append(indent).append("    \"artifactLocation\": { ");
    append_uri(out);
    // The index ties the location to its entry in the artifacts list.
    if (artifact >= 0) {
        out += ", \"index\": ";
        append_number(out, artifact);
    }
    out += " },\n";
    out.append(indent).append("    \"region\": { \"startLine\": ");
    append_number(out, start_line);
    out += ", \"startColumn\": ";
    append_number(out, start_column);
    // Failures pass -1, so their regions hold only a start.
    if (end_line >= 1) {
        out += ", \"endLine\": ";
        append_number(out, end_line);
        out += ", \"endColumn\": ";
        append_number(out, end_column);
    }
    out += " }\n";
    out.append(indent).append("  }\n");
    out.append(indent).append("}");
}

}  // namespace cullsrc
