// What the strong player's per-build search (search_core.cpp) and its plain driver share. The
// search is compiled once for each instruction set, so this header holds data and declarations
// only: an inline function here would get one copy for the whole program, perhaps a wide one.
#pragma once
#include <cstdint>

#include "pattern_eval.h"

namespace strong {

// Values are in the evaluation's units, pattern::SCALE a disc, from the side to move's view;
// a finished game is worth its disc difference (the empty squares to the winner) in them.
constexpr int SCALE = pattern::SCALE;
constexpr int INFINITE = 32000;

// Buckets of four entries of two words, the data and the data xor-ed with the key, so a torn
// read by another thread reads as a miss. Data: lower and upper bound (16 bits each, + 32768),
// the best move, the depth the bounds hold for and the date, a byte each.
struct table {
    uint64_t* words = nullptr;
    uint64_t buckets = 0;  // a power of two
    uint8_t date = 0;
};

// The selective cut: far enough from the leaves, a null-window node first searches a few plies
// deep, and where that search lies so far past the window that the deep one would too, at the
// odds that CUT_SPREADS set, it stops there. The deep value is predicted from the shallow one
// as deep = a * shallow + b, with a spread sigma, by depth and by band of empty squares.
constexpr int CUT_MIN_DEPTH = 3;
constexpr int CUT_BANDS = 5;
constexpr int cut_band(int empties) {
    int b = (empties - 14) / 10;
    return b < 0 ? 0 : b >= CUT_BANDS ? CUT_BANDS - 1 : b;
}
// Two plies less, four from 7 on: the same side to move at the leaves as the deep search's,
// whose value the shallow one then predicts best for its cost (a spread of 3.5 to 5 discs;
// about half the depth spreads 5 to 7).
constexpr int cut_shallow_depth(int depth) { return depth <= 6 ? depth - 2 : depth - 4; }
struct cut_fit {
    float a, b, sigma;  // b and sigma in discs; sigma 0: no cut
};
// By depth, then by band of empty squares: 14-23, 24-33, 34-43, 44-53 and 54 on (which took
// the fit of 44-53: few positions that early came out of the openings). Fitted by
// `bench/cut_fit pattern/patterns.kpw 80 13 10 1` with the committed weights: 3120 positions
// of 80 self-play games at depth 4 from 6 to 10 random moves, searched exactly to depths 1 to
// 10; deeper nodes take the fit of 10 from 6.
constexpr int CUT_FIT_DEPTHS = 11;
constexpr cut_fit CUT_FITS[CUT_FIT_DEPTHS][CUT_BANDS] = {
    {},
    {},
    {},
    {{0.982f, -0.78f, 4.18f},
     {0.983f, -1.08f, 4.10f},
     {0.952f, -0.77f, 4.41f},
     {0.926f, -0.70f, 4.01f},
     {0.926f, -0.70f, 4.01f}},  // 3 from 1
    {{0.998f, -0.64f, 3.74f},
     {1.008f, -0.81f, 3.38f},
     {0.979f, -1.50f, 3.66f},
     {0.972f, -1.08f, 3.41f},
     {0.972f, -1.08f, 3.41f}},  // 4 from 2
    {{1.011f, 0.70f, 3.43f},
     {1.008f, 0.62f, 3.16f},
     {1.002f, 1.27f, 2.92f},
     {0.975f, 0.96f, 3.16f},
     {0.975f, 0.96f, 3.16f}},  // 5 from 3
    {{1.007f, 0.04f, 3.31f},
     {1.006f, 0.21f, 2.77f},
     {1.004f, -0.13f, 2.66f},
     {0.977f, 0.05f, 2.71f},
     {0.977f, 0.05f, 2.71f}},  // 6 from 4
    {{1.017f, 1.10f, 4.37f},
     {1.018f, 0.88f, 3.58f},
     {1.007f, 1.46f, 3.67f},
     {0.974f, 1.04f, 3.60f},
     {0.974f, 1.04f, 3.60f}},  // 7 from 3
    {{1.017f, 0.09f, 4.12f},
     {1.009f, 0.22f, 3.18f},
     {1.011f, 0.08f, 3.23f},
     {0.971f, 0.13f, 3.09f},
     {0.971f, 0.13f, 3.09f}},  // 8 from 4
    {{1.018f, 0.51f, 3.76f},
     {1.000f, 0.38f, 2.87f},
     {1.013f, 0.14f, 2.96f},
     {0.985f, 0.31f, 2.72f},
     {0.985f, 0.31f, 2.72f}},  // 9 from 5
    {{1.025f, 0.13f, 3.44f},
     {1.001f, 0.10f, 2.61f},
     {1.005f, 0.41f, 2.69f},
     {0.989f, -0.03f, 2.58f},
     {0.989f, -0.03f, 2.58f}},  // 10 from 6
};
// The cut's margin in sigmas.
constexpr float CUT_SPREADS = 1.0f;

// One thread's search.
struct search_state {
    pattern::evaluator::folded eval;
    table* tt = nullptr;        // null: no table
    const int* stop = nullptr;  // set by another thread: the search ends
    int64_t deadline_ns = 0;    // on the monotonic clock (monotonic_ns)
    bool timed = false;
    // The selective cut (search_core.cpp) far from the leaves; without it every value is the
    // plain negamax value at its depth.
    bool selective = false;
    uint64_t nodes = 0;
    uint64_t published = 0;  // `nodes` now and then, for another thread to read (__atomic)
    bool halted = false;
    // A move of an unfinished iteration at the root that beat its first move, or -1.
    int better = -1;
    // By square: how much the move there has cut off this search, depth squared each time,
    // for the order of moves.
    int history[64] = {};
};

// One build of the search. Values are in the evaluation's units from the side to move's view.
struct core {
    const char* name;
    // Principal-variation search of (player, opponent) to `depth` plies, fail-soft.
    int (*pvs)(search_state& s, uint64_t player, uint64_t opponent, int depth, int alpha, int beta);
    // One iteration at the root over `moves` in their order: the value, or 0 with `halted`.
    // Each move's value goes into `values` (a bound for all but the best); the best move is
    // moved to the front, the others keeping their order.
    int (*root)(search_state& s, uint64_t player, uint64_t opponent, int depth, int alpha, int beta,
                int* moves, int* values, int count);
};

extern const core CORE_generic;
extern const core CORE_avx2;
extern const core CORE_avx512;

// The monotonic clock in nanoseconds, the one the deadlines are read on.
int64_t monotonic_ns();

}  // namespace strong
