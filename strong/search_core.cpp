// The strong player's midgame search, compiled once for each instruction set (SEARCH_BUILD
// names it, as for the solver's): principal variation over the table, the pattern evaluation
// at the leaves in the build's own instructions. Everything but the entry point has internal
// linkage, so no copy of a wide build's code can serve another build.
#include "bitboard.h"
#include "core.h"
#include "folded_eval.h"
#include "position_key.h"

#define STRONG_CONCAT2(a, b) a##b
#define STRONG_CONCAT(a, b) STRONG_CONCAT2(a, b)

namespace strong {
namespace SEARCH_BUILD {
namespace {

constexpr uint64_t bit(int x) { return uint64_t(1) << x; }
constexpr uint64_t CORNERS = 0x8100000000000081ULL;
constexpr int NO_SQUARE = 255;  // no move in a table entry
// Evaluations stay below any finished game's value of a disc or more.
constexpr int MOST_EVAL = 63 * SCALE;

// The shallow depth and the band of the cut's fit (core.h), as tables: the functions that
// give them are shared with plain code, so they are only ever evaluated here while compiling.
struct cut_tables {
    int8_t shallow[64] = {};
    int8_t band[65] = {};
    constexpr cut_tables() {
        for (int d = CUT_MIN_DEPTH; d < 64; d++)
            shallow[d] = static_cast<int8_t>(cut_shallow_depth(d));
        for (int e = 0; e <= 64; e++) band[e] = static_cast<int8_t>(cut_band(e));
    }
};
constexpr cut_tables CUT_TABLES{};

inline int lesser(int a, int b) { return a < b ? a : b; }
inline int greater(int a, int b) { return a > b ? a : b; }

int weighted(uint64_t x) { return bb::popcount(x) + bb::popcount(x & CORNERS); }

int final_value(uint64_t p, uint64_t o) {
    int pc = bb::popcount(p), oc = bb::popcount(o), d = pc - oc, e = 64 - pc - oc;
    if (d > 0) d += e;
    if (d < 0) d -= e;
    return d * SCALE;
}

int evaluate(const search_state& s, uint64_t p, uint64_t o) {
    return pattern::evaluate_folded(s.eval, p, o);
}

struct entry {
    int lower, upper, move, depth;
    bool selective;  // the bounds of a search with the cut, which a search without it ignores
};

constexpr uint64_t SELECTIVE = uint64_t(1) << 56;

uint64_t* bucket(const table& t, uint64_t key) { return t.words + (key & (t.buckets - 1)) * 8; }

bool probe(const table& t, uint64_t key, entry& e) {
    const uint64_t* b = bucket(t, key);
    for (int i = 0; i < 8; i += 2) {
        uint64_t d = __atomic_load_n(b + i + 1, __ATOMIC_RELAXED);
        uint64_t c = __atomic_load_n(b + i, __ATOMIC_RELAXED);
        if ((c ^ d) == key && d) {
            e.lower = int(d & 0xffff) - 32768;
            e.upper = int(d >> 16 & 0xffff) - 32768;
            e.move = int(d >> 32 & 0xff);
            e.depth = int(d >> 40 & 0xff);
            e.selective = d & SELECTIVE;
            return true;
        }
    }
    return false;
}

// Bounds for the same depth and kind of search narrow those held; others take the entry's
// place. A new position takes the place of an entry of an earlier search, else of the
// shallowest.
void store(table& t, uint64_t key, int depth, int lower, int upper, int move, bool selective) {
    uint64_t* b = bucket(t, key);
    int victim = 0, cheapest = 1 << 30;
    for (int i = 0; i < 4; i++) {
        uint64_t d = __atomic_load_n(b + 2 * i + 1, __ATOMIC_RELAXED);
        uint64_t c = __atomic_load_n(b + 2 * i, __ATOMIC_RELAXED);
        if ((c ^ d) == key && d) {
            if (int(d >> 40 & 0xff) == depth && bool(d & SELECTIVE) == selective) {
                lower = greater(lower, int(d & 0xffff) - 32768);
                upper = lesser(upper, int(d >> 16 & 0xffff) - 32768);
                if (move == NO_SQUARE) move = int(d >> 32 & 0xff);
            }
            victim = i;
            break;
        }
        int cost = uint8_t(d >> 48) == t.date ? int(d >> 40 & 0xff) : -1;
        if (cost < cheapest) cheapest = cost, victim = i;
    }
    uint64_t d = uint64_t(lower + 32768) | uint64_t(upper + 32768) << 16 | uint64_t(move) << 32 |
                 uint64_t(depth) << 40 | uint64_t(t.date) << 48 | (selective ? SELECTIVE : 0);
    __atomic_store_n(b + 2 * victim + 1, d, __ATOMIC_RELAXED);
    __atomic_store_n(b + 2 * victim, d ^ key, __ATOMIC_RELAXED);
}

bool out_of_time(search_state& s) {
    if (s.halted) return true;
    if ((s.nodes & 1023) == 0) {
        __atomic_store_n(&s.published, s.nodes, __ATOMIC_RELAXED);
        if (__atomic_load_n(s.stop, __ATOMIC_RELAXED) ||
            (s.timed && monotonic_ns() >= s.deadline_ns))
            s.halted = true;
    }
    return s.halted;
}

int leaf(const search_state& s, uint64_t p, uint64_t o) {
    return greater(-MOST_EVAL, lesser(MOST_EVAL, evaluate(s, p, o)));
}

struct listed {
    int key, square;
    uint64_t flipped;
};

// Fills `list` with the moves in `moves`, the table's move first, the rest by a shallow look:
// the evaluation after the move far from the leaves, the replies it leaves near them; and by
// the cutoffs each square made (about 5 % fewer nodes to depths 10 and 12).
int order(const search_state& s, uint64_t p, uint64_t o, uint64_t moves, int depth, int table_move,
          listed* list) {
    int count = 0;
    for (uint64_t m = moves; m; m &= m - 1) {
        int x = __builtin_ctzll(m);
        uint64_t f = bb::flips(p, o, x);
        uint64_t np = o & ~f, no = p | f | bit(x);
        int key;
        if (x == table_move)
            key = 1 << 30;
        else if (depth >= 3)
            key = -evaluate(s, np, no) - SCALE / 2 * weighted(bb::mobility(np, no)) +
                  s.history[x] / 2;
        else
            key = -weighted(bb::mobility(np, no)) * 64 + (bit(x) & CORNERS ? 32 : 0) +
                  s.history[x] / 8;
        list[count++] = {key, x, f};
    }
    return count;
}

int pvs(search_state& s, uint64_t p, uint64_t o, int depth, int alpha, int beta);

// The selective cut at a null-window node (beta - 1, beta): true with the bound in `v` when a
// shallow search says the deep one would fail high or low.
bool cut(search_state& s, uint64_t p, uint64_t o, int depth, int empties, int beta, int& v) {
    const cut_fit& f =
        CUT_FITS[depth < CUT_FIT_DEPTHS ? depth : CUT_FIT_DEPTHS - 1][CUT_TABLES.band[empties]];
    if (f.sigma <= 0) return false;
    const int shallow = CUT_TABLES.shallow[depth];
    const float margin = CUT_SPREADS * f.sigma * SCALE, b = f.b * SCALE;
    // The shallow value from which the deep one lies past beta, and the one from which it
    // lies below beta - 1, at the margin's odds.
    const float high = (beta + margin - b) / f.a, low = (beta - 1 - margin - b) / f.a;
    if (high < MOST_EVAL) {
        const int bound = int(high) + (float(int(high)) < high);
        const int w = pvs(s, p, o, shallow, bound - 1, bound);
        if (s.halted) return v = 0, true;
        if (w >= bound) return v = beta, true;
    }
    if (low > -MOST_EVAL) {
        const int bound = int(low) - (float(int(low)) > low);
        const int w = pvs(s, p, o, shallow, bound, bound + 1);
        if (s.halted) return v = 0, true;
        if (w <= bound) return v = beta - 1, true;
    }
    return false;
}

// A child's value from its parent's view: the first with the window, the others by a null
// window, searched again with the window when they fail high inside it.
int child(search_state& s, uint64_t np, uint64_t no, int depth, int alpha, int beta, bool first) {
    if (first) return -pvs(s, np, no, depth - 1, -beta, -alpha);
    int v = -pvs(s, np, no, depth - 1, -alpha - 1, -alpha);
    if (v > alpha && v < beta && !s.halted) v = -pvs(s, np, no, depth - 1, -beta, -alpha);
    return v;
}

// Principal-variation search: the first move with the window, the others by a null window,
// searched again with the window when they fail high inside it. Fail-soft.
int pvs(search_state& s, uint64_t p, uint64_t o, int depth, int alpha, int beta) {
    s.nodes++;
    if (out_of_time(s)) return 0;
    uint64_t moves = bb::mobility(p, o);
    if (!moves) {
        if (!bb::mobility(o, p)) return final_value(p, o);
        return -pvs(s, o, p, depth, -beta, -alpha);
    }
    const int empties = 64 - bb::popcount(p | o);
    if (depth == 0) return empties == 0 ? final_value(p, o) : leaf(s, p, o);
    // A search as deep as the empty squares or deeper ends every line: one value.
    const int need = lesser(depth, empties);
    const uint64_t key = solver::position_key(p, o);
    int table_move = NO_SQUARE;
    if (s.tt) {
        entry e;
        if (probe(*s.tt, key, e)) {
            table_move = e.move;
            if (e.depth == need && (s.selective || !e.selective)) {
                if (e.lower >= beta) return e.lower;
                if (e.upper <= alpha) return e.upper;
                if (e.lower == e.upper) return e.lower;
            }
        }
    }
    if (s.selective && depth >= CUT_MIN_DEPTH && depth < empties && beta == alpha + 1) {
        int v;
        if (cut(s, p, o, depth, empties, beta, v)) return v;
    }
    listed list[32];
    int count = order(s, p, o, moves, depth, table_move, list);
    const int alpha_in = alpha;
    int best = -INFINITE, best_move = NO_SQUARE;
    for (int k = 0; k < count; k++) {
        int top = k;
        for (int j = k + 1; j < count; j++)
            if (list[j].key > list[top].key) top = j;
        const listed e = list[top];
        list[top] = list[k];
        list[k] = e;
        int v = child(s, o & ~e.flipped, p | e.flipped | bit(e.square), depth, alpha, beta, k == 0);
        if (s.halted) return 0;
        if (v > best) {
            best = v;
            best_move = e.square;
            if (v > alpha) alpha = v;
            if (v >= beta) {
                s.history[e.square] += depth * depth;
                break;
            }
        }
    }
    if (s.tt)
        store(*s.tt, key, need, best > alpha_in ? best : -INFINITE, best < beta ? best : INFINITE,
              best_move, s.selective);
    return best;
}

int root(search_state& s, uint64_t p, uint64_t o, int depth, int alpha, int beta, int* moves,
         int* values, int count) {
    s.nodes++;
    int best = -INFINITE, best_k = 0;
    const int alpha_in = alpha;
    s.better = -1;
    for (int k = 0; k < count; k++) {
        int x = moves[k];
        uint64_t f = bb::flips(p, o, x);
        int v = child(s, o & ~f, p | f | bit(x), depth, alpha, beta, k == 0);
        if (s.halted) return 0;
        values[k] = v;
        if (k > 0 && v > best) s.better = x;
        if (v > best) {
            best = v;
            best_k = k;
            if (v > alpha) alpha = v;
            if (v >= beta) break;
        }
    }
    // The best to the front, the others keeping their order.
    const int best_move = moves[best_k], best_value = values[best_k];
    for (int k = best_k; k > 0; k--) {
        moves[k] = moves[k - 1];
        values[k] = values[k - 1];
    }
    moves[0] = best_move;
    values[0] = best_value;
    if (s.tt) {
        int empties = 64 - bb::popcount(p | o);
        store(*s.tt, solver::position_key(p, o), lesser(depth, empties),
              best > alpha_in ? best : -INFINITE, best < beta ? best : INFINITE, moves[0],
              s.selective);
    }
    return best;
}

}  // namespace
}  // namespace SEARCH_BUILD

#define STRONG_NAME2(b) #b
#define STRONG_NAME(b) STRONG_NAME2(b)
extern const core STRONG_CONCAT(CORE_, SEARCH_BUILD) = {STRONG_NAME(SEARCH_BUILD),
                                                        SEARCH_BUILD::pvs, SEARCH_BUILD::root};

}  // namespace strong
