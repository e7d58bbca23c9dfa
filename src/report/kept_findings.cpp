/*
 * Packs findings into one byte string in the order added: the start line as a difference from the
 * previous start, the columns as they are, the end line from the start, then a kind byte and a
 * length-prefixed name and note, with numbers as zigzag varints. `for_each` rebuilds each start
 * from the one it decoded before. `sort` repacks only when some finding came earlier than the one
 * before it.
 */
#include "report/kept_findings.h"

#include <algorithm>
#include <vector>

namespace cullsrc {

namespace {

// A signed number in as few bytes as its size needs: small ones of either sign take one.
void append_varint(std::string& bytes, std::int64_t number) {
    // Zigzag moves the sign to the low bit (0, -1, 1, -2 become 0, 1, 2, 3). Seven bits then go
    // out per byte, low group first, with the high bit set on all but the last: 300 becomes 600,
    // written 0xD8 0x04.
    auto zigzag = (static_cast<std::uint64_t>(number) << 1) ^
                  static_cast<std::uint64_t>(number >> 63);
    while (zigzag >= 0x80) {
        bytes += static_cast<char>((zigzag & 0x7F) | 0x80);
        zigzag >>= 7;
    }
    bytes += static_cast<char>(zigzag);
}

std::int64_t read_varint(const std::string& bytes, std::size_t& at) {
    std::uint64_t zigzag = 0;
    for (int shift = 0;; shift += 7) {
        auto byte = static_cast<unsigned char>(bytes[at++]);
        zigzag |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80) break;
    }
    // Undoes zigzag: 3 gives 1 ^ -1 = -2.
    return static_cast<std::int64_t>(zigzag >> 1) ^ -static_cast<std::int64_t>(zigzag & 1);
}

bool starts_earlier(Position a, Position b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

void append_text(std::string& bytes, const std::string& text) {
    append_varint(bytes, static_cast<std::int64_t>(text.size()));
    bytes.append(text);
}

void read_text(const std::string& bytes, std::size_t& at, std::string& text) {
    auto size = static_cast<std::size_t>(read_varint(bytes, at));
    text.assign(bytes, at, size);
    at += size;
}

}  // namespace

void KeptFindings::add(const Finding& finding) {
    // Equal starts keep the order, so only a strictly earlier start makes `sort` repack.
    in_order_ = in_order_ && !starts_earlier(finding.start, last_start_);
    // Findings come mostly in source order: each place is told from the one before.
    append_varint(bytes_, std::int64_t{finding.start.line} - last_start_.line);
    append_varint(bytes_, finding.start.column);
    append_varint(bytes_, std::int64_t{finding.end.line} - finding.start.line);
    append_varint(bytes_, finding.end.column);
    // The kind takes one byte, so its values must fit one for `read` to return them.
    bytes_ += static_cast<char>(finding.kind);
    append_text(bytes_, finding.name);
    append_text(bytes_, finding.note);
    last_start_ = finding.start;
}

std::size_t KeptFindings::read(std::size_t at, Position before, Finding& finding) const {
    finding.start.line = static_cast<std::int32_t>(before.line + read_varint(bytes_, at));
    finding.start.column = static_cast<std::int32_t>(read_varint(bytes_, at));
    finding.end.line = static_cast<std::int32_t>(finding.start.line + read_varint(bytes_, at));
    finding.end.column = static_cast<std::int32_t>(read_varint(bytes_, at));
    finding.kind = static_cast<FindingKind>(bytes_[at++]);
    read_text(bytes_, at, finding.name);
    read_text(bytes_, at, finding.note);
    return at;
}

void KeptFindings::sort() {
    if (in_order_) return;
    // Rare, and once the run is over: they are unpacked, sorted and packed again.
    std::vector<Finding> findings;
    for_each([&](const Finding& finding) { findings.push_back(finding); });
    std::stable_sort(findings.begin(), findings.end(), starts_before);
    bytes_.clear();
    // Reset so that the first repacked line is told from 0, as `for_each` reads it.
    last_start_ = Position{0, 0};
    for (const Finding& finding : findings) add(finding);
    in_order_ = true;
}

}  // namespace cullsrc
