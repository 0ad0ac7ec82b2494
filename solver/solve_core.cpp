// The solver's search, compiled once for each instruction set (SEARCH_BUILD names it, as for
// the levels' search): null-window nodes on two bitboards, fastest-first ordering and the
// transposition table far from the end, parity ordering near it, and the last empty square
// counted line by line. Everything but the entry point has internal linkage, so no copy of a
// wide build's code can serve another build.
#include "bitboard.h"
#include "core.h"
#include "position_key.h"

#define SOLVER_CONCAT2(a, b) a##b
#define SOLVER_CONCAT(a, b) SOLVER_CONCAT2(a, b)

namespace solver {
namespace SEARCH_BUILD {
namespace {

using bb::flips;
using bb::flips_and_replies;
using bb::last_flip_count;
using bb::mobility;
using bb::popcount;

constexpr int INF = 127;
constexpr int NONE = 255;  // no move in a table entry

// Below DEEP_MIN empty squares a node lists its empty squares and orders them by parity
// alone; from it on nodes order their moves by the replies they leave and keep table
// entries.
constexpr int DEEP_MIN = 8;
static_assert(DEEP_MIN <= 10, "the listed nodes go up to 9 empty squares");
// From here on moves are ordered by a rough search one to three plies deep, before the
// fastest-first key: far from the end that halves the nodes.
constexpr int SORT_MIN = 14, SORT_STEP = 4, SORT_MAX = 3;
// With an evaluation, its value a few plies on is added to the rough value: its search's depth
// by empty squares (from SORT_MIN on), and its weight, a disc of it a quarter of a weighted
// move in the rough value. On FFO #40-#52 that takes 28 % of the nodes off (3.55 of 4.96 G
// with the committed weights); the evaluation alone, without the rough value, costs nodes.
constexpr int eval_depth(int n) { return n < 16 ? 0 : n < 19 ? 1 : n < 22 ? 2 : 3; }
constexpr int EVAL_WEIGHT = 2048, EVAL_CLAMP = 64 * 128;
constexpr int EVAL_FINAL = 1024, EVAL_INF = 1 << 20;  // a game's end outweighs any evaluation
// Enhanced transposition cutoffs (every child looked up before any is searched) from here.
constexpr int ETC_MIN = 11;
// A node may hand the moves it has not searched yet to idle threads from here on.
constexpr int SPLIT_MIN = 15;
// Searches check whether they were cut off or stopped from here on.
constexpr int CHECK_MIN = 10;

constexpr uint64_t CORNERS = 0x8100000000000081ULL;
constexpr uint64_t bit(int x) { return uint64_t(1) << x; }

// The squares next to each square.
struct neighbour_table {
    uint64_t of[64] = {};
    constexpr neighbour_table() {
        for (int b = 0; b < 64; b++)
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    int x = b % 8 + dx, y = b / 8 + dy;
                    if ((dx || dy) && x >= 0 && x < 8 && y >= 0 && y < 8) of[b] |= bit(y * 8 + x);
                }
    }
};
constexpr neighbour_table NEIGHBOURS{};

// Each square's quadrant as one bit of four, for parity.
constexpr int quadrant(int b) { return 1 << ((b % 8 >= 4) + 2 * (b / 8 >= 4)); }
constexpr uint64_t QUADRANTS[4] = {0x000000000f0f0f0fULL, 0x00000000f0f0f0f0ULL,
                                   0x0f0f0f0f00000000ULL, 0xf0f0f0f000000000ULL};

// Squares in the order that near the end tends to be best first: corners, the squares two
// from a corner on the edges, the inner corners of the middle, the middle of the edges, ...,
// and last the squares next to a corner.
constexpr int8_t PRIORITY[64] = {0,  7,  56, 63,                  // corners
                                 2,  5,  16, 23, 40, 47, 58, 61,  // c1 f1 a3 h3 a6 h6 c8 f8
                                 18, 21, 42, 45,                  // c3 f3 c6 f6
                                 3,  4,  24, 31, 32, 39, 59, 60,  // d1 e1 a4 h4 a5 h5 d8 e8
                                 19, 20, 26, 29, 34, 37, 43, 44,  // d3 e3 c4 f4 c5 f5 d6 e6
                                 11, 12, 25, 30, 33, 38, 51, 52,  // d2 e2 b4 g4 b5 g5 d7 e7
                                 10, 13, 17, 22, 41, 46, 50, 53,  // c2 f2 b3 g3 b6 g6 c7 f7
                                 1,  6,  8,  15, 48, 55, 57, 62,  // b1 g1 a2 h2 a7 h7 b8 g8
                                 9,  14, 49, 54,                  // b2 g2 b7 g7
                                 27, 28, 35, 36};                 // the centre
// The same as masks of squares alike, each listed above from the lowest bit up, so walking a
// mask's bits keeps the order without a pass over all 64.
constexpr int PRIORITY_CLASSES = 10;
struct priority_classes {
    uint64_t mask[PRIORITY_CLASSES] = {};
    constexpr priority_classes() {
        const int sizes[PRIORITY_CLASSES] = {4, 8, 4, 8, 8, 8, 8, 8, 4, 4};
        for (int c = 0, i = 0; c < PRIORITY_CLASSES; i += sizes[c++])
            for (int j = 0; j < sizes[c]; j++) mask[c] |= uint64_t(1) << PRIORITY[i + j];
    }
};
constexpr priority_classes PRIORITY_CLASS{};

inline int final_score(const worker& w, uint64_t p, uint64_t o) {
    int pc = popcount(p), oc = popcount(o), d = pc - oc;
    if (!w.empties_to_winner || d == 0) return d;
    int e = 64 - pc - oc;
    return d > 0 ? d + e : d - e;
}

inline bool stopped(const worker& w) {
    if (__atomic_load_n(w.stop, __ATOMIC_RELAXED)) return true;
    for (const split_point* sp = w.split; sp; sp = sp->parent)
        if (__atomic_load_n(&sp->cutoff, __ATOMIC_RELAXED)) return true;
    return false;
}

// The transposition table.
inline uint64_t key_of(uint64_t p, uint64_t o) { return position_key(p, o); }

struct bounds {
    int lower, upper, move;
};

inline uint64_t* bucket(const table& t, uint64_t key) {
    return t.words + (key & (t.buckets - 1)) * 8;
}

inline bool probe(const table& t, uint64_t key, bounds& b) {
    const uint64_t* e = bucket(t, key);
    for (int i = 0; i < 8; i += 2) {
        uint64_t d = __atomic_load_n(e + i + 1, __ATOMIC_RELAXED);
        uint64_t c = __atomic_load_n(e + i, __ATOMIC_RELAXED);
        if ((c ^ d) == key && uint8_t(d >> 32) == t.date) {
            b.lower = int(d & 0xff) - 128;
            b.upper = int(d >> 8 & 0xff) - 128;
            b.move = int(d >> 16 & 0xff);
            return true;
        }
    }
    return false;
}

// Bounds met again for the same position narrow those it holds; a new position takes the
// place of a stale entry, else of the one nearest the end.
inline void store(const table& t, uint64_t key, int empties, int lower, int upper, int move) {
    uint64_t* e = bucket(t, key);
    int victim = 0, cheapest = 1 << 30;
    for (int i = 0; i < 4; i++) {
        uint64_t d = __atomic_load_n(e + 2 * i + 1, __ATOMIC_RELAXED);
        uint64_t c = __atomic_load_n(e + 2 * i, __ATOMIC_RELAXED);
        bool current = uint8_t(d >> 32) == t.date;
        if ((c ^ d) == key && current) {
            int old_lower = int(d & 0xff) - 128, old_upper = int(d >> 8 & 0xff) - 128;
            if (old_lower > lower) lower = old_lower;
            if (old_upper < upper) upper = old_upper;
            if (move == NONE) move = int(d >> 16 & 0xff);
            victim = i;
            break;
        }
        int cost = current ? int(d >> 24 & 0xff) : -1;
        if (cost < cheapest) cheapest = cost, victim = i;
    }
    uint64_t d = uint64_t(lower + 128) | uint64_t(upper + 128) << 8 | uint64_t(move) << 16 |
                 uint64_t(empties) << 24 | uint64_t(t.date) << 32;
    __atomic_store_n(e + 2 * victim + 1, d, __ATOMIC_RELAXED);
    __atomic_store_n(e + 2 * victim, d ^ key, __ATOMIC_RELAXED);
}

// Discs of `own` that can never be flipped: in each of its four lines the line is full, or
// the board's edge or a stable disc of its own stands next to it.
inline uint64_t stable_discs(uint64_t own, uint64_t other) {
    const uint64_t filled = own | other;
    uint64_t full_h = 0, full_d9 = 0, full_d7 = 0;
    for (int r = 0; r < 64; r += 8)
        if ((filled >> r & 0xff) == 0xff) full_h |= uint64_t(0xff) << r;
    uint64_t c = filled & filled >> 32;
    c &= c >> 16;
    c &= c >> 8;
    const uint64_t full_v = (c & 0xff) * 0x0101010101010101ULL;
    // the lines through the top row and the left column, each diagonal once
    for (int b = 0; b < 8; b++) {
        uint64_t d = bb::LAST_FLIPS.diagonal[b], a = bb::LAST_FLIPS.anti_diagonal[b];
        if ((filled & d) == d) full_d9 |= d;
        if ((filled & a) == a) full_d7 |= a;
    }
    for (int b = 8; b < 64; b += 8) {
        uint64_t d = bb::LAST_FLIPS.diagonal[b], a = bb::LAST_FLIPS.anti_diagonal[b + 7];
        if ((filled & d) == d) full_d9 |= d;
        if ((filled & a) == a) full_d7 |= a;
    }
    const uint64_t h = full_h | 0x8181818181818181ULL, v = full_v | 0xff000000000000ffULL;
    const uint64_t d9 = full_d9 | 0xff818181818181ffULL, d7 = full_d7 | 0xff818181818181ffULL;
    uint64_t s = 0, before;
    do {
        before = s;
        s = own & (h | bb::east(s) | bb::west(s)) & (v | bb::north(s) | bb::south(s)) &
            (d9 | bb::south_east(s) | bb::north_west(s)) &
            (d7 | bb::south_west(s) | bb::north_east(s));
    } while (s != before);
    return s;
}

// From how high an alpha a node tries the stability cutoff: below it the bound rarely cuts.
constexpr int8_t STABILITY_FROM[64] = {
    99, 99, 99, 99, 6,  8,  10, 12, 14, 16, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42,
    44, 46, 48, 48, 50, 50, 52, 52, 54, 54, 56, 56, 58, 58, 60, 60, 62, 62, 64, 64, 64, 64,
    64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64};

// Corners of x, and the edge squares next to corners of x.
inline int corner_stability(uint64_t x) {
    uint64_t c = x & CORNERS;
    return popcount(c | (x & ((c & 0x0100000000000001ULL) << 1 | (c & 0x8000000000000080ULL) >> 1 |
                              (c & 0x81ULL) << 8 | (c & 0x8100000000000000ULL) >> 8)));
}

inline int weighted_count(uint64_t x) { return popcount(x) + popcount(x & CORNERS); }

inline uint64_t around(uint64_t x) {
    return bb::east(x) | bb::west(x) | bb::north(x) | bb::south(x) | bb::north_east(x) |
           bb::north_west(x) | bb::south_east(x) | bb::south_west(x);
}

// The last empty square x: the mover plays it, else the other side, else nobody.
inline int last(worker& w, uint64_t p, int x) {
    w.nodes++;
    int pc = popcount(p);
    if (int n = last_flip_count(p, x)) return 2 * (pc + n + 1) - 64;
    if (int m = last_flip_count(~p & ~bit(x), x)) return 2 * (pc - m) - 64;
    int d = 2 * pc - 63;
    if (!w.empties_to_winner) return d;
    return d > 0 ? d + 1 : d - 1;
}

// A node of N empty squares listed in `sq`, searched in that order, those of quadrants with
// an odd number of empty squares first.
template <int N>
int listed(worker& w, uint64_t p, uint64_t o, int alpha, const int8_t* sq, bool passed) {
    if constexpr (N == 1) return last(w, p, sq[0]);
    w.nodes++;
    int parity = 0;
    for (int i = 0; i < N; i++) parity ^= quadrant(sq[i]);
    // the odd squares from the front, the others from the back, each in the list's order
    int8_t order[N];
    int odd = 0;
    for (int i = 0, even = N; i < N; i++) {
        if (parity & quadrant(sq[i]))
            order[odd++] = int8_t(i);
        else
            order[--even] = int8_t(i);
    }
    int best = -INF;
    for (int t = 0; t < N; t++) {
        const int i = order[t < odd ? t : N - 1 - (t - odd)], x = sq[i];
        if (!(NEIGHBOURS.of[x] & o)) continue;
        uint64_t f = flips(p, o, x);
        if (!f) continue;
        int v;
        if constexpr (N <= 2) {
            v = -last(w, o & ~f, sq[1 - i]);
        } else {
            int8_t rest[N - 1];
            for (int j = 0, k = 0; j < N; j++)
                if (j != i) rest[k++] = sq[j];
            v = -listed<N - 1>(w, o & ~f, p | f | bit(x), -alpha - 1, rest, false);
        }
        if (v > best) {
            best = v;
            if (v > alpha) return v;
        }
    }
    if (best > -INF) return best;
    if (passed) return final_score(w, p, o);  // neither side can move
    return -listed<N>(w, o, p, -alpha - 1, sq, true);
}

// Two empty squares: both lie in one quadrant or each in its own, so parity orders nothing.
template <>
int listed<2>(worker& w, uint64_t p, uint64_t o, int alpha, const int8_t* sq, bool passed) {
    w.nodes++;
    const int a = sq[0], b = sq[1];
    int best = -INF;
    if (NEIGHBOURS.of[a] & o) {
        if (uint64_t f = flips(p, o, a)) {
            best = -last(w, o & ~f, b);
            if (best > alpha) return best;
        }
    }
    if (NEIGHBOURS.of[b] & o) {
        if (uint64_t f = flips(p, o, b)) {
            int v = -last(w, o & ~f, a);
            return v > best ? v : best;
        }
    }
    if (best > -INF) return best;
    if (passed) return final_score(w, p, o);
    return -listed<2>(w, o, p, -alpha - 1, sq, true);
}

// Three: a square alone in its quadrant goes before a pair that shares one; otherwise every
// square is in an odd quadrant and the order is the list's.
template <>
int listed<3>(worker& w, uint64_t p, uint64_t o, int alpha, const int8_t* sq, bool passed) {
    w.nodes++;
    const int q0 = quadrant(sq[0]), q1 = quadrant(sq[1]), q2 = quadrant(sq[2]);
    int first = 0;  // the index tried first; the other two follow in the list's order
    if (q0 == q1 && q1 != q2) first = 2;
    if (q0 == q2 && q0 != q1) first = 1;
    int best = -INF;
    for (int t = 0; t < 3; t++) {
        const int i = t == 0 ? first : t <= first ? t - 1 : t;
        const int x = sq[i];
        if (!(NEIGHBOURS.of[x] & o)) continue;
        const uint64_t f = flips(p, o, x);
        if (!f) continue;
        const int8_t rest[2] = {sq[i == 0 ? 1 : 0], sq[i == 2 ? 1 : 2]};
        int v = -listed<2>(w, o & ~f, p | f | bit(x), -alpha - 1, rest, false);
        if (v > best) {
            best = v;
            if (v > alpha) return v;
        }
    }
    if (best > -INF) return best;
    if (passed) return final_score(w, p, o);
    return -listed<3>(w, o, p, -alpha - 1, sq, true);
}

int deep(worker& w, uint64_t p, uint64_t o, int alpha, int n, int* move_out);

// Any node below the root.
inline int child(worker& w, uint64_t p, uint64_t o, int alpha, int n) {
    if (n >= DEEP_MIN) return deep(w, p, o, alpha, n, nullptr);
    uint64_t empty = ~(p | o);
    int8_t sq[10];
    int k = 0;
    for (int c = 0; c < PRIORITY_CLASSES && k < n; c++)
        for (uint64_t e = empty & PRIORITY_CLASS.mask[c]; e; e &= e - 1)
            sq[k++] = int8_t(__builtin_ctzll(e));
    switch (n) {
        case 0:
            w.nodes++;
            return final_score(w, p, o);
        case 1:
            return last(w, p, sq[0]);
        case 2:
            return listed<2>(w, p, o, alpha, sq, false);
        case 3:
            return listed<3>(w, p, o, alpha, sq, false);
        case 4:
            return listed<4>(w, p, o, alpha, sq, false);
        case 5:
            return listed<5>(w, p, o, alpha, sq, false);
        case 6:
            return listed<6>(w, p, o, alpha, sq, false);
        case 7:
            return listed<7>(w, p, o, alpha, sq, false);
        case 8:
            return listed < DEEP_MIN < 9 ? 1 : 8 > (w, p, o, alpha, sq, false);
        default:
            return listed < DEEP_MIN < 10 ? 1 : 9 > (w, p, o, alpha, sq, false);
    }
}

int split_move(worker& w, const split_point& sp, int k) {
    int x = sp.moves[k];
    uint64_t f = flips(sp.player, sp.opponent, x);
    return -child(w, sp.opponent & ~f, sp.player | f | bit(x), -sp.alpha - 1, sp.empties - 1);
}

struct listed_move {
    int key;
    int square;
    uint64_t flipped;
};

// Fastest first, near the end and after the rough search: the fewer replies a move leaves (corners
// counting twice), the fewer squares next to the mover's discs and the more stable corners, the
// sooner it is searched; the table's move before all, a move that takes every disc before that.
inline int order_key(uint64_t p, uint64_t o, int x, uint64_t f, uint64_t replies, int parity,
                     int n) {
    uint64_t np = o & ~f, no = p | f | bit(x);
    if (!np) return 1 << 30;
    int key = (36 - weighted_count(replies)) << 15;
    key += (36 - weighted_count(around(no) & ~(np | no))) << 5;
    key += corner_stability(no) << 11;
    if (parity & quadrant(x)) key += n < 12 ? 8 : 4;
    return key;
}

// A rough value for ordering far from the end: the mobility difference (corners twice) and
// the corners held, looked at a few plies ahead.
inline int rough_value(uint64_t p, uint64_t o, uint64_t pm) {
    return 4 * (weighted_count(pm) - weighted_count(mobility(o, p))) +
           8 * (corner_stability(p) - corner_stability(o));
}

// A shallow alpha-beta search for ordering: `leaf` values the positions `depth` plies on, and a
// finished game counts `finish` a disc, past any value of a leaf.
template <class Leaf>
int shallow_search(worker& w, uint64_t p, uint64_t o, int depth, int alpha, int beta, int finish,
                   const Leaf& leaf) {
    w.nodes++;
    uint64_t moves = mobility(p, o);
    if (depth == 0) return leaf(p, o, moves);
    if (!moves) {
        if (!mobility(o, p)) return finish * final_score(w, p, o);
        return -shallow_search(w, o, p, depth, -beta, -alpha, finish, leaf);
    }
    int best = -EVAL_INF;
    for (; moves; moves &= moves - 1) {
        int x = __builtin_ctzll(moves);
        uint64_t f = flips(p, o, x);
        int v = -shallow_search(w, o & ~f, p | f | bit(x), depth - 1, -beta, -alpha, finish, leaf);
        if (v > best) {
            best = v;
            if (v > alpha) alpha = v;
            if (v >= beta) break;
        }
    }
    return best;
}

int rough_search(worker& w, uint64_t p, uint64_t o, int depth) {
    return shallow_search(w, p, o, depth, -100000, 100000, 16, rough_value);
}

// The same with the caller's evaluation at the leaves.
int eval_search(worker& w, uint64_t p, uint64_t o, int depth) {
    return shallow_search(w, p, o, depth, -EVAL_INF, EVAL_INF, EVAL_FINAL,
                          [&w](uint64_t own, uint64_t other, uint64_t) {
                              return w.eval(w.eval_context, own, other);
                          });
}

int deep(worker& w, uint64_t p, uint64_t o, int alpha, int n, int* move_out) {
    w.nodes++;
    const bool root = move_out != nullptr;
    if (!root && alpha >= STABILITY_FROM[n]) {
        int upper = 64 - 2 * popcount(stable_discs(o, p));
        if (upper <= alpha) return upper;
    }
    const uint64_t key = key_of(p, o);
    int table_move = NONE;
    bounds b;
    if (probe(*w.tt, key, b)) {
        if (!root) {
            if (b.lower > alpha) return b.lower;
            if (b.upper <= alpha) return b.upper;
        }
        table_move = b.move;
    }
    uint64_t moves = mobility(p, o);
    if (!moves) {
        if (!mobility(o, p)) {
            if (root) *move_out = -1;
            return final_score(w, p, o);
        }
        int v = -deep(w, o, p, -alpha - 1, n, nullptr);
        if (root) *move_out = 64;
        return v;
    }
    const uint64_t empty = ~(p | o);
    int parity = 0;
    for (int q = 0; q < 4; q++)
        if (popcount(empty & QUADRANTS[q]) & 1) parity |= 1 << q;
    listed_move list[MAX_MOVES];
    int count = 0;
    for (uint64_t m = moves; m; m &= m - 1) {
        int x = __builtin_ctzll(m);
        uint64_t replies;
        uint64_t f = flips_and_replies(p, o, x, replies);
        int rank = x == table_move ? 1 << 29 : order_key(p, o, x, f, replies, parity, n);
        // A move that leaves no reply keeps its place before the rough search's: the rough
        // value, which dislikes few moves of one's own, buries the passes of a rout.
        if (!replies && rank < 1 << 28) rank += 1 << 28;
        list[count++] = {rank, x, f};
    }
    if (n >= SORT_MIN) {
        int depth = 1 + (n - SORT_MIN) / SORT_STEP;
        if (depth > SORT_MAX) depth = SORT_MAX;
        const int eval_plies = w.eval ? eval_depth(n) : -1;
        for (int k = 0; k < count; k++) {
            listed_move& e = list[k];
            if (e.key >= 1 << 28) continue;
            const uint64_t np = o & ~e.flipped, no = p | e.flipped | bit(e.square);
            int v = -rough_search(w, np, no, depth);
            v = v < -500 ? -500 : v > 500 ? 500 : v;  // below the keys of a reply-less move
            e.key += v * (1 << 18);
            if (eval_plies >= 0) {
                int ev = -eval_search(w, np, no, eval_plies);
                e.key += (ev < -EVAL_CLAMP  ? -EVAL_CLAMP
                          : ev > EVAL_CLAMP ? EVAL_CLAMP
                                            : ev) *
                         EVAL_WEIGHT;
            }
        }
    }
    if (n >= ETC_MIN) {
        for (int k = 0; k < count; k++) {
            const listed_move& e = list[k];
            bounds c;
            if (probe(*w.tt, key_of(o & ~e.flipped, p | e.flipped | bit(e.square)), c) &&
                -c.upper > alpha) {
                store(*w.tt, key, n, -c.upper, 64, e.square);
                if (root) *move_out = e.square;
                return -c.upper;
            }
        }
    }
    int best = -INF, best_move = NONE;
    for (int k = 0; k < count; k++) {
        int top = k;
        for (int j = k + 1; j < count; j++)
            if (list[j].key > list[top].key) top = j;
        listed_move e = list[top];
        list[top] = list[k];
        list[k] = e;
        int v = -child(w, o & ~e.flipped, p | e.flipped | bit(e.square), -alpha - 1, n - 1);
        if (n >= CHECK_MIN && stopped(w)) return 0;
        if (v > best) {
            best = v;
            best_move = e.square;
            if (v > alpha) break;
        }
        // Idle threads may join after any move, not the first alone: on 4 threads FFO #45,
        // #48 and #49 took 6 % less time so.
        if (k + 1 < count && n >= SPLIT_MIN && __atomic_load_n(w.idle, __ATOMIC_RELAXED)) {
            split_point sp;
            sp.player = p;
            sp.opponent = o;
            sp.alpha = alpha;
            sp.empties = n;
            sp.count = count;
            // the rest in order, as the loop would take them
            for (int i = k + 1; i < count; i++)
                for (int j = i + 1; j < count; j++)
                    if (list[j].key > list[i].key) {
                        listed_move t = list[i];
                        list[i] = list[j];
                        list[j] = t;
                    }
            for (int i = 0; i < count; i++) sp.moves[i] = int8_t(list[i].square);
            sp.parent = w.split;
            sp.search_move = split_move;
            sp.next = k + 1;
            sp.best = best;
            sp.best_move = best_move;
            sp.active = 0;
            sp.cutoff = 0;
            split_search(w, sp);
            if (stopped(w)) return 0;
            best = sp.best;
            best_move = sp.best_move;
            break;
        }
    }
    if (best > alpha)
        store(*w.tt, key, n, best, 64, best_move);
    else
        store(*w.tt, key, n, -64, best, best_move);
    if (root) *move_out = best_move;
    return best;
}

// The root of a search of few empty squares, where no node keeps a table entry.
int shallow_root(worker& w, uint64_t p, uint64_t o, int alpha, int n, int& move) {
    w.nodes++;
    uint64_t moves = mobility(p, o);
    if (!moves) {
        if (!mobility(o, p)) {
            move = -1;
            return final_score(w, p, o);
        }
        int ignored;
        move = 64;
        return -shallow_root(w, o, p, -alpha - 1, n, ignored);
    }
    int best = -INF;
    for (uint64_t m = moves; m; m &= m - 1) {
        int x = __builtin_ctzll(m);
        uint64_t f = flips(p, o, x);
        int v = -child(w, o & ~f, p | f | bit(x), -alpha - 1, n - 1);
        if (v > best) {
            best = v;
            move = x;
            if (v > alpha) break;
        }
    }
    return best;
}

int root(worker& w, uint64_t p, uint64_t o, int alpha, int& move) {
    int n = popcount(~(p | o));
    if (n >= DEEP_MIN) return deep(w, p, o, alpha, n, &move);
    return shallow_root(w, p, o, alpha, n, move);
}

}  // namespace
}  // namespace SEARCH_BUILD

#define SOLVER_NAME2(b) #b
#define SOLVER_NAME(b) SOLVER_NAME2(b)
extern const core SOLVER_CONCAT(CORE_, SEARCH_BUILD) = {SOLVER_NAME(SEARCH_BUILD),
                                                        SEARCH_BUILD::root};

}  // namespace solver
