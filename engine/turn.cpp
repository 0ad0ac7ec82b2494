/*
 * Settles whose turn it is between moves and closes a finished game: next_turn acts on the verdict
 * of pass_or_end, which may switch side, and at the end announces the result before it clears side
 * and running.
 */
#include "board.h"

int32_t rev_board::pass_or_end() {
    if (count_moves() > 0) return TURN_MOVES;
    side = opponent(side);
    return count_moves() > 0 ? TURN_PASSES : TURN_ENDS;
}

void rev_board::next_turn() {
    if (running == 0) return;
    int32_t turn = pass_or_end();
    if (turn == TURN_MOVES) return;
    if (turn == TURN_PASSES) {
        // pass_or_end has already switched side, so it names the player to move, not the one
        // passing.
        if (side == DARK) message("Light must pass, Dark's move");
        if (side == LIGHT) message("Dark must pass, Light's move");
        return;
    }
    if (light_count > dark_count)
        message("Light player wins!");
    else if (light_count < dark_count)
        message("Dark player wins!");
    else
        message("The game was a draw.");
    side = 0;
    running = 0;
    show_final_position();
}

// With 40 dark and 20 light discs, k from 0 to 39 gives dark, 40 to 43 empty and 44 to 63 light.
void rev_board::show_final_position() {
    // Dark fills the reading order from a1, Light ends it at h8, the empty squares between.
    for (int32_t k = 0; k < 64; k++)
        cells[reading_cell(k)] = k < dark_count ? DARK : k < 64 - light_count ? EMPTY : LIGHT;
    if (on_animate) on_animate();
}

void rev_board::message(const char* text) {
    if (on_message) on_message(text);
}
