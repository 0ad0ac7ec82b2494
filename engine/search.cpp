#include "search.h"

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

std::vector<search_build> runnable_search_builds() {
    std::vector<search_build> builds = {{"generic", search_root_generic}};
#ifdef KALTORA_AVX2_SEARCH
    if (avx2_search_runs()) builds.push_back({"avx2", search_root_avx2});
#endif
    return builds;
}

// The tree and every value are the same on either path; AVX2 only makes each node cheaper.
int32_t rev_board::search(int32_t depth, int32_t alpha, int32_t beta) {
#ifdef KALTORA_AVX2_SEARCH
    if (avx2_search_runs()) return search_root_avx2(*this, depth, alpha, beta);
#endif
    return search_root_generic(*this, depth, alpha, beta);
}
