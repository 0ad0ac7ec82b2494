// The search tree walked on bitboards. This file is compiled once for every instruction set
// the engine dispatches to (add_search_build, search.cpp); each build's entry point is
// SEARCH_BUILD_NAME(search_root).
#include "bitboard.h"
#include "board.h"
#include "eval.h"
#include "move_sort.h"
#include "search.h"
#include "search_root.h"

// The search runs on bitboards of the side to move (p) and its opponent (o), and keeps
// square_order exactly as the mailbox make_move would, since that order decides ties. Up to
// six empty squares the order and the move list live in local arrays instead (the bench's
// hard choices searched 28.8 against 26.7 M nodes/s on an AMD EPYC, Zen 5).
//
// Only the root's slot of move_stack is read after a search. The nodes of few empty squares
// that another such node calls write nothing there (RECORD false): their slots and lists are
// working space no one reads, and the stores cost the bench's hard part 8 % (an AMD EPYC,
// Zen 5). The first of them on a path writes its slot, since it may be the root.

// Everything here is this build's own: a namespace of its name, internal linkage, and no
// template from the standard library, whose copies the linker would share between builds.
inline namespace SEARCH_BUILD {
namespace {

inline int32_t larger(int32_t a, int32_t b) { return a < b ? b : a; }

inline void swap_entries(move_entry& a, move_entry& b) {
    move_entry t = a;
    a = b;
    b = t;
}

int32_t order_pos[64];  // position in square_order of each square, by bit

inline int bit_of(int32_t index) { return bb::BIT_OF_INDEX.bit[index]; }

// make_move's swap of the played square (bit b) into position `discs`.
inline void order_play(int32_t index, int b, int32_t discs) {
    int32_t q = order_pos[b];
    int32_t e = square_order[discs];
    square_order[discs] = index;
    order_pos[b] = discs;
    square_order[q] = e;
    order_pos[bit_of(e)] = q;
}

// A listed move's flips and its child's mobility, kept from the listing for the search loop
// in a table per number of discs, so a node needs no arrays of its own: a passing node lists
// nothing and hands its number of discs on.
struct child_boards {
    uint64_t flips, replies;
};
child_boards children[65][64];

// Each of n keys' rank, how many of the keys are smaller, as one number: lists with the
// same ranks compare alike pair by pair.
template <int N>
constexpr int rank_code(const int32_t* key) {
    int code = 0;
    for (int i = 0; i < N; i++) {
        int rank = 0;
        for (int j = 0; j < N; j++) rank += key[j] < key[i];
        code = code * N + rank;
    }
    return code;
}

// The order sort_moves leaves n entries in depends only on how their keys compare, so for
// short lists a table built by the same quicksort gives it without a call or a branch. The
// table is indexed by the keys, each below K, as the digits of one number; with K = N it
// serves any keys through their ranks.
template <int K, int N>
struct short_sort {
    static constexpr int codes(int digits) { return digits == 0 ? 1 : K * codes(digits - 1); }
    static constexpr int code(const int32_t* key) {
        int c = 0;
        for (int i = 0; i < N; i++) c = c * K + key[i];
        return c;
    }
    int8_t order[codes(N)][N] = {};
    constexpr short_sort() {
        // Every list of keys below K; with K = N these meet every way the comparisons fall.
        for (int a = 0; a < codes(N); a++) {
            move_entry e[N] = {};
            int32_t key[N] = {};
            for (int i = 0, x = a; i < N; i++, x /= K) e[i] = {i, key[i] = x % K};
            quicksort_by_score(e, 0, N - 1);
            for (int i = 0; i < N; i++) order[code(key)][i] = int8_t(e[i].square);
        }
    }
    void sort(move_entry* m) const {
        static_assert(K == N, "a table for any keys");
        int32_t key[N];
        move_entry listed[N];
        for (int i = 0; i < N; i++) key[i] = m[i].score, listed[i] = m[i];
        const int8_t* o = order[rank_code<N>(key)];
        for (int i = 0; i < N; i++) m[i] = listed[o[i]];
    }
};
constexpr short_sort<3, 3> SORT3{};
constexpr short_sort<4, 4> SORT4{};
constexpr short_sort<5, 5> SORT5{};
// A child with E - 1 empty squares has at most E - 1 moves, so in the nodes with few empty
// squares the keys themselves index these, without their ranks.
constexpr short_sort<6, 3> SORT3_SMALL_KEYS{};
constexpr short_sort<4, 4> SORT4_SMALL_KEYS{};

// One mask for each distinct value of square_weights, and for the build without a popcount
// instruction each row's weight for every way its squares can be held, built from that table
// by the first search: a constructor run at start-up would run this build's instructions on
// processors the dispatch keeps away from them.
struct weight_masks {
    uint64_t mask[8] = {};
    int32_t value[8] = {};
    int count = 0;
    int16_t row[8][256] = {};
    void build() {
        for (int32_t i = 11; i <= 88; i++) {
            if (on_frame(i)) continue;
            int k = 0;
            while (k < count && value[k] != square_weights[i]) k++;
            if (k == count) value[count++] = square_weights[i];
            mask[k] |= uint64_t(1) << bb::bit_of_index(i);
        }
        for (int y = 0; y < 8; y++)
            for (int held = 0; held < 256; held++)
                for (int x = 0; x < 8; x++)
                    if (held >> x & 1) row[y][held] += int16_t(square_weights[x + 10 * y + 11]);
    }
};
weight_masks WEIGHTS;

#ifdef __POPCNT__
int32_t weights(uint64_t p, uint64_t o) {
    int32_t w = 0;
    for (int k = 0; k < WEIGHTS.count; k++)
        w += WEIGHTS.value[k] *
             (bb::popcount(p & WEIGHTS.mask[k]) - bb::popcount(o & WEIGHTS.mask[k]));
    return w;
}

// Each disc with k > 0 empty neighbours scores -k for its owner, one with none scores 2.
int32_t frontier(uint64_t p, uint64_t o) {
    uint64_t e = ~(p | o);
    uint64_t n[8] = {bb::north_west(e), bb::north(e),      bb::north_east(e), bb::west(e),
                     bb::east(e),       bb::south_west(e), bb::south(e),      bb::south_east(e)};
    uint64_t any = 0;
    int32_t f = 0;
    for (uint64_t d : n) {
        any |= d;
        f -= bb::popcount(p & d) - bb::popcount(o & d);
    }
    return f + 2 * (bb::popcount(p & ~any) - bb::popcount(o & ~any));
}
#else
// Without a popcount instruction each popcount takes a dozen: the weights are read a row at a
// time from the table, and the frontier is counted in fewer of them.
int32_t weights(uint64_t p, uint64_t o) {
    int32_t w = 0;
    for (int y = 0; y < 8; y++)
        w += WEIGHTS.row[y][p >> (8 * y) & 0xff] - WEIGHTS.row[y][o >> (8 * y) & 0xff];
    return w;
}

// Each byte of b: how many of its bits are set.
inline uint64_t byte_counts(uint64_t b) {
    b -= (b >> 1) & 0x5555555555555555ULL;
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    return (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
}

// The sum of b's eight bytes.
inline int32_t byte_sum(uint64_t b) {
    b = (b & 0x00ff00ff00ff00ffULL) + ((b >> 8) & 0x00ff00ff00ff00ffULL);
    return int32_t((b * 0x0001000100010001ULL) >> 48);
}

// Each disc with k > 0 empty neighbours scores -k for its owner, one with none scores 2. The
// number of empty neighbours of every square is added up in four bit planes, and each side's
// total kept a byte of the board at a time (at most 8 discs of 8 neighbours, and 16, a byte).
int32_t frontier(uint64_t p, uint64_t o) {
    uint64_t e = ~(p | o);
    uint64_t n0 = bb::north_west(e), n1 = bb::north(e), n2 = bb::north_east(e), n3 = bb::west(e),
             n4 = bb::east(e), n5 = bb::south_west(e), n6 = bb::south(e), n7 = bb::south_east(e);
    // full and half adders, bit by bit
    uint64_t a = n0 ^ n1, s1 = a ^ n2, c1 = (n0 & n1) | (a & n2);
    uint64_t b = n3 ^ n4, s2 = b ^ n5, c2 = (n3 & n4) | (b & n5);
    uint64_t s3 = n6 ^ n7, c3 = n6 & n7;
    uint64_t d = s1 ^ s2, ones = d ^ s3, c4 = (s1 & s2) | (d & s3);
    uint64_t g = c1 ^ c2, t = g ^ c3, c5 = (c1 & c2) | (g & c3);
    uint64_t twos = t ^ c4, c6 = t & c4;
    uint64_t fours = c5 ^ c6, eights = c5 & c6;
    uint64_t none = ~(ones | twos | fours | eights);
    auto neighbours = [&](uint64_t x) {  // per byte: x's discs' empty neighbours
        return byte_counts(x & ones) + (byte_counts(x & twos) << 1) +
               (byte_counts(x & fours) << 2) + (byte_counts(x & eights) << 3);
    };
    return byte_sum(neighbours(o) + (byte_counts(p & none) << 1)) -
           byte_sum(neighbours(p) + (byte_counts(o & none) << 1));
}
#endif

int32_t evaluate(uint64_t p, uint64_t o, int32_t own_moves) {
    return own_moves - bb::popcount(bb::mobility(o, p)) + frontier(p, o) + weights(p, o);
}

// A finished game's score, and every mode's but MODE_MIDGAME's at depth 0, from the counts.
inline int32_t counted_score(int32_t own, int32_t other) {
    if (search_mode == MODE_MIDGAME) return final_score_of(own, other);
    int32_t d = own - other;
    return search_mode == MODE_EXACT ? d : (d > 0) - (d < 0);
}

int32_t depth_zero_score(uint64_t p, uint64_t o, int32_t own_moves) {
    if (search_mode == MODE_MIDGAME) return evaluate(p, o, own_moves);
    return counted_score(bb::popcount(p), bb::popcount(o));
}

int32_t finished_score(uint64_t p, uint64_t o) {
    return counted_score(bb::popcount(p), bb::popcount(o));
}

// The value, for the side to move after it, of p's move on e, the last empty square, that
// flips c discs: the full board is scored from the disc counts.
inline int32_t full_board_score(uint64_t p, uint64_t o, int e, int c, int32_t depth) {
    if (depth == 1 && search_mode == MODE_MIDGAME) {
        uint64_t f = bb::flips(p, o, e);
        return evaluate(o & ~f, p | f | (uint64_t(1) << e), 0);
    }
    int32_t own = bb::popcount(o) - c;
    return counted_score(own, 64 - own);  // the board is full
}

// node() at depth 0, without the choice of code: every node there is scored at once.
inline int32_t leaf(uint64_t p, uint64_t o, uint64_t legal) {
    search_nodes++;
    return depth_zero_score(p, o, bb::popcount(legal));
}

inline int32_t index_of(int b) { return bb::index_of_bit(b); }

// node() for a position with one empty square, bit e (square s), without the list, the sort
// and the calls; it counts and scores exactly as node() would, and with RECORD writes its
// slot as node() would. c: how many discs p flips on e.
template <bool RECORD>
inline int32_t last_square(uint64_t p, uint64_t o, int e, int32_t s, int c, int32_t depth,
                           int32_t alpha, int32_t beta) {
    search_nodes++;
    if (depth == 0) return depth_zero_score(p, o, c != 0);
    if (c) {
        search_nodes++;  // the child, on a full board
        int32_t v = -full_board_score(p, o, e, c, depth);
        if (v > alpha) {
            if (RECORD) move_stack[move_top].square = s;
            return v;
        }
        return alpha;
    }
    if (int other = bb::last_flip_count(o, e)) {
        // The pass, and the opponent's node as this function would walk it with the window
        // (-beta, -alpha); its record of s in the slot gives way to the pass's 0.
        search_nodes += 2;  // the opponent's node and the full board
        int32_t v = -full_board_score(o, p, e, other, depth);
        if (RECORD) move_stack[move_top].square = 0;
        return v > -beta ? -v : beta;
    }
    return finished_score(p, o);
}

template <bool RECORD>
int32_t two_empties_call(uint64_t p, uint64_t o, uint64_t f0, uint64_t f1, int32_t depth,
                         int32_t alpha, int32_t beta, int& b62, int& b63);

// node() for two empty squares, bits b62 and b63 at positions 62 and 63, and depth >= 2: at
// most two moves, no loop, no sort call; it counts and orders its moves exactly as node()
// would, writes its slot only with RECORD, and leaves the pair in the order node() would leave
// square_order, for the caller to write. f0 and f1: p's flips on b62 and b63, none where p cannot
// move.
template <bool RECORD>
__attribute__((always_inline)) inline int32_t two_empties_core(uint64_t p, uint64_t o, uint64_t f0,
                                                               uint64_t f1, int32_t depth,
                                                               int32_t alpha, int32_t beta,
                                                               int& b62, int& b63) {
    search_nodes++;
    int b0 = b62, b1 = b63;
    bool legal0 = f0 != 0, legal1 = f1 != 0;
    // The flips of the reply on the other square, the child's only move if it has one.
    int r0 = legal0 ? bb::last_flip_count(o & ~f0, b1) : 0;
    int r1 = legal1 ? bb::last_flip_count(o & ~f1, b0) : 0;
    int n = legal0 + legal1;
    if (n == 0) {
        // The opponent's flips on the same two squares tell whether it can move.
        uint64_t g0, g1;
        bb::flips_pair(o, p, b0, b1, g0, g1);
        if (g0 | g1) {
            int32_t r = two_empties_call<RECORD>(o, p, g0, g1, depth, -beta, -alpha, b62, b63);
            if (RECORD) move_stack[move_top].square = 0;
            return -r;
        }
        return finished_score(p, o);
    }
    // Listing s1 swapped it to position 62; sort_moves swaps two equal keys too.
    bool first1 = legal1 && (!legal0 || (r1 != 0) <= (r0 != 0));
    int32_t best = alpha;
    for (int k = 0; k < n && best < beta; k++) {
        bool one = k == 0 ? first1 : !first1;  // the move on s1
        int b = one ? b1 : b0, e = one ? b0 : b1;
        uint64_t f = one ? f1 : f0;
        b62 = b, b63 = e;  // make_move swaps the played square to position 62
        int32_t v = -last_square<false>(o & ~f, p | f | (uint64_t(1) << b), e, 0, one ? r1 : r0,
                                        depth - 1, -beta, -best);
        if (v > best) {
            best = v;
            if (RECORD) move_stack[move_top].square = index_of(b);
        }
    }
    return best;
}

// The core as a call for a pass, since it cannot inline itself; passes at two empty squares
// are common (8 % of the hard set's time runs here, on an AMD EPYC, Zen 5).
template <bool RECORD>
int32_t two_empties_call(uint64_t p, uint64_t o, uint64_t f0, uint64_t f1, int32_t depth,
                         int32_t alpha, int32_t beta, int& b62, int& b63) {
    return two_empties_core<RECORD>(p, o, f0, f1, depth, alpha, beta, b62, b63);
}

// Reads the empty squares' order from square_order and writes it back, as node() leaves it.
template <int E, class Core>
inline int32_t with_order(Core core) {
    int b[E];
    for (int i = 0; i < E; i++) b[i] = bit_of(square_order[64 - E + i]);
    int32_t v = core(b);
    for (int i = 0; i < E; i++) {
        square_order[64 - E + i] = index_of(b[i]);
        order_pos[b[i]] = 64 - E + i;
    }
    return v;
}

int32_t two_empties(uint64_t p, uint64_t o, int32_t depth, int32_t alpha, int32_t beta) {
    return with_order<2>([&](int* b) {
        uint64_t f0, f1;
        bb::flips_pair(p, o, b[0], b[1], f0, f1);
        return two_empties_core<true>(p, o, f0, f1, depth, alpha, beta, b[0], b[1]);
    });
}

// What sort_moves does to a range of two to five entries, by the tables; two equal keys swap
// too.
struct short_range_sort {
    static bool sort(move_entry* m, int32_t lo, int32_t hi) {
        switch (hi - lo) {
            case 1:
                if (m[hi].score <= m[lo].score) swap_entries(m[hi], m[lo]);
                return true;
            case 2:
                SORT3.sort(m + lo);
                return true;
            case 3:
                SORT4.sort(m + lo);
                return true;
            case 4:
                SORT5.sort(m + lo);
                return true;
            default:
                return false;
        }
    }
};

// Up to this many empty squares a node that searches to the end keeps the empty squares'
// order and its list in local arrays, and square_order is written once, on the way out.
constexpr int LARGEST_LOCAL = 6;

// The order, as indices into the list, that sort_moves leaves n listed keys in; the keys
// are below E.
template <int E>
inline void sorted_order(const int32_t* key, int n, int* order) {
    static_assert(E <= 6, "the tables for small keys take keys below 6");
    if (n == 2) {
        // sort_moves swaps two equal keys too
        order[0] = key[1] <= key[0], order[1] = key[1] > key[0];
        return;
    }
    const int8_t* table = nullptr;
    if (n == 3) table = SORT3_SMALL_KEYS.order[SORT3_SMALL_KEYS.code(key)];
    if constexpr (E == 4)
        if (n == 4) table = SORT4_SMALL_KEYS.order[SORT4_SMALL_KEYS.code(key)];
    if constexpr (E >= 5) {
        if (n == 4) table = SORT4.order[rank_code<4>(key)];
        if (n == 5) table = SORT5.order[rank_code<5>(key)];
    }
    if (table) {
        for (int i = 0; i < n; i++) order[i] = table[i];
        return;
    }
    move_entry m[E];
    for (int i = 0; i < n; i++) m[i] = {i, key[i]};
    lazy_sort_by_score<move_entry, short_range_sort>(m, 0, n - 1).reach(n - 1);
    for (int i = 0; i < n; i++) order[i] = m[i].square;
}

// A node of few empty squares without a move: with RECORD it writes its slot as node() would.
// opponent(legal) searches the opponent's node, whose moves are legal, with the same slot.
template <bool RECORD, class Opponent>
inline int32_t pass_or_end(uint64_t p, uint64_t o, Opponent opponent) {
    if (uint64_t other = bb::mobility(o, p)) {
        int32_t v = opponent(other);
        if (RECORD) move_stack[move_top].square = 0;
        return -v;
    }
    return finished_score(p, o);
}

// Of three values, the one i names, without a load from an array the listing wrote.
template <class T>
inline T pick(int i, T a0, T a1, T a2) {
    return i == 0 ? a0 : i == 1 ? a1 : a2;
}
template <class T>
inline T pick(int i, T a0, T a1, T a2, T a3) {
    return i < 2 ? (i == 0 ? a0 : a1) : (i == 2 ? a2 : a3);
}

// few_empties() for three empty squares, everything kept by the square's place in b, so the
// lists stay in registers. The replies are each child's flips on the two squares after it:
// they tell its moves and are the ones it plays.
template <bool RECORD>
int32_t three_empties_call(uint64_t p, uint64_t o, uint64_t legal, int32_t depth, int32_t alpha,
                           int32_t beta, int* b);

template <bool RECORD>
__attribute__((always_inline)) inline int32_t three_empties(uint64_t p, uint64_t o, uint64_t legal,
                                                            int32_t depth, int32_t alpha,
                                                            int32_t beta, int* b) {
    search_nodes++;
    const int sq[3] = {b[0], b[1], b[2]};
    uint64_t f[3] = {}, r[3] = {}, r2[3] = {};  // flips, replies on the first and second other
    int32_t key[3] = {};
    bool l[3];
    for (int i = 0; i < 3; i++) {
        l[i] = legal >> sq[i] & 1;
        if (!l[i]) continue;
        int u = sq[i == 0 ? 1 : 0], w = sq[i == 2 ? 1 : 2];
        f[i] = bb::flips_and_reply_flips(p, o, sq[i], u, w, r[i], r2[i]);
        key[i] = (r[i] != 0) + (r2[i] != 0);
    }
    int n = l[0] + l[1] + l[2];
    if (n == 0) {
        return pass_or_end<RECORD>(p, o, [&](uint64_t other) {
            return three_empties_call<RECORD>(o, p, other, depth, -beta, -alpha, b);
        });
    }
    // Listing swaps each listed square into the first place and back, as in node().
    int c[3] = {sq[0], sq[1], sq[2]};
    int held = sq[0];
    for (int i = 0; i < 3; i++)
        if (l[i]) c[i] = held, held = sq[i];
    c[0] = held;
    // The places of the moves in sorted order.
    int first, second = 0, third = 0;
    if (n == 3) {
        const int8_t* t = SORT3_SMALL_KEYS.order[SORT3_SMALL_KEYS.code(key)];
        first = t[0], second = t[1], third = t[2];
    } else if (n == 2) {
        int a = l[0] ? 0 : 1, z = l[2] ? 2 : 1;  // the two listed, in listing order
        bool swap = key[z] <= key[a];            // sort_moves swaps two equal keys too
        first = swap ? z : a, second = swap ? a : z;
    } else {
        first = l[0] ? 0 : l[1] ? 1 : 2;
    }
    int32_t best = alpha;
    for (int k = 0; k < n && best < beta; k++) {
        int i = k == 0 ? first : k == 1 ? second : third;
        int x = pick(i, sq[0], sq[1], sq[2]);
        uint64_t fi = pick(i, f[0], f[1], f[2]);
        // make_move swaps the played square into the first place.
        int before = c[0];
        if (c[1] == x)
            c[1] = before;
        else if (c[2] == x)
            c[2] = before;
        c[0] = x;
        uint64_t child_p = o & ~fi, child_o = p | fi | (uint64_t(1) << x);
        bool in_order = c[1] == pick(i, sq[1], sq[0], sq[0]);
        uint64_t ri = pick(i, r[0], r[1], r[2]), r2i = pick(i, r2[0], r2[1], r2[2]);
        int32_t v =
            -two_empties_core<false>(child_p, child_o, in_order ? ri : r2i, in_order ? r2i : ri,
                                     depth - 1, -beta, -best, c[1], c[2]);
        if (v > best) {
            best = v;
            if (RECORD) move_stack[move_top].square = index_of(x);
        }
    }
    b[0] = c[0], b[1] = c[1], b[2] = c[2];
    return best;
}

template <bool RECORD>
int32_t three_empties_call(uint64_t p, uint64_t o, uint64_t legal, int32_t depth, int32_t alpha,
                           int32_t beta, int* b) {
    return three_empties<RECORD>(p, o, legal, depth, alpha, beta, b);
}

// The order sort_moves leaves the moves of a node with four empty squares in, as the places
// of the moves, two bits each from the lowest, by the places that are legal (a bit each) and
// every place's key (below 4, two bits each; an illegal place's is never read).
struct four_square_orders {
    uint8_t order[16][256] = {};
    constexpr four_square_orders() {
        for (int legal = 0; legal < 16; legal++)
            for (int keys = 0; keys < 256; keys++) {
                move_entry e[4] = {};
                int n = 0;
                for (int i = 0; i < 4; i++)
                    if (legal >> i & 1) e[n++] = {i, keys >> (2 * i) & 3};
                if (n > 1) quicksort_by_score(e, 0, n - 1);
                int code = 0;
                for (int k = 0; k < n; k++) code |= e[k].square << (2 * k);
                order[legal][keys] = uint8_t(code);
            }
    }
};
constexpr four_square_orders FOUR_ORDERS{};

// The plain build does better with the lists in arrays: its four popcounts of a dozen
// instructions each, made for every place, cost its hard part 2 % (AMD EPYC, Zen 5).
#ifdef __AVX2__
constexpr bool FOUR_IN_REGISTERS = true;
#else
constexpr bool FOUR_IN_REGISTERS = false;
#endif

// few_empties() for four empty squares, kept by the square's place in b as three_empties()
// keeps its three, so the lists stay in registers.
template <bool RECORD>
int32_t four_empties(uint64_t p, uint64_t o, uint64_t legal, int32_t depth, int32_t alpha,
                     int32_t beta, int* b) {
    search_nodes++;
    const int s0 = b[0], s1 = b[1], s2 = b[2], s3 = b[3];
    const bool l0 = legal >> s0 & 1, l1 = legal >> s1 & 1, l2 = legal >> s2 & 1,
               l3 = legal >> s3 & 1;
    uint64_t f0 = 0, f1 = 0, f2 = 0, f3 = 0, r0 = 0, r1 = 0, r2 = 0, r3 = 0;  // r: the replies
    if constexpr (bb::PAIRS_COST_ONE) {
        bb::flips_and_replies_pair(p, o, s0, s1, f0, r0, f1, r1);
        bb::flips_and_replies_pair(p, o, s2, s3, f2, r2, f3, r3);
    } else {
        if (l0) f0 = bb::flips_and_replies(p, o, s0, r0);
        if (l1) f1 = bb::flips_and_replies(p, o, s1, r1);
        if (l2) f2 = bb::flips_and_replies(p, o, s2, r2);
        if (l3) f3 = bb::flips_and_replies(p, o, s3, r3);
    }
    int n = l0 + l1 + l2 + l3;
    if (n == 0) {
        return pass_or_end<RECORD>(p, o, [&](uint64_t other) {
            return four_empties<RECORD>(o, p, other, depth, -beta, -alpha, b);
        });
    }
    // A child has three empty squares, so at most three replies.
    unsigned keys =
        bb::popcount(r0) | bb::popcount(r1) << 2 | bb::popcount(r2) << 4 | bb::popcount(r3) << 6;
    unsigned order = FOUR_ORDERS.order[l0 | l1 << 1 | l2 << 2 | l3 << 3][keys];
    // Listing swaps each listed square into the first place and back, as in node().
    int c0 = s0, c1 = s1, c2 = s2, c3 = s3, held = s0;
    if (l1) c1 = held, held = s1;
    if (l2) c2 = held, held = s2;
    if (l3) c3 = held, held = s3;
    c0 = held;
    int32_t best = alpha;
    for (int k = 0; k < n && best < beta; k++, order >>= 2) {
        int i = order & 3;
        int x = pick(i, s0, s1, s2, s3);
        uint64_t fi = pick(i, f0, f1, f2, f3), ri = pick(i, r0, r1, r2, r3);
        // make_move swaps the played square into the first place.
        if (c1 == x)
            c1 = c0;
        else if (c2 == x)
            c2 = c0;
        else if (c3 == x)
            c3 = c0;
        c0 = x;
        int rest[3] = {c1, c2, c3};
        int32_t v = -three_empties<false>(o & ~fi, p | fi | (uint64_t(1) << x), ri, depth - 1,
                                          -beta, -best, rest);
        c1 = rest[0], c2 = rest[1], c3 = rest[2];
        if (v > best) {
            best = v;
            if (RECORD) move_stack[move_top].square = index_of(x);
        }
    }
    b[0] = c0, b[1] = c1, b[2] = c2, b[3] = c3;
    return best;
}

// node() for E empty squares, 3 <= E <= LARGEST_LOCAL, bits b[0..E-1] at positions 64 - E
// to 63, and depth >= E; it counts, lists and sorts exactly as node() would, writes its slot
// only with RECORD, and leaves b in the order node() would leave square_order.
template <int E, bool RECORD>
int32_t few_empties(uint64_t p, uint64_t o, uint64_t legal, int32_t depth, int32_t alpha,
                    int32_t beta, int* b) {
    if constexpr (E == 3) {
        return three_empties_call<RECORD>(p, o, legal, depth, alpha, beta, b);
    } else if constexpr (E == 4 && FOUR_IN_REGISTERS) {
        return four_empties<RECORD>(p, o, legal, depth, alpha, beta, b);
    } else {
        search_nodes++;
        int square[E];
        int32_t key[E];
        uint64_t flipped[E], replies[E];  // the child's mobility
        // Where pairs cost one, every empty square's boards, two at a time: an unlisted
        // square's are never read.
        uint64_t all_flips[E] = {}, all_replies[E] = {};
        if constexpr (bb::PAIRS_COST_ONE) {
            for (int i = 0; i + 1 < E; i += 2)
                bb::flips_and_replies_pair(p, o, b[i], b[i + 1], all_flips[i], all_replies[i],
                                           all_flips[i + 1], all_replies[i + 1]);
            if (E % 2) all_flips[E - 1] = bb::flips_and_replies(p, o, b[E - 1], all_replies[E - 1]);
        }
        int n = 0;
        // Listing swaps each listed square into the first position and back, as in node().
        int held = b[0];
        for (int i = 0; i < E; i++) {
            if (!(legal >> b[i] & 1)) continue;
            int x = b[i];
            b[i] = held, held = x;
            square[n] = x;
            if constexpr (bb::PAIRS_COST_ONE)
                flipped[n] = all_flips[i], replies[n] = all_replies[i];
            else
                flipped[n] = bb::flips_and_replies(p, o, x, replies[n]);
            key[n] = bb::popcount(replies[n]);
            n++;
        }
        if (n == 0) {
            return pass_or_end<RECORD>(p, o, [&](uint64_t other) {
                return few_empties<E, RECORD>(o, p, other, depth, -beta, -alpha, b);
            });
        }
        b[0] = held;
        int order[E];
        sorted_order<E>(key, n, order);
        int32_t best = alpha;
        for (int k = 0; k < n && best < beta; k++) {
            int i = order[k], x = square[i];
            // make_move swaps the played square into the first position.
            int q = 0;
            while (b[q] != x) q++;
            b[q] = b[0], b[0] = x;
            uint64_t child_p = o & ~flipped[i], child_o = p | flipped[i] | (uint64_t(1) << x);
            int32_t v = -few_empties<E - 1, false>(child_p, child_o, replies[i], depth - 1, -beta,
                                                   -best, b + 1);
            if (v > best) {
                best = v;
                if (RECORD) move_stack[move_top].square = index_of(x);
            }
        }
        return best;
    }
}

template <int E>
int32_t few_empties_from_order(uint64_t p, uint64_t o, uint64_t legal, int32_t depth, int32_t alpha,
                               int32_t beta) {
    return with_order<E>(
        [&](int* b) { return few_empties<E, true>(p, o, legal, depth, alpha, beta, b); });
}

template <int E>
int32_t walk(uint64_t p, uint64_t o, uint64_t legal, int32_t discs, int32_t depth, int32_t alpha,
             int32_t beta);

// Up to this many empty squares a node that searches to the end has a walk of its own.
constexpr int SMALLEST_GENERAL = 9;

template <int E>
inline int32_t walk_from(uint64_t p, uint64_t o, uint64_t legal, int32_t discs, int32_t depth,
                         int32_t alpha, int32_t beta) {
    if constexpr (E >= SMALLEST_GENERAL) {
        return walk<0>(p, o, legal, discs, depth, alpha, beta);
    } else {
        if (discs == 64 - E && depth >= E) return walk<E>(p, o, legal, discs, depth, alpha, beta);
        return walk_from<E + 1>(p, o, legal, discs, depth, alpha, beta);
    }
}

template <int E>
inline int32_t local_from(uint64_t p, uint64_t o, uint64_t legal, int32_t discs, int32_t depth,
                          int32_t alpha, int32_t beta) {
    if constexpr (E > LARGEST_LOCAL) {
        return walk_from<E>(p, o, legal, discs, depth, alpha, beta);
    } else {
        if (discs == 64 - E && depth >= E)
            return few_empties_from_order<E>(p, o, legal, depth, alpha, beta);
        return local_from<E + 1>(p, o, legal, discs, depth, alpha, beta);
    }
}

// A node of the tree, handed to the cheapest code that walks it exactly. legal is the side
// to move's mobility: the parent found it for the move's ordering key.
inline int32_t node(uint64_t p, uint64_t o, uint64_t legal, int32_t discs, int32_t depth,
                    int32_t alpha, int32_t beta) {
    if (discs == 63) {
        int e = __builtin_ctzll(~(p | o));
        return last_square<true>(p, o, e, square_order[63], legal ? bb::last_flip_count(p, e) : 0,
                                 depth, alpha, beta);
    }
    if (discs == 62 && depth >= 2) return two_empties(p, o, depth, alpha, beta);
    return local_from<3>(p, o, legal, discs, depth, alpha, beta);
}

// The general node for E = 0; for E > LARGEST_LOCAL, a node with E empty squares and depth >= E,
// whose children are known to be the nodes for E - 1, so they are called without the choice.
template <int E>
int32_t walk(uint64_t p, uint64_t o, uint64_t legal, int32_t discs, int32_t depth, int32_t alpha,
             int32_t beta) {
    if (E) discs = 64 - E;
    search_nodes++;
    if (!E && depth == 0) return depth_zero_score(p, o, bb::popcount(legal));
    // Past the limit each general node returns its alpha, which its parent takes as a cut-off:
    // the search unwinds, finishing only the node of few empty squares that it is in.
    if (!E && search_nodes > search_node_limit) return alpha;
    int32_t t = move_top, n = t;
    // The legal squares' positions in square_order, walked upwards: the walk's swaps touch
    // only positions already passed, so this is the order a scan of the list would meet.
    uint64_t positions = 0;
    for (uint64_t x = legal; x; x &= x - 1)
        positions |= uint64_t(1) << order_pos[__builtin_ctzll(x)];
    child_boards* kids = children[discs];
    // make_move and undo_move of each listed square swap it with position `discs`: the
    // square held there moves on to each listed square's place in turn. A full board, which
    // the fallback search after a finished game may meet, has no position `discs`.
    int32_t held = positions ? square_order[discs] : 0;
    int held_bit = positions ? bit_of(held) : 0;
    int pending = -1;  // where pairs cost one, a listed square whose boards wait for a second
    for (uint64_t x = positions; x; x &= x - 1) {
        int32_t q = __builtin_ctzll(x);
        int32_t s = square_order[q];
        int b = bit_of(s);
        square_order[q] = held;
        order_pos[held_bit] = q;
        held = s, held_bit = b;
        n++;
        move_stack[n].square = s;
        if constexpr (bb::PAIRS_COST_ONE) {
            if (pending < 0) {
                pending = b;
                continue;
            }
            child_boards &a = kids[pending], &c = kids[b];
            bb::flips_and_replies_pair(p, o, pending, b, a.flips, a.replies, c.flips, c.replies);
            move_stack[n - 1].score = bb::popcount(a.replies);
            move_stack[n].score = bb::popcount(c.replies);
            pending = -1;
        } else {
            uint64_t r;
            kids[b] = {bb::flips_and_replies(p, o, b, r), r};
            move_stack[n].score = bb::popcount(r);
        }
    }
    if (pending >= 0) {
        child_boards& a = kids[pending];
        a.flips = bb::flips_and_replies(p, o, pending, a.replies);
        move_stack[n].score = bb::popcount(a.replies);
    }
    if (positions) {
        square_order[discs] = held;
        order_pos[held_bit] = discs;
    }
    // A passing child writes its slot at n + 1 too.
    move_stack_high = larger(move_stack_high, n + 1);
    if (n == t) {
        if (uint64_t other = bb::mobility(o, p)) {
            int32_t r = walk<E>(o, p, other, discs, depth, -beta, -alpha);
            move_stack[t].square = 0;
            return -r;
        }
        return finished_score(p, o);
    }
    // The list is sorted as the loop reaches each part of it.
    lazy_sort_by_score<move_entry, short_range_sort> sorted(move_stack, t + 1, n);
    move_top = n + 1;
    int32_t best = alpha;
    for (int32_t k = t + 1; k <= n && best < beta; k++) {
        sorted.reach(k);
        int32_t s = move_stack[k].square;
        int b = bit_of(s);
        const child_boards& c = kids[b];
        order_play(s, b, discs);
        uint64_t child_p = o & ~c.flips, child_o = p | c.flips | (uint64_t(1) << b);
        int32_t v;
        if constexpr (E == LARGEST_LOCAL + 1)
            v = -few_empties_from_order<E - 1>(child_p, child_o, c.replies, depth - 1, -beta,
                                               -best);
        else if constexpr (E > LARGEST_LOCAL + 1)
            v = -walk<E - 1>(child_p, child_o, c.replies, discs + 1, depth - 1, -beta, -best);
        else if (depth == 1)
            v = -leaf(child_p, child_o, c.replies);
        else
            v = -node(child_p, child_o, c.replies, discs + 1, depth - 1, -beta, -best);
        if (v > best) {
            best = v;
            move_stack[t].square = s;
        }
    }
    move_top = t;
    return best;
}

}  // namespace
}  // namespace SEARCH_BUILD

int32_t SEARCH_BUILD_NAME(search_root)(const rev_board& g, int32_t depth, int32_t alpha,
                                       int32_t beta) {
    if (WEIGHTS.count == 0) WEIGHTS.build();
    uint64_t own = 0, other = 0;
    for (int32_t q = 0; q < 64; q++) {
        int32_t s = square_order[q];
        order_pos[bit_of(s)] = q;
        uint64_t m = uint64_t(1) << bit_of(s);
        if (board[s] == g.side)
            own |= m;
        else if (board[s] != EMPTY)
            other |= m;
    }
    return node(own, other, bb::mobility(own, other), g.discs, depth, alpha, beta);
}
