#include "player.h"

#include <algorithm>

#include "bitboard.h"

namespace {

constexpr int32_t INF = 1 << 28;

struct child {
    int square;
    int32_t key;
    uint64_t own, other;  // the position after the move, the opponent to move
};

}  // namespace

uint64_t flips(uint64_t own, uint64_t other, int square) {
    // the primitive of the searches, which expects an empty square
    if ((own | other) >> square & 1) return 0;
    return bb::flips(own, other, square);
}

int final_score(uint64_t own, uint64_t other) {
    const int d = __builtin_popcountll(own) - __builtin_popcountll(other);
    const int empty = 64 - __builtin_popcountll(own | other);
    return d > 0 ? d + empty : d < 0 ? d - empty : 0;
}

int32_t pattern_player::search(uint64_t own, uint64_t other, int depth, int32_t alpha, int32_t beta,
                               bool passed) {
    nodes++;
    uint64_t moves = pattern::legal_moves(own, other);
    if (moves == 0) {
        if (passed || pattern::legal_moves(other, own) == 0)
            return final_score(own, other) * pattern::SCALE;
        return -search(other, own, depth, -beta, -alpha, true);
    }
    if (depth == 0) return eval_.evaluate(own, other);
    child list[32];
    int n = 0;
    for (; moves != 0; moves &= moves - 1) {
        const int sq = __builtin_ctzll(moves);
        const uint64_t f = flips(own, other, sq);
        list[n++] = {sq, 0, other & ~f, own | f | 1ULL << sq};
    }
    // Deeper nodes try first the moves that leave the opponent worst off at a glance.
    if (depth >= 3) {
        for (int k = 0; k < n; k++) list[k].key = eval_.evaluate(list[k].own, list[k].other);
        std::sort(list, list + n, [](const child& a, const child& b) {
            return a.key != b.key ? a.key < b.key : a.square < b.square;
        });
    }
    int32_t best = -INF;
    for (int k = 0; k < n; k++) {
        const int32_t v = -search(list[k].own, list[k].other, depth - 1, -beta, -alpha, false);
        if (v > best) {
            best = v;
            if (v > alpha) alpha = v;
            if (alpha >= beta) break;
        }
    }
    return best;
}

int32_t pattern_player::root(uint64_t own, uint64_t other, int& best) {
    best = -1;
    uint64_t moves = pattern::legal_moves(own, other);
    if (moves == 0) return search(own, other, depth_, -INF, INF, false);
    child list[32];
    int n = 0;
    for (; moves != 0; moves &= moves - 1) {
        const int sq = __builtin_ctzll(moves);
        const uint64_t f = flips(own, other, sq);
        list[n] = {sq, 0, other & ~f, own | f | 1ULL << sq};
        list[n].key = eval_.evaluate(list[n].own, list[n].other);
        n++;
    }
    std::sort(list, list + n, [](const child& a, const child& b) {
        return a.key != b.key ? a.key < b.key : a.square < b.square;
    });
    // A move must beat the best so far to replace it, or tie it from a lower square: each
    // move after the first is searched with a window that tells which.
    int32_t value = -INF;
    for (int k = 0; k < n; k++) {
        const bool lower = best < 0 || list[k].square < best;
        const int32_t alpha = lower ? value - 1 : value;
        const int32_t v = -search(list[k].own, list[k].other, depth_ - 1, -INF, -alpha, false);
        if (v > value || (v == value && lower)) value = v, best = list[k].square;
    }
    return value;
}

int pattern_player::choose(uint64_t own, uint64_t other) {
    int best;
    root(own, other, best);
    return best;
}

int32_t pattern_player::value(uint64_t own, uint64_t other) {
    int best;
    return root(own, other, best);
}
