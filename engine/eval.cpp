/*
 * Scores the position from the view of side, so the same board changes sign when side changes.
 * evaluate adds mobility, frontier and square weights for a game in progress, while final_score,
 * disc_difference and wld_sign use only the disc counts. The sums over discs rely on
 * square_order's occupied prefix.
 */
#include "eval.h"

#include "board.h"

// clang-format off
const int32_t square_weights[100] = {
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,  65,  -3,   6,   4,   4,   6,  -3,  65,   0,
    0,  -3, -29,   3,   1,   1,   3, -29,  -3,   0,
    0,   6,   3,   5,   3,   3,   5,   3,   6,   0,
    0,   4,   1,   3,   1,   1,   3,   1,   4,   0,
    0,   4,   1,   3,   1,   1,   3,   1,   4,   0,
    0,   6,   3,   5,   3,   3,   5,   3,   6,   0,
    0,  -3, -29,   3,   1,   1,   3, -29,  -3,   0,
    0,  65,  -3,   6,   4,   4,   6,  -3,  65,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
};
// clang-format on

int32_t rev_board::frontier_value(int32_t index) const {
    int32_t k = 0;
    for (int32_t step : directions) k += board[index + step] == EMPTY;
    // An enclosed disc earns 2, others lose 1 for each empty neighbour; a centre disc at the start
    // scores -5. Frame squares are BORDER and don't count as empty.
    return k == 0 ? 2 : -k;
}

int32_t rev_board::frontier_total() const {
    int32_t total = 0;
    for (int32_t p = 0; p < discs; p++) {
        int32_t s = square_order[p];
        int32_t v = frontier_value(s);
        total += board[s] == side ? v : -v;
    }
    return total;
}

int32_t rev_board::weighted_discs() const {
    int32_t total = 0;
    for (int32_t p = 0; p < discs; p++) {
        int32_t s = square_order[p];
        total += board[s] == side ? square_weights[s] : -square_weights[s];
    }
    return total;
}

int32_t rev_board::evaluate() {
    int32_t own_moves = count_moves();
    // count_moves works for side, so it is switched for the opponent's count and must be switched
    // back before the two totals, which also read it.
    side = opponent(side);
    int32_t opponent_moves = count_moves();
    side = opponent(side);
    return (own_moves - opponent_moves) + frontier_total() + weighted_discs();
}

int32_t rev_board::disc_difference() const {
    return side == DARK ? dark_count - light_count : light_count - dark_count;
}

int32_t rev_board::final_score() const {
    int32_t own = side == DARK ? dark_count : light_count;
    int32_t other = side == DARK ? light_count : dark_count;
    // A 40-24 win gives 116, the same loss -116.
    return final_score_of(own, other);
}

int32_t rev_board::wld_sign() const {
    int32_t d = disc_difference();
    return (d > 0) - (d < 0);
}
