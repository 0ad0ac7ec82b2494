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
