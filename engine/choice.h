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

// Level L searches 7 - L plies in the middle game; level_for_depth is the level whose search
// is nearest to `depth` plies.
int32_t midgame_depth(int32_t level);
int32_t level_for_depth(int32_t depth);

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
// computer_move's second half: the choice told to on_choice, and its move played if it has one.
void play_choice(rev_board& game, const move_choice& c);

// Tools watch the computer's choices through this; the game leaves it empty.
extern void (*on_choice)(const move_choice&);
