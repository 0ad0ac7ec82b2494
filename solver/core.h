// What the solver's per-build search and its plain driver share. The search is compiled once
// for each instruction set (solve_core.cpp), so this header holds data and declarations only:
// an inline function here would get one copy for the whole program, perhaps a wide one.
#pragma once
#include <cstdint>

namespace solver {

// The transposition table: buckets of four entries of two words, the entry's data and that
// data xor-ed with the position's key, so a torn read by another thread reads as a miss.
// Data: the lower and upper bound (each + 128), the best move, the empty squares and the
// table's date, a byte each; entries of another date are stale.
struct table {
    uint64_t* words = nullptr;  // 8 a bucket
    uint64_t buckets = 0;       // a power of two
    uint8_t date = 0;
};

struct split_point;
class thread_pool;

// One thread's search: its counters and where it stands in the tree of split points.
struct worker {
    uint64_t nodes = 0;
    table* tt = nullptr;
    const int* stop = nullptr;     // the caller's stop flag, or a 0 of our own
    split_point* split = nullptr;  // the split point above the subtree being searched
    const int* idle = nullptr;     // the pool's count of idle threads
    thread_pool* pool = nullptr;
    bool empties_to_winner = true;
    // the ordering evaluation, or null
    int32_t (*eval)(const void* context, uint64_t own, uint64_t other) = nullptr;
    const void* eval_context = nullptr;
};

constexpr int MAX_MOVES = 32;

// A node whose remaining moves several threads search: everything past `next` is handed out
// by split_search under the pool's lock; the node's creator fills the first block.
struct split_point {
    uint64_t player, opponent;
    int alpha, empties;
    int count;  // moves in `moves`, in the order to search them
    int8_t moves[MAX_MOVES];
    split_point* parent;  // the split point above this node, or null
    int (*search_move)(worker& w, const split_point& sp, int k);  // the value of moves[k]
    // shared, under the pool's lock
    int next, best, best_move, active;
    int cutoff;  // set once a move has failed high, read by every thread without the lock
};

// Searches the moves of `sp` from `next` on with whatever threads are idle and the caller's
// own; returns when all have finished, `best` and `best_move` then hold the outcome.
void split_search(worker& w, split_point& sp);

// One build of the search.
struct core {
    const char* name;
    // The value of (player, opponent) with `empties` empty squares, a null-window search
    // around alpha (fail-soft); the best move into `move` when it fails high (PASS when the
    // side to move must pass, NO_MOVE when the game is over).
    int (*root)(worker& w, uint64_t player, uint64_t opponent, int alpha, int& move);
};

extern const core CORE_generic;
extern const core CORE_avx2;
extern const core CORE_avx512;

}  // namespace solver
