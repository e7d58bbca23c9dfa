// libFuzzer target for the language server's input path (see lsp_replay.h). Properties: no
// crash, no sanitizer report, no hang, and every reply can be framed.

#include "lsp_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cullsrc_fuzz::replay_lsp(data, size);
    return 0;
}
