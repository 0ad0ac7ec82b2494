// Entry points of the search tree, one for each instruction set it is compiled for.
#pragma once
#include <cstdint>

class rev_board;

int32_t search_root_generic(const rev_board& g, int32_t depth, int32_t alpha, int32_t beta);
int32_t search_root_avx2(const rev_board& g, int32_t depth, int32_t alpha, int32_t beta);

// Whether this processor runs search_root_avx2: AVX2, popcount, BMI1 and BMI2.
bool avx2_search_runs();
