/*
 * Counts move sequences by recursion on one record, undoing each move and turn change on the way
 * back.
 */
#include "perft.h"

#include "board.h"

uint64_t perft(rev_board& g, int depth) {
    if (depth == 0) return 1;
    int32_t moves[64];
    int32_t n = list_moves(g, moves);
    if (n == 0) {
        g.side = opponent(g.side);
        // If the other side cannot move either, the game is over with plies left, and the line
        // adds 0.
        uint64_t count = g.count_moves() > 0 ? perft(g, depth - 1) : 0;
        g.side = opponent(g.side);
        return count;
    }
    uint64_t count = 0;
    for (int32_t k = 0; k < n; k++) {
        g.make_move(moves[k]);
        count += perft(g, depth - 1);
        g.undo_move();
    }
    return count;
}
