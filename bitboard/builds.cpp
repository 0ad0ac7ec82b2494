/*
 * Answers at run time which wide builds this processor can run, and lists the compiled builds with
 * those answers. Each query keeps its result in a local static, so detection runs once; without
 * its build's macro it returns false and asks nothing.
 */
#include "builds.h"

#include <cpuid.h>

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
    // xgetbv faults unless the operating system has set OSXSAVE, so the leaf 1 test above must
    // come first.
    __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
    // The mask is bits 1, 2, 5, 6 and 7: a system saving only up to AVX, xcr0 0x07, leaves 0x06
    // and fails.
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

// The same macros in the same order guard SEARCH_BUILD_ENTRIES, so an index into this list picks
// the same build's entry point there.
std::vector<bb::compiled_build> bb::compiled_builds() {
    std::vector<compiled_build> builds = {{"generic", true, "x86-64"}};
#ifdef KALTORA_AVX2_SEARCH
    builds.push_back({"avx2", avx2_search_runs(), "AVX2, POPCNT, BMI1, BMI2"});
#endif
#ifdef KALTORA_AVX512_SEARCH
    builds.push_back({"avx512", avx512_search_runs(), "x86-64-v4 (AVX-512 F, BW, CD, DQ, VL)"});
#endif
    return builds;
}
