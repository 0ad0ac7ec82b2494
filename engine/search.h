// Negamax alpha-beta search to a fixed depth; scores are from the side to move's view.
#pragma once
#include <cstdint>

enum : int32_t { MODE_MIDGAME = 56, MODE_EXACT = 17, MODE_WLD = 19 };

struct move_entry {
    int32_t square;  // best move in a node's slot (0 a pass, -1 none yet); a listed move else
    int32_t score;   // a listed move's key: the opponent's number of replies
};

// Bound: a node lists at most as many moves as there are empty squares, and a search uses
// one slot plus its list at every node on the path, then one more slot for the leaf's call.
// The deepest use is a 6-ply heuristic search at 56 empties: 6 + (56 + 55 + ... + 51) + 1 =
// 328; an endgame search of e <= 18 empties needs e + e(e + 1) / 2 + 1 <= 190.
constexpr int MOVE_STACK_SIZE = 328;

// Defined in state.cpp with the other process-wide variables.
extern move_entry move_stack[MOVE_STACK_SIZE];
extern int32_t move_top;
extern int32_t search_mode;

// Nodes searched since the program started (or reset_engine_state), every call of the
// search and every node inside it; it is never cleared, so take differences.
extern uint64_t search_nodes;

// A search stops once search_nodes passes this: its general nodes then return at once, and
// its result means nothing. NO_NODE_LIMIT, the value at program start, never stops one.
constexpr uint64_t NO_NODE_LIMIT = UINT64_MAX;
extern uint64_t search_node_limit;

// Highest move_stack entry any search has written since the program started.
extern int32_t move_stack_high;

void sort_moves(int32_t lo, int32_t hi);
