/*
 * Runs a negamax alpha-beta search on the shared move_stack. Each call keeps its best move in the
 * slot at move_top and its candidates above that, and puts move_top back before it returns.
 */
#include "reference_search.h"

#include "board.h"
#include "search.h"

uint64_t reference_nodes = 0;

static int32_t leaf_score(rev_board& g, bool finished) {
    if (search_mode == MODE_MIDGAME) return finished ? g.final_score() : g.evaluate();
    return search_mode == MODE_EXACT ? g.disc_difference() : g.wld_sign();
}

int32_t reference_search(rev_board& g, int32_t depth, int32_t alpha, int32_t beta) {
    reference_nodes++;
    if (depth == 0) return leaf_score(g, false);
    int32_t t = move_top, n = t;
    if (g.discs <= 63) {
        for (int32_t p = g.discs; p <= 63; p++) {
            int32_t s = square_order[p];
            if (g.is_legal_square(s, g.side)) {
                n = n + 1;
                move_stack[n].square = s;
                g.make_move(s);
                // Moves are sorted by how many replies they leave the opponent.
                move_stack[n].score = g.count_moves();
                g.undo_move();
            }
        }
    }
    if (n == t) {
        g.side = opponent(g.side);
        if (g.count_moves() > 0) {
            // A pass keeps the same depth, so unlike in perft it uses up no ply. The reply search
            // works in the same slot t, which is why the 0 for a pass is written only afterwards.
            int32_t r = reference_search(g, depth, -beta, -alpha);
            g.side = opponent(g.side);
            move_stack[t].square = 0;
            return -r;
        }
        g.side = opponent(g.side);
        return leaf_score(g, true);
    }
    sort_moves(t + 1, n);
    // Deeper calls start above this list and cannot overwrite moves still to be tried.
    move_top = n + 1;
    int32_t best = alpha;
    for (int32_t k = t + 1; k <= n && best < beta; k++) {
        int32_t s = move_stack[k].square;
        g.make_move(s);
        int32_t v = -reference_search(g, depth - 1, -beta, -best);
        g.undo_move();
        if (v > best) {
            best = v;
            move_stack[t].square = s;
        }
    }
    move_top = t;
    // If no move beats alpha, alpha itself is returned and slot t's square is not set here.
    return best;
}
