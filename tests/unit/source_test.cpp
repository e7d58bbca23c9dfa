// The file-backed Source reads in blocks; lines that straddle a block boundary, lines longer
// than a block, a final line without a line end and a CR LF pair cut by a boundary must come
// out exactly as from memory.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/write_lines.h"
#include "lexer/lexer.h"
#include "lexer/source.h"
#include "test_support.h"
#include "support/text_sink.h"

namespace cullsrc {
namespace {

// The lines kept, and the copy that writing them gives.
struct Read {
    std::vector<std::string> lines;
    std::string copy;
};

void expect_same(const Read& got, const Read& expected) {
    EXPECT_EQ(got.lines, expected.lines);
    EXPECT_EQ(got.copy, expected.copy);
}

Read lines_read(Source& source) {
    Lexer lexer(source);
    lexer.set_skip(COMMENT);
    testing::lex_all(lexer);
    Read read;
    lexer.line_buffer().lines().for_each(
        [&](const String& line) { read.lines.emplace_back(line.view()); });
    StringSink copy(read.copy);
    write_lines(lexer.line_buffer(), copy);
    return read;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

Read lines_from_file(const std::string& text) {
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file.get()), text.size());
    std::rewind(file.get());
    Source source(file.get());
    return lines_read(source);
}

Read lines_from_memory(const std::string& text) {
    Source source(text);
    return lines_read(source);
}

TEST(FileSource, LinesAcrossBlocksMatchMemory) {
    const std::size_t block = std::size_t{1} << 16;
    std::string comment_line = "// " + std::string(block * 2 + 7, 'c');  // longer than two blocks
    std::string near_edge(block - 3, 'x');                              // ends right at a boundary
    const std::string cases[] = {
        "",
        "int a;",
        comment_line,
        comment_line + "\n",
        near_edge + "\nint b;\n" + comment_line + "\r\nint c;",
        std::string(block - 1, ' ') + "\n\n",
        std::string(block, ' ') + "\r" + std::string(block + 1, ' ') + "// tail",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.size());
        expect_same(lines_from_file(text), lines_from_memory(text));
    }
    EXPECT_EQ(lines_from_memory(comment_line + "\n").lines.front(), comment_line);
    EXPECT_EQ(lines_from_memory(comment_line + "\n").lines.size(), 2u);
}

// A CR that is the last byte of a block and a LF that is the first of the next are one pair,
// whether the line began in that block or blocks before; a CR there without a LF is not.
TEST(FileSource, CrLfCutByABlockBoundaryIsOnePair) {
    const std::size_t block = std::size_t{1} << 16;
    const std::string in_one_block = "//" + std::string(block - 3, 'c');       // CR at block - 1
    const std::string over_blocks = "// " + std::string(2 * block - 4, 'c');  // CR at 2 * block - 1
    struct Case {
        std::string text;
        Read read;
    };
    const Case cases[] = {
        {in_one_block + "\r\nint a;", {{in_one_block, "int a;"}, in_one_block + "\r\nint a;\r\n"}},
        {over_blocks + "\r\nint a;", {{over_blocks, "int a;"}, over_blocks + "\r\nint a;\r\n"}},
        {in_one_block + "\r\n", {{in_one_block, ""}, in_one_block + "\r\n\r\n"}},
        {in_one_block + "\rint a;", {{in_one_block, "int a;"}, in_one_block + "\nint a;\n"}},
        {in_one_block + "\r", {{in_one_block, ""}, in_one_block + "\n\n"}},
        {in_one_block + "\r\r\n", {{in_one_block, "", ""}, in_one_block + "\n\r\n\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ((c.text.find('\r') + 1) % block, 0u);  // the first CR ends a block
        expect_same(lines_from_file(c.text), c.read);
        expect_same(lines_from_memory(c.text), c.read);
    }
}

}  // namespace
}  // namespace cullsrc
