#include "search.h"

#include "board.h"
#include "search_root.h"

move_entry move_stack[MOVE_STACK_SIZE];
int32_t move_top = 0;
int32_t search_mode = MODE_MIDGAME;
uint64_t search_nodes = 0;
int32_t move_stack_high = 0;

void sort_moves(int32_t lo, int32_t hi) {
    for (;;) {
        int32_t i = lo, j = hi;
        int32_t x = move_stack[(lo + hi) / 2].score;
        while (i <= j) {
            while (move_stack[i].score < x) i++;
            while (x < move_stack[j].score) j--;
            if (i <= j) {
                move_entry t = move_stack[i];
                move_stack[i] = move_stack[j];
                move_stack[j] = t;
                i++;
                j--;
            }
        }
        if (lo < j) sort_moves(lo, j);
        if (i >= hi) return;
        lo = i;
    }
}

bool avx2_search_runs() {
#ifdef KALTORA_AVX2_SEARCH
    static const bool runs = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                             __builtin_cpu_supports("bmi");
    return runs;
#else
    return false;
#endif
}

// The tree and every value are the same on either path; AVX2 only makes each node cheaper.
int32_t rev_board::search(int32_t depth, int32_t alpha, int32_t beta) {
    if (avx2_search_runs()) return search_root_avx2(*this, depth, alpha, beta);
    return search_root_generic(*this, depth, alpha, beta);
}
