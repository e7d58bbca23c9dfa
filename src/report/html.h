#pragma once
// The HTML report: one self-contained page (no script, no external file) that shows the
// source with its unused ranges shaded, the findings, and the call tree from main. The
// source is untrusted: every byte reaches the page escaped, and bytes that would be
// invisible or misleading are shown as visible escapes.

#include <span>
#include <string_view>
#include <vector>

#include "lexer/position.h"
#include "model/tree_node.h"
#include "report/unresolved_names.h"
#include "sink/finding.h"

namespace cullsrc {

class CallRecord;
class Scope;
class TextSink;

struct Page {
    std::string_view file_name;
    // The source lines as read, before any range is overwritten.
    std::span<const std::string_view> lines;
    // The input's size with its line ends; below 0 when unknown (then one byte per line end).
    std::int64_t source_bytes = -1;
    // In report order; the page lists them in source order.
    std::span<const Finding> findings;
    Scope* global = nullptr;
    const CallRecord* calls = nullptr;
    // The names that match no declaration, in the order of their first uses.
    std::span<const UnresolvedName> unresolved;
};

// A run that stopped at a lexical or syntax error.
struct ErrorPage {
    std::string_view file_name;
    // The lines read before the error, the last one possibly incomplete.
    std::span<const std::string_view> lines;
    Position where;  // 0-based; unset for a failure at no place in the input
    std::string_view message;
    // The default language refused what --extended reads.
    bool extended_reads = false;
};

// They write the whole page in one pass over the lines, in time linear in the source.
void write_page(const Page& page, TextSink& out);
// The files of one program on one page: an index of the files with their dead shares, the
// call tree across files, then each file's findings and source.
void write_program_page(std::span<const Page> pages, std::span<const TreeNode> tree,
                        TextSink& out);
void write_error_page(const ErrorPage& page, TextSink& out);

}  // namespace cullsrc
