// The invariants of the engine state, for the soak, the tests and the fuzzer.
#include <algorithm>

#include "board.h"
#include "search.h"
#include "state.h"

// Returns a description of the first broken invariant, or an empty string when the requested
// checks pass. The order matters: later tests index the board through square_order, so that is
// proved a permutation first.
std::string engine_check(const rev_board& g, int checks) {
    int32_t sorted[64];
    std::copy(square_order, square_order + 64, sorted);
    std::sort(sorted, sorted + 64);
    for (int k = 0; k < 64; k++)
        if (sorted[k] != reading_square(k)) return "square_order is no permutation";
    // new_game puts discs on these squares and sets discs to 4 without touching square_order, so
    // they must already lead it.
    if (square_order[0] != 44 || square_order[1] != 45 || square_order[2] != 54 ||
        square_order[3] != 55)
        return "square_order does not begin with the centre";
    if (g.discs < 4 || g.discs > 64) return "discs out of range: " + std::to_string(g.discs);
    int dark = 0, light = 0;
    for (int p = 0; p < 64; p++) {
        int32_t v = board[square_order[p]];
        if ((p < g.discs) != (v != EMPTY))
            return "square_order position " + std::to_string(p) + " (" +
                   square_name(square_order[p]) + ") is on the wrong side of discs";
        dark += v == DARK;
        light += v == LIGHT;
    }
    if (dark != g.dark_count || light != g.light_count)
        return "counts " + std::to_string(g.dark_count) + "-" + std::to_string(g.light_count) +
               " but the board has " + std::to_string(dark) + "-" + std::to_string(light);
    for (int i = 0; i < 100; i++) {
        // Tests both ways: a frame square that lost its BORDER would let a ray run on, and a
        // BORDER inside would cut one short.
        if (on_frame(i) != (board[i] == BORDER))
            return "frame broken at index " + std::to_string(i);
    }
    if (move_top != 0) return "move_top is " + std::to_string(move_top) + " outside a search";
    if (flip_top < 0 || flip_top > FLIP_STACK_SIZE) return "flip_top out of bounds";
    if (move_stack_high >= MOVE_STACK_SIZE) return "move stack overran its bound";
    if (g.running && g.side != DARK && g.side != LIGHT) return "no side to move in a running game";
    // Optional because make_move alone leaves cells unchanged; play is what copies the board into
    // them.
    if (g.running && (checks & CHECK_CELLS))
        for (int x = 0; x < 8; x++)
            for (int y = 0; y < 8; y++)
                if (g.cells[cell_index(x, y)] != board[square_index(x, y)])
                    return "cells lag the board";

    if (!(checks & CHECK_HISTORY)) return "";

    // Take every recorded move back on a copy: the latest move's square still holds its
    // mover, and so do the discs it flipped.
    int32_t copy[100];
    std::copy(board, board + 100, copy);
    int32_t t = flip_top, d = g.discs;
    while (t > 0) {
        // Keeps the reads below inside the stack and the four starting discs from being taken off
        // as moves.
        if (t < 2 || d <= 4) return "flip stack holds more records than moves";
        int32_t mover = flip_stack[t - 1], n = flip_stack[t - 2];
        // A legal move flips at least one disc, and n may not exceed the entries below the count,
        // or the loop would read below entry 0.
        if ((mover != DARK && mover != LIGHT) || n < 1 || n > t - 2)
            return "damaged record at flip stack entry " + std::to_string(t - 1);
        int32_t played = square_order[--d];
        if (copy[played] != mover) return "move " + square_name(played) + " lost its disc";
        copy[played] = EMPTY;
        for (int32_t k = t - 3; k >= t - 2 - n; k--) {
            if (copy[flip_stack[k]] != mover) return "a flipped disc changed colour unrecorded";
            copy[flip_stack[k]] = opponent(mover);
        }
        // After d3 alone the record is [44, 1, 1]: t goes from 3 to 0 and d from 5 to 4, with 44
        // Light again.
        t -= n + 2;
    }
    // Discs beyond the first four without a record mean a move was made unrecorded or its record
    // was lost.
    if (d != 4) return "fewer records than moves";
    // This range leaves out the top and bottom frame rows; the side columns within it are skipped
    // as BORDER.
    for (int32_t i = 11; i <= 88; i++) {
        if (copy[i] == BORDER) continue;
        int32_t start = i == 44 || i == 55 ? LIGHT : i == 45 || i == 54 ? DARK : EMPTY;
        if (copy[i] != start) return "the records do not lead back to the start position";
    }
    return "";
}
