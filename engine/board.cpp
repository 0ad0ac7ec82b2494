/*
 * Keeps the Reversi position and changes it by making and undoing moves on a 10 by 10 array, whose
 * BORDER frame stops walks at the edge. A game move enters through play, which checks it;
 * make_move then flips discs, pushes a record on flip_stack and changes side. undo_move pops that
 * record, so moves are undone newest first. The arrays are process-wide while side and the counts
 * are in rev_board, so the two must stay in step.
 */
#include "board.h"

#include <ctime>

#include "random.h"
#include "search.h"

void rev_board::new_game() {
    seed_random(seed_fixed ? fixed_seed : static_cast<unsigned>(time(nullptr)));
    for (int32_t i = 0; i < 100; i++) board[i] = on_frame(i) ? BORDER : EMPTY;
    board[44] = LIGHT;
    board[45] = DARK;
    board[54] = DARK;
    board[55] = LIGHT;
    flip_top = 0;
    move_top = 0;
    running = 1;
    // square_order is not reset: moves swap only entries from discs on, so its first four stay put
    // and the rest count as empty again.
    discs = 4;
    dark_count = 2;
    light_count = 2;
    side = DARK;
    computer_turn();
    sync_cells();
}

int32_t rev_board::captures_in_direction(int32_t index, int32_t step, int32_t s) const {
    int32_t o = opponent(s);
    if (board[index + step] != o) return 0;
    // The neighbour is an opponent's disc, so it is not on the frame and this index is still
    // inside the array.
    int32_t e = index + 2 * step;
    while (board[e] == o) e += step;
    return board[e] == s ? 1 : 0;
}

// Does not test that the square is empty: callers do, or take it from square_order's unoccupied
// part.
int32_t rev_board::is_legal_square(int32_t index, int32_t s) const {
    for (int32_t step : directions)
        if (captures_in_direction(index, step, s)) return 1;
    return 0;
}

int32_t rev_board::is_legal_move(int32_t x, int32_t y, int32_t s) const {
    int32_t index = square_index(x, y);
    if (board[index] != EMPTY) return 0;
    return is_legal_square(index, s);
}

void rev_board::play(int32_t x, int32_t y) {
    int32_t index = square_index(x, y);
    if (board[index] != EMPTY) return;
    for (int32_t step : directions) {
        if (captures_in_direction(index, step, side)) {
            // One capturing direction is enough, as make_move flips along all of them. It also
            // changes side, so the loop must not go on.
            make_move(index);
            sync_cells();
            if (on_status) on_status();
            if (on_animate) on_animate();
            return;
        }
    }
}

void rev_board::flip_direction(int32_t index, int32_t step) {
    int32_t s = side, o = opponent(s);
    if (board[index + step] != o) return;
    int32_t e = index + 2 * step;
    while (board[e] == o) e += step;
    if (board[e] != s) return;
    for (int32_t q = e - step; q != index; q -= step) {
        flip_stack[flip_top++] = q;
        board[q] = s;
    }
}

// A move's record on flip_stack is [flipped squares..., n, mover]: undo_move reads it from the
// top, so the mover and the count come last. The played square needs no entry: make_move puts
// it at the end of square_order's occupied part, where undo_move finds it.
void rev_board::make_move(int32_t index) {
    int32_t base = flip_top;
    for (int32_t step : directions) flip_direction(index, step);
    // Dark's opening move at 34 flips only 44: n is 1, the record is 44, 1, DARK, and dark and
    // light go from 2 and 2 to 4 and 1.
    int32_t n = flip_top - base;
    flip_stack[flip_top] = n;
    flip_stack[flip_top + 1] = side;
    flip_top += 2;
    board[index] = side;
    if (side == LIGHT) {
        dark_count -= n;
        light_count += n + 1;
    } else {
        light_count -= n;
        dark_count += n + 1;
    }
    // Swap the played square with the first empty entry, so the occupied part stays a prefix
    // in the order of play.
    int32_t p = discs;
    int32_t e = square_order[p];
    square_order[p] = index;
    discs = p + 1;
    if (e != index) {
        // This scan has no bound, so index must be an empty square, found from discs on.
        int32_t q = p + 1;
        while (square_order[q] != index) q++;
        square_order[q] = e;
    }
    side = opponent(side);
}

// The swap in square_order is not reversed: the undone square becomes the first empty entry, so
// later move lists may come in another order.
void rev_board::undo_move() {
    int32_t t = flip_top;
    int32_t mover = flip_stack[t - 1];
    int32_t n = flip_stack[t - 2];
    side = mover;
    if (mover == LIGHT) {
        dark_count += n;
        light_count -= n + 1;
    } else {
        light_count += n;
        dark_count -= n + 1;
    }
    discs -= 1;
    board[square_order[discs]] = EMPTY;
    int32_t o = opponent(mover);
    for (int32_t k = t - 3; k >= t - 2 - n; k--) board[flip_stack[k]] = o;
    flip_top = t - 2 - n;
}

int32_t rev_board::count_moves() const {
    if (discs > 63) return 0;
    int32_t count = 0;
    for (int32_t p = discs; p < 64; p++) count += is_legal_square(square_order[p], side);
    return count;
}

int32_t list_moves(const rev_board& g, int32_t moves[64]) {
    int32_t n = 0;
    for (int32_t p = g.discs; p < 64; p++)
        if (g.is_legal_square(square_order[p], g.side)) moves[n++] = square_order[p];
    return n;
}

void rev_board::sync_cells() {
    for (int32_t x = 0; x < 8; x++)
        for (int32_t y = 0; y < 8; y++) cells[cell_index(x, y)] = board[square_index(x, y)];
}

std::string square_name(int32_t index) {
    return std::string(1, char('a' + column_of(index))) + char('1' + row_of(index));
}
