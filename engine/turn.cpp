#include "board.h"

void rev_board::next_turn() {
    if (running == 0) return;
    if (count_moves() > 0) return;
    side = opponent(side);
    if (count_moves() > 0) {
        if (side == DARK) on_message("Light must pass, Dark's move");
        if (side == LIGHT) on_message("Dark must pass, Light's move");
        return;
    }
    if (light_count > dark_count)
        on_message("Light player wins!");
    else if (light_count < dark_count)
        on_message("Dark player wins!");
    else
        on_message("The game was a draw.");
    side = 0;
    running = 0;
    show_final_position();
}

void rev_board::show_final_position() {
    // Dark fills the reading order from a1, Light ends it at h8, the empty squares between.
    for (int32_t k = 0; k < 64; k++)
        cells[reading_cell(k)] = k < dark_count ? DARK : k < 64 - light_count ? EMPTY : LIGHT;
    on_animate();
}
