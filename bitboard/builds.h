// The builds of the bitboard code compiled into the program (add_search_build in
// bitboard/CMakeLists.txt) and which of them this processor runs. This is plain code, built
// once: no build's instructions run before it has said that they may.
#pragma once
#include <vector>

// Whether this processor runs the avx2 build: AVX2, popcount, BMI1 and BMI2.
bool avx2_search_runs();
// Whether it runs the avx512 build: every feature of x86-64-v4, and an operating system that
// keeps the AVX-512 registers.
bool avx512_search_runs();

namespace bb {

struct compiled_build {
    const char* name;   // generic, avx2 or avx512: SEARCH_BUILD in its objects
    bool runs;          // on this processor
    const char* needs;  // what a processor needs to run it
};

// Every build compiled in, the plain one first and the widest last.
std::vector<compiled_build> compiled_builds();

}  // namespace bb

// The entry points NAME_generic, NAME_avx2, ... (SEARCH_BUILD_NAME) of a library that
// add_search_build compiled in every build, in the order of bb::compiled_builds, for a table:
//   const entry_fn entries[] = {SEARCH_BUILD_ENTRIES(search_root)};
#define SEARCH_BUILD_ENTRIES(name) name##_generic SEARCH_AVX2_ENTRY(name) SEARCH_AVX512_ENTRY(name)
#ifdef KALTORA_AVX2_SEARCH
#define SEARCH_AVX2_ENTRY(name) , name##_avx2
#else
#define SEARCH_AVX2_ENTRY(name)
#endif
#ifdef KALTORA_AVX512_SEARCH
#define SEARCH_AVX512_ENTRY(name) , name##_avx512
#else
#define SEARCH_AVX512_ENTRY(name)
#endif
