// The fuzz target's kept inputs, replayed: each one is served to its end (a hang or a crash
// found once stays fixed) and a session seed gets its replies.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lsp_replay.h"

TEST(LspSeeds, EveryKeptInputIsServed) {
    std::size_t inputs = 0;
    std::filesystem::path seeds = CULLSRC_FUZZ_DIR "/lsp_seeds";
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream file(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        std::size_t replies = cullsrc_fuzz::replay_lsp(data, bytes.size());
        if (entry.path().filename() == "session") {
            EXPECT_GE(replies, 5u);
        }
        ++inputs;
    }
    EXPECT_GT(inputs, 0u);
}
