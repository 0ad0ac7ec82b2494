// The pattern evaluation's time per call, over positions of every stage: 4096 positions with
// discs drawn at random (each call then reads tables far from the last one's), or the first
// 4096 of a file of training samples that PATTERN_BENCH_SAMPLES names (positions of a few
// games, one after another, as a search meets them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pattern_eval.h"

namespace {

struct position {
    uint64_t own, other;
};

std::vector<position> positions() {
    std::vector<position> v;
    if (const char* path = getenv("PATTERN_BENCH_SAMPLES")) {
        FILE* f = std::fopen(path, "rb");
        unsigned char r[22];
        bool header = f != nullptr && std::fread(r, 1, 16, f) == 16;
        while (header && v.size() < 4096 && std::fread(r, 1, 22, f) == 22) {
            position p{0, 0};
            for (int k = 7; k >= 0; k--)
                p.own = p.own << 8 | r[k], p.other = p.other << 8 | r[8 + k];
            v.push_back(p);
        }
        if (f != nullptr) std::fclose(f);
        if (v.size() == 4096) return v;
        std::fprintf(stderr, "pattern_bench: %s holds fewer than 4096 samples\n", path);
        std::exit(2);
    }
    uint64_t s = 0x9e3779b97f4a7c15ULL;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    };
    for (int n = 0; n < 4096; n++) {
        position p{0, 0};
        const uint64_t discs = 8 + static_cast<uint64_t>(n) % 56;
        for (int k = 0; k < 64; k++)
            if (next() % 64 < discs) (next() & 1 ? p.own : p.other) |= 1ULL << k;
        v.push_back(p);
    }
    return v;
}

void evaluate(benchmark::State& state) {
    pattern::weight_set w;
    std::string error;
    // The installed weights if this build has them; the time is the same with any.
    pattern::load_weights(pattern::installed_weights_path(), w, error);
    const pattern::evaluator e(w);
    const std::vector<position> v = positions();
    size_t k = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        const position& p = v[k++ & 4095];
        sum += e.evaluate(p.own, p.other);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(evaluate);

void legal_moves(benchmark::State& state) {
    const std::vector<position> v = positions();
    size_t k = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        const position& p = v[k++ & 4095];
        sum += pattern::legal_moves(p.own, p.other);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(legal_moves);

}  // namespace

BENCHMARK_MAIN();
