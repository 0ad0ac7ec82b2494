/*
 * Picks the computer's move from its level and the number of empty squares, then plays it.
 * choose_move gets a plan, runs a random pick or a root search, and reads the square either leaves
 * in move_stack[0]; play_choice passes that square to play.
 */
#include "choice.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "board.h"
#include "random.h"
#include "search.h"
#include "search_root.h"

namespace {

search_plan midgame_plan(int32_t level) {
    return {MODE_MIDGAME, midgame_depth(level), -32767, 32767};
}

}  // namespace

// A lower level looks further ahead: 6 plies at level 1, 4 at level 3.
int32_t midgame_depth(int32_t level) { return 7 - level; }

int32_t level_for_depth(int32_t depth) { return std::min(3, std::max(1, 7 - depth)); }

search_plan plan_for(int32_t level, int32_t empties) {
    if (empties > 56) return {0, 0, 0, 0};
    if (empties <= 17 - level) return {MODE_EXACT, empties, -127, 127};
    if (empties <= 19 - level) return {MODE_WLD, empties, -2, 2};
    return midgame_plan(level);
}

move_choice choose_move(rev_board& game, int32_t level) {
    search_plan plan = plan_for(level, 64 - game.discs);
    move_choice c{-1, plan.mode, plan.depth, 0, 0, 0};
    uint64_t before = search_nodes;
    auto start = std::chrono::steady_clock::now();
    if (plan.mode == 0) {
        game.random_move();
    } else {
        c.value = search_from_root(game, plan.mode, plan.depth, plan.alpha, plan.beta);
        // Only a finished game leaves the marker, and the heuristic search then finds the same.
        if (move_stack[0].square == -1) {
            search_plan midgame = midgame_plan(level);
            c.mode = midgame.mode;
            c.depth = midgame.depth;
            c.value =
                search_from_root(game, midgame.mode, midgame.depth, midgame.alpha, midgame.beta);
        }
    }
    c.square = move_stack[0].square;
    c.nodes = search_nodes - before;
    c.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return c;
}

// The second test reads side after Dark's move, so one call can play both sides.
void rev_board::computer_turn() {
    if (dark_level != 0 && side == DARK) computer_move(dark_level);
    if (light_level != 0 && side == LIGHT) computer_move(light_level);
}

void rev_board::computer_move(int32_t level) { play_choice(*this, choose_move(*this, level)); }

void play_choice(rev_board& game, const move_choice& c) {
    // Called before the move is played, so record_choice in the helpers can save the position the
    // search left.
    if (on_choice) on_choice(c);
    if (c.square != 0 && c.square != -1) game.play(column_of(c.square), row_of(c.square));
}

void rev_board::random_move() {
    int32_t moves[64];
    int32_t count = list_moves(*this, moves);
    // Without a legal move the result is 0, a pass, and the remainder by zero is avoided.
    move_stack[0].square = count > 0 ? moves[next_random() % count] : 0;
}
