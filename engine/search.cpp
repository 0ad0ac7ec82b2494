#include "search.h"

#include <cpuid.h>

#include "board.h"
#include "move_sort.h"
#include "search_root.h"

void sort_moves(int32_t lo, int32_t hi) { quicksort_by_score(move_stack, lo, hi); }

bool avx2_search_runs() {
#ifdef KALTORA_AVX2_SEARCH
    static const bool runs = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                             __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    return runs;
#else
    return false;
#endif
}

namespace {

// Read from cpuid itself: the compilers' __builtin_cpu_supports do not all know lzcnt, movbe,
// f16c, cmpxchg16b or lahf.
bool x86_64_v4() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const unsigned v2_v3 = bit_SSE3 | bit_SSSE3 | bit_FMA | bit_CMPXCHG16B | bit_SSE4_1 |
                           bit_SSE4_2 | bit_MOVBE | bit_POPCNT | bit_OSXSAVE | bit_AVX | bit_F16C;
    if ((c & v2_v3) != v2_v3) return false;
    // The operating system saves the SSE, AVX, opmask and both halves of the ZMM state.
    unsigned xcr0_low, xcr0_high;
    __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
    if ((xcr0_low & 0xe6) != 0xe6) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    const unsigned v3_v4 = bit_BMI | bit_AVX2 | bit_BMI2 | bit_AVX512F | bit_AVX512DQ |
                           bit_AVX512CD | bit_AVX512BW | bit_AVX512VL;
    if ((b & v3_v4) != v3_v4) return false;
    if (!__get_cpuid(0x80000001, &a, &b, &c, &d)) return false;
    return (c & (bit_LAHF_LM | bit_ABM)) == (bit_LAHF_LM | bit_ABM);
}

}  // namespace

bool avx512_search_runs() {
#ifdef KALTORA_AVX512_SEARCH
    static const bool runs = x86_64_v4();
    return runs;
#else
    return false;
#endif
}

std::vector<search_build> compiled_search_builds() {
    std::vector<search_build> builds = {{"generic", search_root_generic, true, "x86-64"}};
#ifdef KALTORA_AVX2_SEARCH
    builds.push_back({"avx2", search_root_avx2, avx2_search_runs(), "AVX2, POPCNT, BMI1, BMI2"});
#endif
#ifdef KALTORA_AVX512_SEARCH
    builds.push_back({"avx512", search_root_avx512, avx512_search_runs(),
                      "x86-64-v4 (AVX-512 F, BW, CD, DQ, VL)"});
#endif
    return builds;
}

std::vector<search_build> runnable_search_builds() {
    std::vector<search_build> builds;
    for (const search_build& b : compiled_search_builds())
        if (b.runs) builds.push_back(b);
    return builds;
}

namespace {

// Made on first use, so that no cpuid runs at start-up.
const std::vector<search_build>& compiled() {
    static const std::vector<search_build> builds = compiled_search_builds();
    return builds;
}

}  // namespace

const search_build* search_build_named(const std::string& name) {
    for (const search_build& b : compiled())
        if (name == b.name) return &b;
    return nullptr;
}

const search_build& current_search_build() {
    if (chosen_search_build) return *chosen_search_build;
    static const search_build* widest = [] {
        const search_build* w = &compiled()[0];
        for (const search_build& b : compiled())
            if (b.runs) w = &b;
        return w;
    }();
    return *widest;
}

// The tree and every value are the same on every path; the wider builds only make each node
// cheaper.
int32_t search_from_root(const rev_board& g, int32_t mode, int32_t depth, int32_t alpha,
                         int32_t beta, search_root_fn root) {
    search_mode = mode;
    move_stack[0].square = -1;
    return (root ? root : current_search_build().root)(g, depth, alpha, beta);
}

int32_t rev_board::search(int32_t depth, int32_t alpha, int32_t beta) {
    return current_search_build().root(*this, depth, alpha, beta);
}
