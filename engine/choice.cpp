#include "choice.h"

#include <chrono>
#include <cstdlib>

#include "board.h"
#include "random.h"
#include "search.h"

namespace {

search_plan midgame_plan(int32_t level) { return {MODE_MIDGAME, 7 - level, -32767, 32767}; }

}  // namespace

search_plan plan_for(int32_t level, int32_t empties) {
    if (empties > 56) return {0, 0, 0, 0};
    if (empties <= 17 - level) return {MODE_EXACT, empties, -127, 127};
    if (empties <= 19 - level) return {MODE_WLD, empties, -2, 2};
    return midgame_plan(level);
}

move_choice choose_move(rev_board& game, int32_t level) {
    move_stack[0].square = -1;
    search_plan plan = plan_for(level, 64 - game.discs);
    move_choice c{-1, plan.mode, plan.depth, 0, 0, 0};
    uint64_t before = search_nodes;
    auto start = std::chrono::steady_clock::now();
    if (plan.mode == 0) {
        game.random_move();
    } else {
        search_mode = plan.mode;
        c.value = game.search(plan.depth, plan.alpha, plan.beta);
        // Only a finished game leaves the marker, and the heuristic search then finds the same.
        if (move_stack[0].square == -1) {
            search_plan midgame = midgame_plan(level);
            search_mode = c.mode = midgame.mode;
            c.depth = midgame.depth;
            c.value = game.search(midgame.depth, midgame.alpha, midgame.beta);
        }
    }
    c.square = move_stack[0].square;
    c.nodes = search_nodes - before;
    c.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return c;
}

void rev_board::computer_turn() {
    if (dark_level != 0 && side == DARK) computer_move(dark_level);
    if (light_level != 0 && side == LIGHT) computer_move(light_level);
}

void rev_board::computer_move(int32_t level) {
    move_choice c = choose_move(*this, level);
    if (on_choice) on_choice(c);
    int32_t s = c.square;
    if (s != 0 && s != -1) play(column_of(s), row_of(s));
}

void rev_board::random_move() {
    int32_t moves[64];
    int32_t count = list_moves(*this, moves);
    move_stack[0].square = count > 0 ? moves[next_random() % count] : 0;
}
