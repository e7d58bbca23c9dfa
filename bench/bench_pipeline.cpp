// In-process throughput of the whole pipeline (cullsrc::cull) on generated
// realistic programs of a few sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

#include "driver/cull.h"
#include "realistic.h"

namespace {

// Caches each program by requested size for the life of the process, so generation runs once per
// size and stays outside the timed loop; the returned reference stays valid because std::map never
// moves its elements on insertion.
const std::string& program_of(int64_t bytes) {
    static std::map<int64_t, std::string> cache;
    auto it = cache.find(bytes);
    if (it == cache.end()) it = cache.emplace(bytes, cullsrc_bench::realistic_program(bytes)).first;
    return it->second;
}

void run_realistic(benchmark::State& state, cullsrc::Language language) {
    const std::string& source = program_of(state.range(0));
    cullsrc::Options options;
    options.language = language;
    for (auto _ : state) {
        // Fresh strings each iteration, so every timed run starts from empty console and output.
        std::string console, output;
        int status = cullsrc::cull(source, console, output, options);
        // A nonzero status ends the benchmark with an error instead of timing a failing parse.
        if (status != 0) {
            state.SkipWithError("the generated program did not parse");
            break;
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::DoNotOptimize(console.data());
    }
    // Throughput counts the whole source once per iteration, e.g. 100 iterations of the 65536-byte
    // program give 6553600 bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

void BM_cull_realistic(benchmark::State& state) {
    run_realistic(state, cullsrc::Language::subset);
}

// The same programs read as everyday C (--extended).
void BM_cull_realistic_extended(benchmark::State& state) {
    run_realistic(state, cullsrc::Language::everyday);
}

}  // namespace

// Each Arg is the program size in bytes: 64 << 10 = 65536, 1 << 20 = 1048576, 10 << 20 = 10485760.
BENCHMARK(BM_cull_realistic)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cull_realistic_extended)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
