// The training's own player: a fixed-depth alpha-beta search over the pattern evaluation, on
// bitboards, with nothing of the engine's state, so that a game depends on its seed, its
// number and the weights alone.
#pragma once
#include <cstdint>

#include "pattern_eval.h"

// The discs that `own` playing `square` turns over; 0 when the move is not legal.
uint64_t flips(uint64_t own, uint64_t other, int square);

// The disc difference of a finished game for `own`, the empty squares going to the winner.
int final_score(uint64_t own, uint64_t other);

class pattern_player {
public:
    pattern_player(const pattern::evaluator& e, int depth) : eval_(e), depth_(depth) {}
    // The move for `own` to play (a bit number), -1 when it has none. Of equally valued
    // moves the lowest square wins, so the choice is the same however the moves are ordered.
    int choose(uint64_t own, uint64_t other);
    // The searched value for `own` in SCALE units; a line that ends the game within the
    // depth counts its exact score.
    int32_t value(uint64_t own, uint64_t other);
    uint64_t nodes = 0;

private:
    int32_t search(uint64_t own, uint64_t other, int depth, int32_t alpha, int32_t beta,
                   bool passed);
    int32_t root(uint64_t own, uint64_t other, int& best);
    const pattern::evaluator& eval_;
    int depth_;
};
