// Entry points of the search tree, one for each instruction set it is compiled for.
#pragma once
#include <cstdint>
#include <vector>

class rev_board;

int32_t search_root_generic(const rev_board& g, int32_t depth, int32_t alpha, int32_t beta);
int32_t search_root_avx2(const rev_board& g, int32_t depth, int32_t alpha, int32_t beta);

// Whether this processor runs search_root_avx2: AVX2, popcount, BMI1 and BMI2.
bool avx2_search_runs();

using search_root_fn = int32_t (*)(const rev_board& g, int32_t depth, int32_t alpha, int32_t beta);
struct search_build {
    const char* name;
    search_root_fn root;
};

// The builds this processor runs, the plain one first and the one search() uses last.
std::vector<search_build> runnable_search_builds();
