// Move choice by level: which method a level uses, and what the last choice found.
#pragma once
#include <cstdint>

class rev_board;

struct search_plan {
    int32_t mode;  // 0 for the random opening, else a search mode
    int32_t depth;
    int32_t alpha;
    int32_t beta;
};

search_plan plan_for(int32_t level, int32_t empties);

struct move_choice {
    int32_t square;  // board index, 0 a pass, -1 none
    int32_t mode;    // as in search_plan
    int32_t depth;
    int32_t value;   // the root search's value, 0 for a random move
    uint64_t nodes;  // calls of search, the fallback search's included
    double ms;       // time the choice took
};

// computer_move without the play; leaves the choice in move_stack[0] as well.
move_choice choose_move(rev_board& game, int32_t level);

// Tools watch the computer's choices through this; the game leaves it empty.
extern void (*on_choice)(const move_choice&);
