// The HTML page. Everything is streamed through one buffer in a single pass over the lines;
// the few values that the page shows before the source (the summary) come from the findings
// and the line lengths alone.

#include "report/html.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/call_record.h"
#include "report/formats.h"
#include "scope/scope.h"
#include "support/text_sink.h"
#include "support/utf8.h"

namespace cullsrc {

namespace {

constexpr std::size_t chunk = std::size_t{1} << 16;

// How a byte below 0x80 reaches the page.
enum class Ascii : std::uint8_t { plain, entity, control };

constexpr std::array<Ascii, 128> ascii_kinds = [] {
    std::array<Ascii, 128> kinds{};
    for (int c = 0; c < 0x20; ++c) kinds[c] = Ascii::control;
    kinds['\t'] = Ascii::plain;
    kinds[0x7F] = Ascii::control;
    for (char c : {'<', '>', '&', '"', '\''}) kinds[static_cast<unsigned char>(c)] = Ascii::entity;
    return kinds;
}();

std::string_view entity_of(char c) {
    switch (c) {
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '&': return "&amp;";
        case '"': return "&quot;";
        default: return "&#39;";
    }
}

// Code points that would hide or reorder text (bidirectional controls, zero-width and
// separator characters, C1 controls, the byte order mark): shown as escapes.
bool misleading(std::uint32_t code) {
    return (code >= 0x80 && code <= 0x9F) || (code >= 0x200B && code <= 0x200F) ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2060 && code <= 0x2069) ||
           code == 0xFEFF || (code >= 0xFFF9 && code <= 0xFFFB);
}


// The page as it is written: a buffer handed to the sink in large pieces.
class Html {
public:
    explicit Html(TextSink& sink) : sink_(sink) { buffer_.reserve(chunk + 256); }
    Html(const Html&) = delete;
    Html& operator=(const Html&) = delete;

    Html& raw(std::string_view bytes) {
        buffer_.append(bytes);
        if (buffer_.size() >= chunk) flush();
        return *this;
    }
    Html& number(std::int64_t value) {
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    // Any bytes as text: markup characters become entities, invisible or invalid ones
    // visible escapes.
    Html& text(std::string_view bytes) { return escape(bytes, true); }
    // The same for a quoted attribute value or the title, where escapes are plain text.
    Html& attribute(std::string_view bytes) { return escape(bytes, false); }
    void flush() {
        sink_.write(buffer_);
        buffer_.clear();
    }

private:
    Html& escape(std::string_view bytes, bool markup);
    void escape_byte(unsigned char byte, const char* why, bool markup);
    void escape_code(std::uint32_t code, bool markup);

    TextSink& sink_;
    std::string buffer_;
};

Html& Html::escape(std::string_view bytes, bool markup) {
    std::size_t run = 0;  // start of the bytes not yet written, all of them plain
    std::size_t i = 0;
    auto write_run = [&] { raw(bytes.substr(run, i - run)); };
    while (i < bytes.size()) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            Ascii kind = ascii_kinds[byte];
            if (kind == Ascii::plain) {
                ++i;
                continue;
            }
            write_run();
            if (kind == Ascii::entity) {
                raw(entity_of(static_cast<char>(byte)));
            } else {
                escape_byte(byte, "", markup);
            }
            run = ++i;
            continue;
        }
        std::uint32_t code = 0;
        std::size_t length = utf8_sequence(bytes.substr(i), code);
        if (length == 0) {
            write_run();
            escape_byte(byte, " (not UTF-8)", markup);
            run = ++i;
        } else if (misleading(code)) {
            write_run();
            escape_code(code, markup);
            i += length;
            run = i;
        } else {
            i += length;
        }
    }
    write_run();
    return *this;
}

// A byte shows as \xHH: control pictures (U+2400 and up) are missing from many fonts.
void Html::escape_byte(unsigned char byte, const char* why, bool markup) {
    char title[64];
    std::snprintf(title, sizeof title, "<span class=esc title=\"byte 0x%02X%s\">", byte, why);
    if (markup) raw(title);
    char shown[8];
    std::snprintf(shown, sizeof shown, "\\x%02X", byte);
    raw(shown);
    if (markup) raw("</span>");
}

void Html::escape_code(std::uint32_t code, bool markup) {
    char shown[96];
    if (markup) {
        std::snprintf(shown, sizeof shown, "<span class=esc title=\"U+%04X\">\\u%04X</span>",
                      static_cast<unsigned>(code), static_cast<unsigned>(code));
    } else {
        std::snprintf(shown, sizeof shown, "\\u%04X", static_cast<unsigned>(code));
    }
    raw(shown);
}

constexpr std::string_view style = R"(<style>
:root{color-scheme:light;--fn:#f6c1c1;--fn-edge:#c0392b;--var:#fde9a8;--var-edge:#b7791f}
*{box-sizing:border-box}
body{font:14px/1.45 system-ui,sans-serif;margin:0;color:#1d1d1f;display:grid;grid-template-columns:minmax(18em,26em) 1fr}
body>aside{position:sticky;top:0;height:100vh;overflow:auto;padding:0 1em 2em 1.2em;background:#f7f7f9;border-right:1px solid #ddd}
body>main{min-width:0;padding:0 1em 2em}
body>header{grid-column:1/-1;padding:.6em 1.2em;background:#2d3142;color:#fff}
h1{font-size:1.25em;margin:0}h2{font-size:1.05em;margin:1.2em 0 .4em}h3{font-size:.95em;margin:1em 0 .3em}
@media (max-width:800px){body{display:block}body>aside{position:static;height:auto;border:0}}
code,pre{font:13px/1.45 ui-monospace,"DejaVu Sans Mono",monospace}
dl.summary{display:grid;grid-template-columns:max-content max-content;gap:.1em 1em;margin:.6em 0}
dl.summary dt{color:#555}dl.summary dd{margin:0;font-weight:600}
.legend span{display:inline-block;padding:0 .4em;margin:0 .8em .3em 0}
.u-fn{background:var(--fn);box-shadow:inset 0 -2px var(--fn-edge)}
.u-var{background:var(--var);outline:1px dashed var(--var-edge);outline-offset:-1px}
.u-kept{background:repeating-linear-gradient(135deg,#e3e3ea 0 4px,#fff 4px 8px);outline:1px solid #8a8aa0;outline-offset:-1px}
ol.findings{padding-left:1.8em;margin:.3em 0}ol.findings li.fn::marker{color:var(--fn-edge)}
ul.tree,ul.tree ul{list-style:none;padding-left:1.1em;margin:0}
ul.tree summary{cursor:pointer}ul.tree li>a{margin-left:1.05em}
ul.deadfns{margin:0;padding-left:1.8em}ul.deadfns a{text-decoration:line-through;color:var(--fn-edge)}
div.src{overflow-x:auto;background:#fff;border-top:1px solid #ddd}
.chunk{display:flex;width:max-content;min-width:100%;content-visibility:auto;contain-intrinsic-block-size:auto calc(var(--n) * 18.85px)}
.chunk pre{margin:0;font:13px/1.45 ui-monospace,"DejaVu Sans Mono",monospace}
pre.gutter{min-width:7ch;padding:0 1ch;text-align:right;color:#888;background:#f0f0f0;user-select:none}
pre.code{padding-left:1ch;flex:1;tab-size:8;position:relative;z-index:0}
.code .ln,.code .u-fn,.code .u-var,.code .u-kept{scroll-margin-top:30vh}
.code .ln:target::before,.code .ln:target::after{content:"";position:absolute;left:0;right:0;height:1.45em;pointer-events:none}
.code .ln:target::before{box-shadow:0 0 0 2px #d4a000}
.code .ln:target::after{background:#fff3b0;z-index:-1}
.code span:target:not(.ln){box-shadow:0 0 0 2px #d4a000}
.esc{color:#fff;background:#6b5fb5;border-radius:2px;padding:0 1px}
mark.err{background:#e74c3c;color:#fff;padding-right:.6em}
p.error{color:#b00020;font-weight:600}
#hide:checked~.src .u-fn,#hide:checked~.src .u-var,#hide:checked~.src .h{display:none}
ul.unresolved{margin:.3em 0;padding-left:1.8em}
</style>
)";

void head(Html& html, std::string_view file_name, std::string_view what) {
    html.raw("<!DOCTYPE html>\n<html lang=en>\n<head>\n<meta charset=utf-8>\n")
        .raw("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
             "style-src 'unsafe-inline'\">\n")
        .raw("<meta name=viewport content=\"width=device-width, initial-scale=1\">\n")
        .raw("<title>")
        .raw(what)
        .raw(": ")
        .attribute(file_name)
        .raw("</title>\n")
        .raw(style)
        .raw("</head>\n<body>\n<header><h1>")
        .raw(what)
        .raw(": <code>")
        .text(file_name)
        .raw("</code></h1></header>\n");
}

bool before(Position a, Position b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// A finding's part of the source: exactly the bytes that overwriting its range changes,
// which is the range itself unless a line's part of it lies outside that line.
struct Shade {
    Position start;
    Position end;
    const Finding* finding;
};

class Lines {
public:
    explicit Lines(std::span<const std::string_view> lines) : lines_(lines) {}
    std::int32_t count() const { return static_cast<std::int32_t>(lines_.size()); }
    // 0 for a line that does not exist.
    std::int32_t length(std::int32_t line) const {
        if (line < 0 || line >= count()) return 0;
        return static_cast<std::int32_t>(lines_[static_cast<std::size_t>(line)].size());
    }
    std::string_view at(std::int32_t line) const { return lines_[static_cast<std::size_t>(line)]; }
    // A position moved into the text: a line that exists, a column within it.
    Position clamp(Position at) const {
        Position inside;
        inside.line = std::clamp(at.line, 0, count() - 1);
        inside.column = std::clamp(at.column, 0, length(inside.line));
        return inside;
    }
    // Whether overwriting columns [from, to) of the line changes anything.
    bool changes(std::int32_t line, std::int32_t from, std::int32_t to) const {
        return line >= 0 && line < count() && 0 <= from && from < to && to <= length(line);
    }

private:
    std::span<const std::string_view> lines_;
};

Shade shade_of(const Finding& finding, const Lines& lines) {
    Position start = finding.start;
    Position end = finding.end;
    Shade shade{lines.clamp(start), lines.clamp(start), &finding};
    if (start.line == end.line) {
        if (lines.changes(start.line, start.column, end.column)) {
            shade.start = start;
            shade.end = end;
        }
        return shade;
    }
    Position first = start;
    if (!lines.changes(start.line, start.column, lines.length(start.line))) {
        first = {start.line + 1, 0};
    }
    Position last = end;
    if (!lines.changes(end.line, 0, end.column)) {
        last.line = end.line - 1;
        last.column = lines.length(last.line);
    }
    first = lines.clamp(first);
    last = lines.clamp(last);
    if (before(first, last)) {
        shade.start = first;
        shade.end = last;
    }
    return shade;
}

// The shades in source order, cut so that none overlaps another (the ranges of neighbouring
// declarators do overlap): a byte belongs to the finding whose range starts first.
std::vector<Shade> shades_of(std::span<const Finding> findings, const Lines& lines) {
    std::vector<Shade> shades;
    if (lines.count() == 0) return shades;
    shades.reserve(findings.size());
    for (const Finding& finding : findings) shades.push_back(shade_of(finding, lines));
    std::stable_sort(shades.begin(), shades.end(), [](const Shade& a, const Shade& b) {
        return before(a.finding->start, b.finding->start);
    });
    Position reached{0, 0};
    for (Shade& shade : shades) {
        if (before(shade.start, reached)) shade.start = reached;
        if (before(shade.end, shade.start)) shade.end = shade.start;
        reached = shade.end;
    }
    return shades;
}

bool is_function(const Finding& finding) { return finding.kind == FindingKind::unused_function; }
// Reported, but left in the copy because evaluating it may have an effect.
bool is_kept(const Finding& finding) { return !finding.note.empty(); }

struct Summary {
    std::int64_t functions = 0;
    std::int64_t variables = 0;
    std::int64_t kept = 0;
    std::int64_t bytes = 0;
    std::int64_t bytes_cut = 0;
    std::int64_t lines = 0;
    std::int64_t lines_cut = 0;
};

// The file's lines: the text after the last line end is one only when it is not empty.
std::int64_t file_lines(const Lines& lines) {
    std::int32_t count = lines.count();
    return count > 0 && lines.length(count - 1) == 0 ? count - 1 : count;
}

// A line counts as cut when every byte of it is cut, or when it is empty and lies inside
// a cut range (the empty lines in and after a dead function's body, up to its end).
Summary summarize(const std::vector<Shade>& shades, const Lines& lines, std::int64_t bytes) {
    Summary summary;
    summary.lines = file_lines(lines);
    if (bytes < 0) {
        bytes = std::max(lines.count() - 1, 0);
        for (std::int32_t line = 0; line < lines.count(); ++line) bytes += lines.length(line);
    }
    summary.bytes = bytes;
    std::int32_t current = -1;
    std::int64_t covered = 0;
    bool inside = false;
    auto finish = [&] {
        if (current >= 0 && covered == lines.length(current) && (covered > 0 || inside)) {
            ++summary.lines_cut;
        }
    };
    auto add = [&](std::int32_t line, std::int64_t bytes, bool within) {
        if (line != current) {
            finish();
            current = line;
            covered = 0;
            inside = false;
        }
        covered += bytes;
        summary.bytes_cut += bytes;
        inside = inside || within;
    };
    for (const Shade& shade : shades) {
        if (is_function(*shade.finding)) {
            ++summary.functions;
        } else {
            ++summary.variables;
        }
        if (is_kept(*shade.finding)) {
            ++summary.kept;
            continue;
        }
        for (std::int32_t line = shade.start.line; line <= shade.end.line; ++line) {
            std::int32_t from = line == shade.start.line ? shade.start.column : 0;
            std::int32_t to = line == shade.end.line ? shade.end.column : lines.length(line);
            // A line that the range runs past lies inside it.
            bool runs_past = line != shade.start.line &&
                             (line != shade.end.line || line < shade.finding->end.line);
            add(line, to - from, runs_past);
        }
        // Lines of the range after the shade's last byte can only be empty ones.
        std::int32_t range_end = std::min(shade.finding->end.line, lines.count());
        for (std::int32_t line = shade.end.line + 1; line < range_end; ++line) {
            if (lines.length(line) == 0) add(line, 0, true);
        }
    }
    finish();
    return summary;
}

// The bytes cut of all bytes in tenths of a percent, rounded half up: 125 for 12.5 %.
std::int64_t share_tenths(std::int64_t bytes_cut, std::int64_t bytes) {
    return bytes == 0 ? 0 : (bytes_cut * 1000 + bytes / 2) / bytes;
}

// "12.5 %": the bytes cut of all bytes, to a tenth of a percent.
std::string dead_share(std::int64_t bytes_cut, std::int64_t bytes) {
    std::int64_t tenths = share_tenths(bytes_cut, bytes);
    char share[32];
    std::snprintf(share, sizeof share, "%lld.%lld %%", static_cast<long long>(tenths / 10),
                  static_cast<long long>(tenths % 10));
    return share;
}

void write_summary(Html& html, const Summary& summary) {
    std::string share = dead_share(summary.bytes_cut, summary.bytes);
    html.raw("<dl class=summary>\n<dt>Unused functions</dt><dd id=unused-functions>")
        .number(summary.functions)
        .raw("</dd>\n<dt>Unused variables</dt><dd id=unused-variables>")
        .number(summary.variables)
        .raw("</dd>\n<dt>Kept for their effects</dt><dd id=kept>")
        .number(summary.kept)
        .raw("</dd>\n<dt>Bytes cut</dt><dd id=bytes-cut>")
        .number(summary.bytes_cut)
        .raw("</dd><dt>of bytes</dt><dd id=bytes>")
        .number(summary.bytes)
        .raw("</dd>\n<dt>Lines cut</dt><dd id=lines-cut>")
        .number(summary.lines_cut)
        .raw("</dd><dt>of lines</dt><dd id=lines>")
        .number(summary.lines)
        .raw("</dd>\n<dt>Dead share of the file</dt><dd id=dead-share>")
        .raw(share)
        .raw("</dd>\n</dl>\n");
}

const char* kind_class(const Finding& finding) {
    if (is_kept(finding)) return "u-kept";
    return is_function(finding) ? "u-fn" : "u-var";
}

// `prefix` starts every anchor, so that the files of one page keep theirs apart.
void write_findings(Html& html, const std::vector<Shade>& shades, std::string_view heading,
                    std::string_view prefix = {}) {
    html.raw(heading);
    if (shades.empty()) {
        html.raw("<p>Nothing is unused.</p>\n");
        return;
    }
    html.raw("<ol class=findings>\n");
    std::int64_t index = 0;
    for (const Shade& shade : shades) {
        const Finding& finding = *shade.finding;
        html.raw("<li class=")
            .raw(is_function(finding) ? "fn" : "var")
            .raw("><a href=\"#")
            .raw(prefix)
            .raw("L")
            .number(std::int64_t{finding.start.line} + 1)
            .raw("\">line ")
            .number(std::int64_t{finding.start.line} + 1)
            .raw(", column ")
            .number(std::int64_t{finding.start.column} + 1)
            .raw("</a>: <a class=")
            .raw(kind_class(finding))
            .raw(" href=\"#")
            .raw(prefix)
            .raw("u")
            .number(++index)
            .raw("\">")
            .text(describe(finding))
            .raw("</a></li>\n");
    }
    html.raw("</ol>\n");
}

void function_link(Html& html, const Scope& function, std::string_view prefix = {}) {
    html.raw("<a class=fn href=\"#").raw(prefix).raw("L")
        .number(std::int64_t{function.start.line} + 1)
        .raw("\">")
        .text(function.name.view())
        .raw("</a>");
}

// Each live function once, below the function that reaches it first on a shortest chain
// from main. Written with its own stack: chains may be long.
void write_tree(Html& html, const Page& page) {
    html.raw("<h2 id=calls>Call tree from main</h2>\n");
    const CallRecord& calls = *page.calls;
    if (calls.main() == nullptr) {
        html.raw("<p>There is no function <code>main</code>: nothing can run.</p>\n");
    } else {
        html.raw("<ul class=tree id=calltree>\n");
        struct Frame {
            const Scope* function;
            std::size_t next;
        };
        std::vector<Frame> stack;
        auto open = [&](const Scope& function) {
            const std::vector<Scope*>& callees = calls.callees(function);
            if (callees.empty()) {
                html.raw("<li>");
                function_link(html, function);
                html.raw("</li>\n");
                return;
            }
            html.raw(stack.size() < 3 ? "<li><details open><summary>" : "<li><details><summary>");
            function_link(html, function);
            html.raw("</summary>\n<ul>\n");
            stack.push_back({&function, 0});
        };
        open(*calls.main());
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const std::vector<Scope*>& callees = calls.callees(*frame.function);
            if (frame.next < callees.size()) {
                open(*callees[frame.next++]);
            } else {
                html.raw("</ul></details></li>\n");
                stack.pop_back();
            }
        }
        html.raw("</ul>\n");
    }
    // A function is live when the marking reached it; any that the walk from main did not
    // meet is still listed, so that the tree and the findings never disagree.
    std::vector<const Scope*> dead;
    std::vector<const Scope*> elsewhere;
    page.global->children.for_each([&](const Scope* function) {
        if (function->name.length() == 0) return;
        if (!function->executed) {
            dead.push_back(function);
        } else if (function != calls.main() && calls.caller(*function) == nullptr) {
            elsewhere.push_back(function);
        }
    });
    if (!elsewhere.empty()) {
        html.raw("<h3>Live, reached other than by calls from main</h3>\n<ul class=tree id=elsewhere>\n");
        for (const Scope* function : elsewhere) {
            html.raw("<li>");
            function_link(html, *function);
            html.raw("</li>\n");
        }
        html.raw("</ul>\n");
    }
    html.raw("<h3>Unused functions</h3>\n");
    if (dead.empty()) {
        html.raw("<p>None.</p>\n");
        return;
    }
    html.raw("<ul class=deadfns id=deadfns>\n");
    for (const Scope* function : dead) {
        html.raw("<li>");
        function_link(html, *function);
        html.raw("</li>\n");
    }
    html.raw("</ul>\n");
}

// Each name once, linked to its first use.
void write_unresolved(Html& html, std::span<const UnresolvedName> names,
                      std::string_view prefix = {}) {
    if (names.empty()) return;
    html.raw("<details class=warnings><summary>")
        .number(static_cast<std::int64_t>(names.size()))
        .raw(names.size() == 1 ? " name" : " names")
        .raw(" that match no declaration</summary>\n<ul class=unresolved id=")
        .raw(prefix)
        .raw("unresolved>\n");
    for (const UnresolvedName& name : names) {
        html.raw("<li>");
        if (name.first.is_set()) {
            html.raw("<a href=\"#").raw(prefix).raw("L")
                .number(std::int64_t{name.first.line} + 1)
                .raw("\">line ")
                .number(std::int64_t{name.first.line} + 1)
                .raw(", column ")
                .number(std::int64_t{name.first.column} + 1)
                .raw("</a>: ");
        }
        html.text(not_declared_text(name)).raw("</li>\n");
    }
    html.raw("</ul></details>\n");
}

// The source goes in chunks of about this many lines, each laid out only when it comes into
// view: a page of a large file then opens about as fast as its text alone.
constexpr std::int32_t chunk_lines = 256;

// An anchor for the lines that the findings and the call tree link to.
void line_anchor(Html& html, std::int32_t line, std::string_view prefix = {}) {
    html.raw("<span class=ln id=").raw(prefix).raw("L").number(std::int64_t{line} + 1).raw("></span>");
}

// What "Hide unused code" does to each line. Hidden cut code takes the line ends inside its
// ranges with it, and a line end right after it when nothing before it on that visual line
// stays; each visual line that is left keeps one number, that of its first line with text
// left. A line that held only cut code so leaves no numbered hole.
struct HiddenLayout {
    std::vector<bool> line_end_hidden;
    std::vector<bool> number_hidden;
};

HiddenLayout hidden_layout(const std::vector<Shade>& shades, const Lines& lines) {
    auto count = static_cast<std::size_t>(lines.count());
    std::vector<std::int32_t> covered(count, 0);
    std::vector<bool> crossed(count, false);   // a cut range goes on past the line's end
    std::vector<bool> closing(count, false);   // a cut range ends at the line's end
    for (const Shade& shade : shades) {
        if (is_kept(*shade.finding) || !before(shade.start, shade.end)) continue;
        for (std::int32_t line = shade.start.line; line <= shade.end.line; ++line) {
            std::int32_t from = line == shade.start.line ? shade.start.column : 0;
            std::int32_t to = line == shade.end.line ? shade.end.column : lines.length(line);
            covered[static_cast<std::size_t>(line)] += to - from;
            if (line < shade.end.line) crossed[static_cast<std::size_t>(line)] = true;
        }
        if (shade.end.column == lines.length(shade.end.line)) {
            closing[static_cast<std::size_t>(shade.end.line)] = true;
        }
    }
    HiddenLayout layout{std::vector<bool>(count, false), std::vector<bool>(count, false)};
    std::size_t group = 0;  // the first line of the current visual line
    bool text_left = false;
    std::size_t numbered = 0;
    for (std::size_t line = 0; line < count; ++line) {
        bool has_text = covered[line] < lines.length(static_cast<std::int32_t>(line));
        if (has_text && !text_left) numbered = line;
        text_left = text_left || has_text;
        bool hidden = crossed[line] || (closing[line] && !text_left);
        layout.line_end_hidden[line] = hidden;
        if (hidden && line + 1 < count) continue;
        // The visual line [group, line] ends here.
        if (!text_left) numbered = line;
        for (std::size_t other = group; other <= line; ++other) {
            layout.number_hidden[other] = other != numbered;
        }
        group = line + 1;
        text_left = false;
    }
    return layout;
}

// Opens a chunk of lines [first, last]: its line numbers, then its code.
void open_chunk(Html& html, std::int32_t first, std::int32_t last,
                const std::vector<bool>* number_hidden = nullptr) {
    // A line end right after <pre> is dropped by every HTML parser: one is given to it, so
    // that an empty first line is kept.
    html.raw("<div class=chunk style=\"--n:").number(last - first + 1).raw("\"><pre class=gutter>\n");
    bool in_hidden = false;
    for (std::int32_t line = first; line <= last; ++line) {
        bool hidden = number_hidden != nullptr && (*number_hidden)[static_cast<std::size_t>(line)];
        if (hidden != in_hidden) html.raw(hidden ? "<span class=h>" : "</span>");
        in_hidden = hidden;
        html.number(std::int64_t{line} + 1).raw("\n");
    }
    if (in_hidden) html.raw("</span>");
    html.raw("</pre><pre class=code>\n");
}

void close_chunk(Html& html) { html.raw("</pre></div>"); }

class SourceWriter {
public:
    SourceWriter(Html& html, const Lines& lines, const std::vector<Shade>& shades,
                 const std::vector<bool>& anchored, std::string_view prefix)
        : html_(html),
          prefix_(prefix),
          lines_(lines),
          shades_(shades),
          anchored_(anchored),
          layout_(hidden_layout(shades, lines)) {}

    void write() {
        for (std::int32_t first = 0; first < lines_.count();) {
            std::int32_t last = chunk_end(first);
            open_chunk(html_, first, last, &layout_.number_hidden);
            for (std::int32_t line = first; line <= last; ++line) write_line(line);
            close_chunk(html_);
            first = last + 1;
        }
    }

private:
    // The last line of the chunk that starts at `first`: a shaded range never crosses from
    // one chunk to the next, so each range stays one element.
    std::int32_t chunk_end(std::int32_t first) {
        std::int32_t last = std::min(first + chunk_lines - 1, lines_.count() - 1);
        for (;;) {
            while (spanning_ < shades_.size() && shades_[spanning_].end.line <= last) ++spanning_;
            if (spanning_ == shades_.size() || shades_[spanning_].start.line > last) return last;
            last = shades_[spanning_].end.line;
        }
    }

    void write_line(std::int32_t line) {
        std::string_view text = lines_.at(line);
        if (anchored_[static_cast<std::size_t>(line)]) line_anchor(html_, line, prefix_);
        std::int32_t column = 0;
        auto write_to = [&](std::int32_t to) {
            html_.text(text.substr(static_cast<std::size_t>(column),
                                   static_cast<std::size_t>(to - column)));
            column = to;
        };
        bool line_end_written = false;
        for (;;) {
            if (open_) {
                const Shade& shade = shades_[next_];
                if (shade.end.line != line) break;
                write_to(shade.end.column);
                // The line end goes with the cut code that hides it.
                if (!line_end_written && layout_.line_end_hidden[static_cast<std::size_t>(line)] &&
                    column == lines_.length(line) && !is_kept(*shade.finding) &&
                    before(shade.start, shade.end)) {
                    html_.raw("\n");
                    line_end_written = true;
                }
                html_.raw("</span>");
                open_ = false;
                ++next_;
            } else if (next_ < shades_.size() && shades_[next_].start.line == line) {
                const Shade& shade = shades_[next_];
                write_to(shade.start.column);
                html_.raw("<span class=")
                    .raw(kind_class(*shade.finding))
                    .raw(" id=")
                    .raw(prefix_)
                    .raw("u")
                    .number(static_cast<std::int64_t>(next_) + 1)
                    .raw(" title=\"")
                    .attribute(describe(*shade.finding))
                    .raw("\">");
                open_ = true;
            } else {
                break;
            }
        }
        write_to(lines_.length(line));
        if (!line_end_written) html_.raw("\n");
    }

    Html& html_;
    std::string_view prefix_;
    const Lines& lines_;
    const std::vector<Shade>& shades_;
    const std::vector<bool>& anchored_;
    HiddenLayout layout_;
    std::size_t next_ = 0;      // the shade to open or close next
    bool open_ = false;
    std::size_t spanning_ = 0;  // the first shade that may cross the end of a chunk
};

// The lines with their shades and the anchors that the links point to.
void write_code(Html& html, const Page& page, const Lines& lines,
                const std::vector<Shade>& shades, std::string_view prefix) {
    std::vector<bool> anchored(static_cast<std::size_t>(lines.count()), false);
    auto anchor = [&](Position at) {
        if (lines.count() > 0) anchored[static_cast<std::size_t>(lines.clamp(at).line)] = true;
    };
    for (const Shade& shade : shades) anchor(shade.finding->start);
    for (const UnresolvedName& name : page.unresolved) {
        if (name.first.is_set()) anchor(name.first);
    }
    page.global->children.for_each([&](const Scope* function) { anchor(function->start); });
    SourceWriter(html, lines, shades, anchored, prefix).write();
}

void write_source(Html& html, const Page& page, const Lines& lines,
                  const std::vector<Shade>& shades) {
    html.raw("<h2 id=source>Source</h2>\n<input type=checkbox id=hide> <label for=hide>Hide "
             "unused code</label>\n<div class=src>");
    write_code(html, page, lines, shades, {});
    html.raw("</div>\n");
}

}  // namespace

void write_page(const Page& page, TextSink& out) {
    Html html(out);
    Lines lines(page.lines);
    std::vector<Shade> shades = shades_of(page.findings, lines);
    head(html, page.file_name, "Unused code");
    html.raw("<aside>\n<h2>Summary</h2>\n");
    write_summary(html, summarize(shades, lines, page.source_bytes));
    html.raw("<p class=legend><span class=u-fn>unused function</span><span class=u-var>unused "
             "variable</span><span class=u-kept>unused, kept</span></p>\n");
    write_findings(html, shades, "<h2 id=findings>Findings</h2>\n");
    write_tree(html, page);
    write_unresolved(html, page.unresolved);
    html.raw("</aside>\n<main>\n");
    write_source(html, page, lines, shades);
    html.raw("</main>\n</body>\n</html>\n");
    html.flush();
}

namespace {

constexpr std::string_view program_style = R"(<style>
table.index{border-collapse:collapse;margin:.4em 0;width:100%}table.index td,table.index th{padding:.1em .6em .1em 0;text-align:left;vertical-align:top;white-space:nowrap}
table.index td:first-child{white-space:normal;overflow-wrap:anywhere}table.index .n{text-align:right}table.index th.n:last-child,table.index td.n:last-child{padding-right:0}section.file{margin-top:1.5em}
.hide:checked~.src .u-fn,.hide:checked~.src .u-var,.hide:checked~.src .h{display:none}
</style>
)";

// The program's call tree, from the nodes in order with their depths: each function names
// its file and links to its line there.
void write_program_tree(Html& html, std::span<const TreeNode> tree,
                        const std::vector<std::string>& prefixes,
                        std::span<const Page> pages) {
    html.raw("<h2 id=calls>Call tree from main</h2>\n");
    if (tree.empty()) {
        html.raw("<p>There is no function <code>main</code>: nothing can run.</p>\n");
        return;
    }
    html.raw("<ul class=tree id=calltree>\n");
    std::int32_t open = 0;  // the lists opened below the top one
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const TreeNode& node = tree[i];
        for (; open > node.depth; --open) html.raw("</ul></details></li>\n");
        bool parent = i + 1 < tree.size() && tree[i + 1].depth > node.depth;
        html.raw(!parent ? "<li>" : node.depth < 3 ? "<li><details open><summary>"
                                                   : "<li><details><summary>");
        function_link(html, *node.function, prefixes[node.file]);
        html.raw(" <span class=file>(").text(pages[node.file].file_name).raw(")</span>");
        if (parent) {
            html.raw("</summary>\n<ul>\n");
            ++open;
        } else {
            html.raw("</li>\n");
        }
    }
    for (; open > 0; --open) html.raw("</ul></details></li>\n");
    html.raw("</ul>\n");
}

// A path that a narrow column wraps after a '/' rather than inside a name.
void wrapping_path(Html& html, std::string_view path) {
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
         slash = path.find('/')) {
        html.text(path.substr(0, slash + 1)).raw("<wbr>");
        path.remove_prefix(slash + 1);
    }
    html.text(path);
}

// The order in which the page shows the files: where the dead code is first, so that the first
// screen shows it. By dead share as shown, then by number of unused declarations (both
// descending), then by path.
std::vector<std::size_t> files_by_dead_code(std::span<const Page> pages,
                                            const std::vector<Summary>& summaries) {
    std::vector<std::size_t> order(pages.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto key = [&](std::size_t i) {
        const Summary& summary = summaries[i];
        return std::tuple(-share_tenths(summary.bytes_cut, summary.bytes),
                          -(summary.functions + summary.variables), pages[i].file_name);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    return order;
}

}  // namespace

void write_program_page(std::span<const Page> pages, std::span<const TreeNode> tree,
                        TextSink& out) {
    Html html(out);
    std::vector<Lines> lines;
    std::vector<std::vector<Shade>> shades;
    std::vector<Summary> summaries;
    std::vector<std::string> prefixes;
    Summary total;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        lines.emplace_back(pages[i].lines);
        shades.push_back(shades_of(pages[i].findings, lines.back()));
        summaries.push_back(summarize(shades.back(), lines.back(), pages[i].source_bytes));
        // Appended piece by piece: g++ 12 at -O3 warns falsely on "f" + std::to_string(...).
        std::string prefix = "f";
        prefix += std::to_string(i + 1);
        prefix += '-';
        prefixes.push_back(std::move(prefix));
        total.functions += summaries.back().functions;
        total.variables += summaries.back().variables;
        total.bytes += summaries.back().bytes;
        total.bytes_cut += summaries.back().bytes_cut;
    }
    std::string title = std::to_string(pages.size()) + " files";
    head(html, title, "Unused code");
    html.raw(program_style);
    html.raw("<aside>\n<h2>Files</h2>\n<table class=index id=files>\n")
        .raw("<tr><th>File</th><th class=n>Dead share</th><th class=n>Unused</th></tr>\n");
    std::vector<std::size_t> order = files_by_dead_code(pages, summaries);
    for (std::size_t i : order) {
        html.raw("<tr><td><a href=\"#f").number(static_cast<std::int64_t>(i) + 1).raw("\">");
        wrapping_path(html, pages[i].file_name);
        html.raw("</a></td><td class=n>")
            .raw(dead_share(summaries[i].bytes_cut, summaries[i].bytes))
            .raw("</td><td class=n>")
            .number(summaries[i].functions + summaries[i].variables)
            .raw("</td></tr>\n");
    }
    html.raw("<tr><th>All files</th><th class=n id=dead-share>")
        .raw(dead_share(total.bytes_cut, total.bytes))
        .raw("</th><th class=n>")
        .number(total.functions + total.variables)
        .raw("</th></tr>\n</table>\n");
    html.raw("<p class=legend><span class=u-fn>unused function</span><span class=u-var>unused "
             "variable</span><span class=u-kept>unused, kept</span></p>\n");
    write_program_tree(html, tree, prefixes, pages);
    html.raw("</aside>\n<main>\n");
    for (std::size_t i : order) {
        std::string_view prefix = prefixes[i];
        html.raw("<section class=file id=f").number(static_cast<std::int64_t>(i) + 1)
            .raw(">\n<h2><code>")
            .text(pages[i].file_name)
            .raw("</code></h2>\n<p>Dead share of the file: ")
            .raw(dead_share(summaries[i].bytes_cut, summaries[i].bytes))
            .raw(" (")
            .number(summaries[i].bytes_cut)
            .raw(" of ")
            .number(summaries[i].bytes)
            .raw(" bytes)</p>\n");
        write_findings(html, shades[i], "<h3>Findings</h3>\n", prefix);
        write_unresolved(html, pages[i].unresolved, prefix);
        html.raw("<input type=checkbox class=hide id=").raw(prefix).raw("hide> <label for=")
            .raw(prefix)
            .raw("hide>Hide unused code</label>\n<div class=src>");
        write_code(html, pages[i], lines[i], shades[i], prefix);
        html.raw("</div>\n</section>\n");
    }
    html.raw("</main>\n</body>\n</html>\n");
    html.flush();
}

// "Line 2, column 8: expected ';' before 'return'": the error as one sentence, its place
// first, as the page marks it.
std::string error_sentence(const ErrorPage& page) {
    std::string sentence;
    if (page.where.is_set()) {
        sentence = "Line " + std::to_string(std::int64_t{page.where.line} + 1) + ", column " +
                   std::to_string(std::int64_t{page.where.column} + 1) + ": ";
    }
    sentence.append(page.message);
    return sentence;
}

void write_error_page(const ErrorPage& page, TextSink& out) {
    Html html(out);
    Lines lines(page.lines);
    std::string sentence = error_sentence(page);
    head(html, page.file_name, "Error");
    html.raw("<aside>\n<h2>Error</h2>\n<p class=error id=error-sentence><a href=\"#error\">")
        .text(sentence)
        .raw("</a></p>\n");
    if (page.extended_reads) {
        html.raw("<p class=note id=error-note>Note: ").text(extended_reads_note).raw(".</p>\n");
    }
    html.raw("</aside>\n<main>\n<h2 id=source>Source up to the error</h2>\n<div class=src>");
    Position where = lines.count() > 0 ? lines.clamp(page.where) : Position{0, 0};
    open_chunk(html, 0, where.line);
    for (std::int32_t line = 0; line < lines.count() && line <= where.line; ++line) {
        std::string_view text = lines.at(line);
        if (line != where.line) {
            html.text(text).raw("\n");
            continue;
        }
        auto split = static_cast<std::size_t>(where.column);
        line_anchor(html, line);
        html.text(text.substr(0, split))
            .raw("<mark class=err id=error title=\"")
            .attribute(sentence)
            .raw("\">")
            .text(text.substr(split))
            .raw("</mark>\n");
    }
    if (lines.count() == 0) {
        html.raw("<mark class=err id=error title=\"").attribute(sentence).raw("\"></mark>");
    }
    close_chunk(html);
    html.raw("</div>\n<p class=error>").text(sentence).raw("</p>\n</main>\n</body>\n</html>\n");
    html.flush();
}

}  // namespace cullsrc
