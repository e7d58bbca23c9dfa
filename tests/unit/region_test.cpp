// The region that Strings take their blocks from while a run parses: blocks are reused by
// size, foreign blocks are refused, Strings give their blocks back to it, and a run gives
// the same bytes with and without it. The sanitizer build has no region at all, so there
// every block is a heap block that AddressSanitizer checks on its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driver/run.h"
#include "lexer/source.h"
#include "report/text_report.h"
#include "support/arena.h"
#include "support/big_block.h"
#include "support/node_pool.h"
#include "support/region.h"
#include "support/string.h"
#include "support/text_sink.h"
#include "test_files.h"

namespace cullsrc {
namespace {

using testing::read_file;

TEST(Region, HandsOutBlocksOnlyWhileOpen) {
    Region region;
    EXPECT_EQ(region.allocate(32), nullptr);
    RegionInUse use(region);
    EXPECT_EQ(region.allocate(32), nullptr);
    {
        RegionOpen open;
        EXPECT_EQ(region.allocate(32) != nullptr, region_available);
    }
    EXPECT_EQ(region.allocate(32), nullptr);
}

TEST(Region, ReusesReleasedBlocksBySizeAndRefusesForeignOnes) {
    if (!region_available) GTEST_SKIP() << "no region in the sanitizer build";
    Region region;
    RegionInUse use(region);
    RegionOpen open;
    char* first = region.allocate(48);
    char* second = region.allocate(48);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(region.release(first, 48));
    EXPECT_NE(region.allocate(32), first);  // another size class
    EXPECT_EQ(region.allocate(48), first);
    auto foreign = std::make_unique<char[]>(48);
    EXPECT_FALSE(region.release(foreign.get(), 48));
}

// Once the run is over, a block given back is taken but not kept for reuse (teardown writes
// into no block); a foreign block is still refused.
TEST(Region, AfterTheRunBlocksGivenBackAreDroppedWithIt) {
    if (!region_available) GTEST_SKIP() << "no region in the sanitizer build";
    Region region;
    RegionInUse use(region);
    RegionOpen open;
    char* first = region.allocate(48);
    std::memset(first, 'x', 48);
    region.drop_released();
    EXPECT_TRUE(region.release(first, 48));
    EXPECT_EQ(first[0], 'x');
    EXPECT_NE(region.allocate(48), first);
    auto foreign = std::make_unique<char[]>(48);
    EXPECT_FALSE(region.release(foreign.get(), 48));
}

// Strings made while the region is open live in it; one made after it closed, or outlasting
// nothing, is a heap block; every one can be destroyed in any phase.
TEST(Region, StringsTakeAndGiveBackTheirBlocks) {
    Region region;
    RegionInUse use(region);
    std::string long_text(100, 'x');
    std::vector<String> made;
    {
        RegionOpen open;
        for (int i = 0; i < 1000; ++i) made.emplace_back(std::string_view(long_text));
        String grown;
        for (int i = 0; i < 5000; ++i) grown.append('y');
        made.push_back(grown);
    }
    String after{std::string_view(long_text)};
    EXPECT_EQ(region.served() > 0, region_available);
    std::size_t served = region.served();
    made.clear();
    {
        RegionOpen open;
        for (int i = 0; i < 1000; ++i) made.emplace_back(std::string_view(long_text));
    }
    EXPECT_EQ(region.served(), served);  // the released blocks were reused
    EXPECT_EQ(after.view(), long_text);
}

struct Result {
    Outcome outcome;
    std::string console;
    std::string output;
};

Result run_with(const std::string& text, bool use_region, std::size_t* served = nullptr) {
    Result result;
    Region region;
    RegionInUse use(region, use_region);
    Source source(text);
    StringSink console(result.console);
    StringSink output(result.output);
    TextReport report(console);
    result.outcome = run_pipeline(source, report, output, "input");
    report.finish();
    if (served != nullptr) *served = region.served();
    return result;
}

// Long lines and names (heap blocks, not inline texts), failures and the fuzz corpus give the
// same status, report and copy whether the region is in use or not.
TEST(Region, RunsGiveTheSameBytesWithAndWithoutIt) {
    std::string long_name(40, 'n');
    std::vector<std::string> inputs = {
        "int " + long_name + " = 1;\nint main() { return " + long_name + "; }\n",
        "int main() { int " + long_name + "_unused; " + long_name + "_called(); }\n" +
            "void " + long_name + "_called() { /* " + std::string(300, '*') + " */ }\n",
        "int main() { \"" + std::string(200, 's') + "\n",  // stops inside a literal
        "int f(int " + long_name + ");\nint main() { f(1); }\nint g() { return 0; }\n",
    };
    for (const char* folder : {CULLSRC_FUZZ_DIR "/corpus", CULLSRC_FUZZ_DIR "/regressions"}) {
        if (!std::filesystem::exists(folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file()) inputs.push_back(read_file(entry.path()));
        }
    }
    std::size_t served_total = 0;
    for (const std::string& text : inputs) {
        SCOPED_TRACE(text.substr(0, 80));
        std::size_t served = 0;
        Result with = run_with(text, true, &served);
        Result without = run_with(text, false);
        served_total += served;
        EXPECT_EQ(with.outcome.completed, without.outcome.completed);
        EXPECT_EQ(with.outcome.unused, without.outcome.unused);
        EXPECT_EQ(with.console, without.console);
        EXPECT_EQ(with.output, without.output);
    }
    EXPECT_EQ(served_total > 0, region_available);
}

// The blocks that pools grow by: below, at and past the size where they come from huge pages.
// Each is aligned for any object, writable to its last byte, and freed with the size asked.
TEST(PoolBlocks, EverySizeIsAlignedAndWholeWritable) {
    for (std::size_t size : {std::size_t{16}, std::size_t{1000}, huge_page / 2, huge_page / 2 + 1,
                             huge_page, 3 * huge_page + 5}) {
        SCOPED_TRACE(size);
        void* block = allocate_pool_block(size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        std::memset(block, 0x5a, size);
        EXPECT_EQ(static_cast<unsigned char*>(block)[size - 1], 0x5a);
        free_pool_block(block, size);
    }
}

// An arena and a node pool grown well past one huge page keep every object apart: each still
// holds what was written into it after all the others were made.
TEST(PoolBlocks, ArenaAndNodePoolGrownPastHugePagesKeepObjectsApart) {
    struct Record {
        std::uint64_t values[64];
    };
    {
        Arena arena;
        std::vector<Record*> records;
        for (std::uint64_t i = 0; i < 20000; ++i) {  // 10 MB
            auto* record = new (arena.allocate(sizeof(Record))) Record;
            for (auto& value : record->values) value = i;
            records.push_back(record);
        }
        for (std::uint64_t i = 0; i < records.size(); ++i) {
            ASSERT_EQ(records[i]->values[0], i);
            ASSERT_EQ(records[i]->values[63], i);
        }
    }
    struct Node {
        std::uint64_t value = 0;
        Node* next = nullptr;
    };
    NodePool<Node> pool;
    std::vector<Node*> nodes;
    for (std::uint64_t i = 0; i < 400000; ++i) {  // past two whole huge pages of nodes
        nodes.push_back(pool.make());
        nodes.back()->value = i;
    }
    for (std::uint64_t i = 0; i < nodes.size(); ++i) ASSERT_EQ(nodes[i]->value, i);
    for (Node* node : nodes) pool.destroy(node);
}

}  // namespace
}  // namespace cullsrc
