// Bitboards kept beside the mailbox so the search's inner loop runs on shifts and popcounts.
// Bit y * 8 + x is square (x, y).
#pragma once
#include <cstdint>
#ifdef __AVX2__
// GCC 12 warns of the AVX-512 intrinsics' own undefined pass-through operands wherever they
// are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

#include "search_build.h"

namespace bb {
inline namespace SEARCH_BUILD {

constexpr uint64_t NOT_A = 0xfefefefefefefefeULL;  // every column but x = 0
constexpr uint64_t NOT_H = 0x7f7f7f7f7f7f7f7fULL;  // every column but x = 7
constexpr uint64_t INNER = NOT_A & NOT_H;

#ifdef __POPCNT__
inline int popcount(uint64_t b) { return __builtin_popcountll(b); }
#else
// The plain build runs on every x86-64, and the library's popcount is a call.
inline int popcount(uint64_t b) {
    b -= (b >> 1) & 0x5555555555555555ULL;
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
}
#endif

constexpr int bit_of_index(int32_t index) { return (index / 10 - 1) * 8 + index % 10 - 1; }
constexpr int32_t index_of_bit(int b) { return (b & 7) + 10 * (b >> 3) + 11; }

// bit_of_index as a table, for the search's inner loop; frame entries are unused.
struct index_bits {
    int8_t bit[100] = {};
    constexpr index_bits() {
        for (int b = 0; b < 64; b++) bit[index_of_bit(b)] = static_cast<int8_t>(b);
    }
};
inline constexpr index_bits BIT_OF_INDEX{};

// Shifts that move every disc one step in a direction, dropping what leaves the board.
inline uint64_t east(uint64_t b) { return (b << 1) & NOT_A; }
inline uint64_t west(uint64_t b) { return (b >> 1) & NOT_H; }
inline uint64_t south(uint64_t b) { return b << 8; }
inline uint64_t north(uint64_t b) { return b >> 8; }
inline uint64_t south_east(uint64_t b) { return (b << 9) & NOT_A; }
inline uint64_t south_west(uint64_t b) { return (b << 7) & NOT_H; }
inline uint64_t north_east(uint64_t b) { return (b >> 7) & NOT_A; }
inline uint64_t north_west(uint64_t b) { return (b >> 9) & NOT_H; }

// Squares where the player p captures something of o.
#ifdef __AVX2__
typedef uint64_t u64x4 __attribute__((vector_size(32)));

// The four lanes or-ed together, in the fewest instructions.
inline uint64_t or_lanes(u64x4 v) {
    __m128i x =
        _mm_or_si128(_mm256_castsi256_si128(__m256i(v)), _mm256_extracti128_si256(__m256i(v), 1));
    return uint64_t(_mm_cvtsi128_si64(_mm_or_si128(x, _mm_unpackhi_epi64(x, x))));
}

// Four values repeated across every group of four lanes.
template <class V>
inline V repeat4(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
    V v = {};
    for (unsigned i = 0; i < sizeof(V) / 8; i += 4)
        v[i] = a, v[i + 1] = b, v[i + 2] = c, v[i + 3] = d;
    return v;
}

// Each group of four lanes: the moves of the pp it holds over its oo, one lane for each pair
// of opposite directions, before the lanes are or-ed and the empty squares masked.
template <class V>
inline V reach_lanes(V pp, V oo) {
    const V shift = repeat4<V>(1, 8, 7, 9), shift2 = shift + shift;
    // o for the vertical lane, o without its edge columns for the others
    const V mask = oo & repeat4<V>(INNER, ~uint64_t(0), INNER, INNER);
    V l = mask & (pp << shift), r = mask & (pp >> shift);
    l |= mask & (l << shift), r |= mask & (r >> shift);
    V ml = mask & (mask << shift), mr = ml >> shift;
    l |= ml & (l << shift2), r |= mr & (r >> shift2);
    l |= ml & (l << shift2), r |= mr & (r >> shift2);
    return (l << shift) | (r >> shift);
}

// mobility() from p and o in every lane, before the empty squares are masked.
inline uint64_t reach(u64x4 pp, u64x4 oo) { return or_lanes(reach_lanes(pp, oo)); }

inline uint64_t mobility(uint64_t p, uint64_t o) {
    return reach(u64x4{p, p, p, p}, u64x4{o, o, o, o}) & ~(p | o);
}
#else
inline uint64_t mobility(uint64_t p, uint64_t o) {
    uint64_t empty = ~(p | o);
    uint64_t h = o & INNER, moves = 0;
    auto fill = [&](uint64_t mask, int s) {
        uint64_t l = mask & (p << s), r = mask & (p >> s);
        l |= mask & (l << s), r |= mask & (r >> s);
        uint64_t ml = mask & (mask << s), mr = ml >> s;
        l |= ml & (l << 2 * s), r |= mr & (r >> 2 * s);
        l |= ml & (l << 2 * s), r |= mr & (r >> 2 * s);
        moves |= (l << s) | (r >> s);
    };
    fill(h, 1);
    fill(o, 8);
    fill(h, 7);
    fill(h, 9);
    return moves & empty;
}
#endif

// rays[b][d]: the squares from bit b outwards in direction d, the first four directions
// running to higher bits, the last four to lower ones.
struct ray_table {
    uint64_t rays[64][8] = {};
    constexpr ray_table() {
        const int dx[8] = {1, -1, 0, 1, -1, 1, 0, -1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        for (int b = 0; b < 64; b++)
            for (int d = 0; d < 8; d++)
                for (int x = b % 8 + dx[d], y = b / 8 + dy[d]; x >= 0 && x < 8 && y >= 0 && y < 8;
                     x += dx[d], y += dy[d])
                    rays[b][d] |= uint64_t(1) << (y * 8 + x);
    }
};
inline constexpr ray_table RAYS{};

// The discs the mover flips by playing on the last empty square, counted line by line:
// with every other square filled, the mover's discs alone decide each of the four lines.
// count[i][x]: discs flipped in a line of eight by playing square i, x the mover's discs on
// it and every other square the opponent's; squares off a short line read as opponent discs
// that no own disc follows, so they flip nothing.
struct last_flip_table {
    uint8_t count[8][256] = {};
    uint64_t diagonal[64] = {}, anti_diagonal[64] = {};  // the lines through each square
    constexpr last_flip_table() {
        for (int i = 0; i < 8; i++)
            for (int x = 0; x < 256; x++)
                for (int dir = -1; dir <= 1; dir += 2) {
                    int j = i + dir;
                    while (j >= 0 && j < 8 && !(x >> j & 1)) j += dir;
                    if (j >= 0 && j < 8) count[i][x] += static_cast<uint8_t>((j - i) * dir - 1);
                }
        for (int b = 0; b < 64; b++) {
            diagonal[b] = RAYS.rays[b][3] | RAYS.rays[b][7] | uint64_t(1) << b;
            anti_diagonal[b] = RAYS.rays[b][1] | RAYS.rays[b][5] | uint64_t(1) << b;
        }
    }
};
inline constexpr last_flip_table LAST_FLIPS{};

// How many discs the owner of x flips by playing on e, the board's one empty square.
#if defined(__AVX512F__) && defined(__BMI2__)
// pext is fast on every processor with AVX-512, and slow on the older AMD ones with AVX2 alone.
inline int last_flip_count(uint64_t x, int e) {
    int ex = e & 7, ey = e >> 3;
    // Each line's squares gathered in the order of their bits: on a diagonal e is the
    // min(ex, ey)-th, on an anti-diagonal, which runs to lower columns, the min(ey, 7 - ex)-th.
    unsigned row = (x >> (e & 56)) & 0xff;
    unsigned column = unsigned(_pext_u64(x, 0x0101010101010101ULL << ex));
    unsigned diagonal = unsigned(_pext_u64(x, LAST_FLIPS.diagonal[e]));
    unsigned anti_diagonal = unsigned(_pext_u64(x, LAST_FLIPS.anti_diagonal[e]));
    int d = ex < ey ? ex : ey, a = ey < 7 - ex ? ey : 7 - ex;
    return LAST_FLIPS.count[ex][row] + LAST_FLIPS.count[ey][column] +
           LAST_FLIPS.count[d][diagonal] + LAST_FLIPS.count[a][anti_diagonal];
}
#else
inline int last_flip_count(uint64_t x, int e) {
    const uint64_t BYTES = 0x0101010101010101ULL;
    int ex = e & 7, ey = e >> 3;
    // A column's squares gathered into the top byte, row y at bit y; a diagonal's, which
    // lie in different columns, by summing all eight bytes.
    unsigned row = (x >> (e & 56)) & 0xff;
    unsigned column = (((x >> ex) & BYTES) * 0x0102040810204080ULL) >> 56;
    unsigned diagonal = ((x & LAST_FLIPS.diagonal[e]) * BYTES) >> 56;
    unsigned anti_diagonal = ((x & LAST_FLIPS.anti_diagonal[e]) * BYTES) >> 56;
    return LAST_FLIPS.count[ex][row] + LAST_FLIPS.count[ey][column] +
           LAST_FLIPS.count[ex][diagonal] + LAST_FLIPS.count[ex][anti_diagonal];
}
#endif

// Discs of o that p flips by playing on bit b: along each ray the first square that is not
// o must be p, and everything before it flips. Branch-free, since whether a ray flips is
// data the processor cannot predict.
#ifdef __AVX2__
#if defined(__AVX512VL__) && defined(__AVX512CD__)
// Two squares' lanes in one 512-bit register, for flips_pair; the helpers serve both widths.
typedef uint64_t u64x8 __attribute__((vector_size(64)));
inline u64x4 leading_zeros(u64x4 v) { return u64x4(_mm256_lzcnt_epi64(__m256i(v))); }
inline u64x8 leading_zeros(u64x8 v) { return u64x8(_mm512_lzcnt_epi64(__m512i(v))); }
// a & b in the lanes where m is not 0, 0 in the others.
inline u64x4 and_where(u64x4 m, u64x4 a, u64x4 b) {
    __m256i mm = __m256i(m);
    return u64x4(_mm256_maskz_and_epi64(_mm256_test_epi64_mask(mm, mm), __m256i(a), __m256i(b)));
}
inline u64x8 and_where(u64x8 m, u64x8 a, u64x8 b) {
    __m512i mm = __m512i(m);
    return u64x8(_mm512_maskz_and_epi64(_mm512_test_epi64_mask(mm, mm), __m512i(a), __m512i(b)));
}
// v >> n in each lane, 0 for a count of 64, which C leaves undefined.
inline u64x4 shift_right(u64x4 v, u64x4 n) {
    return u64x4(_mm256_srlv_epi64(__m256i(v), __m256i(n)));
}
inline u64x8 shift_right(u64x8 v, u64x8 n) {
    return u64x8(_mm512_srlv_epi64(__m512i(v), __m512i(n)));
}

// The discs of oo that pp flips in every lane, up holding the rays to higher bits from the
// square played and down those to lower ones. On a ray to lower bits the first square that is
// not o is the highest one left, found by counting leading zeros; a count of 64, a ray of
// nothing but o, shifts the top bit out altogether.
template <class V>
inline V lane_flips(V pp, V oo, V up, V down) {
    const V zero = {};
    V x = up & ~oo;
    V outflank_up = x & (zero - x) & pp;
    V f = and_where(outflank_up, outflank_up - 1, up);
    V outflank_down = shift_right(zero + (uint64_t(1) << 63), leading_zeros(down & ~oo)) & pp;
    return f | (down & (zero - (outflank_down + outflank_down)));
}

// flips() for p and o in every lane, one lane for each pair of opposite directions.
inline u64x4 flip_lanes(u64x4 pp, u64x4 oo, int b) {
    u64x4 up, down;
    __builtin_memcpy(&up, RAYS.rays[b], sizeof up);
    __builtin_memcpy(&down, RAYS.rays[b] + 4, sizeof down);
    return lane_flips(pp, oo, up, down);
}
#else
// flips() for p and o in every lane, one lane for each pair of opposite directions.
inline u64x4 flip_lanes(u64x4 pp, u64x4 oo, int b) {
    const u64x4 zero = {0, 0, 0, 0}, one = {1, 1, 1, 1};
    u64x4 up, down;  // rays to higher bits, rays to lower bits
    __builtin_memcpy(&up, RAYS.rays[b], sizeof up);
    __builtin_memcpy(&down, RAYS.rays[b] + 4, sizeof down);
    u64x4 x = up & ~oo;
    u64x4 first = x & (zero - x);
    u64x4 f = (first - one) & up & ~((first & pp) == zero);
    // Smear the squares that are not o along each ray's own step: what stays clear of the
    // smear on the ray is the run of o next to b; the ray's first square that is not o is
    // the one the smear, moved a step on, leaves clear, and it must be p.
    const u64x4 step = {1, 7, 8, 9}, step2 = {2, 14, 16, 18}, step4 = {4, 28, 32, 36};
    u64x4 y = down & ~oo, first_down = y;
    y |= y >> step, y |= y >> step2, y |= y >> step4;
    first_down &= ~(y >> step);
    f |= down & ~y & ~((first_down & pp) == zero);
    return f;
}
#endif

inline uint64_t flips(uint64_t p, uint64_t o, int b) {
    return or_lanes(flip_lanes(u64x4{p, p, p, p}, u64x4{o, o, o, o}, b));
}

// The four lanes or-ed together, in every lane.
inline u64x4 or_every_lane(u64x4 v) {
    __m256i x = __m256i(v);
    x = _mm256_or_si256(x, _mm256_permute4x64_epi64(x, 0x4e));
    return u64x4(_mm256_or_si256(x, _mm256_shuffle_epi32(x, 0x4e)));
}

// The lanes of a and of b or-ed together, the two in one tree.
inline void or_lanes(u64x4 a, u64x4 b, uint64_t& or_a, uint64_t& or_b) {
    __m256i t = _mm256_or_si256(_mm256_unpacklo_epi64(__m256i(a), __m256i(b)),
                                _mm256_unpackhi_epi64(__m256i(a), __m256i(b)));
    __m128i r = _mm_or_si128(_mm256_castsi256_si128(t), _mm256_extracti128_si256(t, 1));
    or_a = uint64_t(_mm_cvtsi128_si64(r));
    or_b = uint64_t(_mm_extract_epi64(r, 1));
}

// p's flips on bit b and the child's mobility (o to move), the child's boards kept in every
// lane between the two, so neither is taken apart and broadcast again.
inline uint64_t flips_and_replies(uint64_t p, uint64_t o, int b, uint64_t& replies) {
    const u64x4 oo = {o, o, o, o};
    const u64x4 f = or_every_lane(flip_lanes(u64x4{p, p, p, p}, oo, b));
    uint64_t m = uint64_t(1) << b, pm = p | m;
    replies = reach(oo & ~f, u64x4{pm, pm, pm, pm} | f) & ~(pm | o);
    return f[0];
}

// p's flips on bit b, and the child's flips (o to move) on bits u and w, its boards kept in
// the lanes as above: taken apart and broadcast again they cost the AVX2 build's hard choices 4 %.
inline uint64_t flips_and_reply_flips(uint64_t p, uint64_t o, int b, int u, int w, uint64_t& fu,
                                      uint64_t& fw) {
    const u64x4 oo = {o, o, o, o};
    const u64x4 f = or_every_lane(flip_lanes(u64x4{p, p, p, p}, oo, b));
    uint64_t pm = p | uint64_t(1) << b;
    const u64x4 child_p = oo & ~f, child_o = u64x4{pm, pm, pm, pm} | f;
    or_lanes(flip_lanes(child_p, child_o, u), flip_lanes(child_p, child_o, w), fu, fw);
    return f[0];
}

#if defined(__AVX512F__) && defined(__AVX512CD__)
// The pair helpers are forced inline: left to itself GCC schedules the three-square node
// around them worse, 1 % slower on the bench.

// Each half's four lanes or-ed together, in every lane of the half.
__attribute__((always_inline)) inline __m512i or_halves(__m512i v) {
    v = _mm512_or_si512(v, _mm512_permutex_epi64(v, 0x4e));
    return _mm512_or_si512(v, _mm512_shuffle_epi32(v, _MM_PERM_BADC));
}

__attribute__((always_inline)) inline void take_halves(__m512i v, uint64_t& low, uint64_t& high) {
    low = uint64_t(_mm_cvtsi128_si64(_mm512_castsi512_si128(v)));
    high = uint64_t(_mm_cvtsi128_si64(_mm512_extracti32x4_epi32(v, 2)));
}

// The flips of p on b0 in the low four lanes and on b1 in the high four, or-ed within each half.
__attribute__((always_inline)) inline u64x8 pair_flips(uint64_t p, uint64_t o, int b0, int b1) {
    const __m512i rays0 = _mm512_loadu_si512(RAYS.rays[b0]),
                  rays1 = _mm512_loadu_si512(RAYS.rays[b1]);
    const u64x8 up = u64x8(_mm512_shuffle_i64x2(rays0, rays1, 0x44));
    const u64x8 down = u64x8(_mm512_shuffle_i64x2(rays0, rays1, 0xee));
    const u64x8 pp = {p, p, p, p, p, p, p, p}, oo = {o, o, o, o, o, o, o, o};
    return u64x8(or_halves(__m512i(lane_flips(pp, oo, up, down))));
}

// flips() on two squares at once.
inline void flips_pair(uint64_t p, uint64_t o, int b0, int b1, uint64_t& f0, uint64_t& f1) {
    take_halves(__m512i(pair_flips(p, o, b0, b1)), f0, f1);
}

// flips_and_replies() on two squares at once, the children's boards kept in the halves.
inline void flips_and_replies_pair(uint64_t p, uint64_t o, int b0, int b1, uint64_t& f0,
                                   uint64_t& r0, uint64_t& f1, uint64_t& r1) {
    const u64x8 f = pair_flips(p, o, b0, b1);
    const uint64_t m0 = uint64_t(1) << b0, m1 = uint64_t(1) << b1;
    const u64x8 oo = {o, o, o, o, o, o, o, o};
    const u64x8 pm = u64x8{m0, m0, m0, m0, m1, m1, m1, m1} | p;
    take_halves(__m512i(f), f0, f1);
    take_halves(or_halves(__m512i(reach_lanes(oo & ~f, pm | f) & ~(pm | oo))), r0, r1);
}
#else
// flips() on two squares.
inline void flips_pair(uint64_t p, uint64_t o, int b0, int b1, uint64_t& f0, uint64_t& f1) {
    const u64x4 pp = {p, p, p, p}, oo = {o, o, o, o};
    or_lanes(flip_lanes(pp, oo, b0), flip_lanes(pp, oo, b1), f0, f1);
}
#endif
#else
inline uint64_t flips(uint64_t p, uint64_t o, int b) {
    const uint64_t* ray = RAYS.rays[b];
    uint64_t f = 0;
    for (int d = 0; d < 4; d++) {
        uint64_t x = ray[d] & ~o;
        uint64_t first = x & (uint64_t(0) - x);
        f |= (first - 1) & ray[d] & (uint64_t(0) - uint64_t((first & p) != 0));
    }
    for (int d = 4; d < 8; d++) {
        // x | 1 keeps clz defined; a first square off the ray is no own disc
        uint64_t first = (uint64_t(1) << (63 - __builtin_clzll((ray[d] & ~o) | 1))) & ray[d];
        f |= ray[d] & ~(2 * first - 1) & (uint64_t(0) - uint64_t((first & p) != 0));
    }
    return f;
}

inline uint64_t flips_and_replies(uint64_t p, uint64_t o, int b, uint64_t& replies) {
    uint64_t f = flips(p, o, b);
    replies = mobility(o & ~f, p | f | uint64_t(1) << b);
    return f;
}

inline void flips_pair(uint64_t p, uint64_t o, int b0, int b1, uint64_t& f0, uint64_t& f1) {
    f0 = flips(p, o, b0);
    f1 = flips(p, o, b1);
}

inline uint64_t flips_and_reply_flips(uint64_t p, uint64_t o, int b, int u, int w, uint64_t& fu,
                                      uint64_t& fw) {
    uint64_t f = flips(p, o, b);
    flips_pair(o & ~f, p | f | uint64_t(1) << b, u, w, fu, fw);
    return f;
}
#endif

// Whether flips_and_replies_pair costs about what one square does, so that a node of few empty
// squares does better to find every square's boards in pairs, legal or not.
#if defined(__AVX512F__) && defined(__AVX512CD__)
constexpr bool PAIRS_COST_ONE = true;
#else
constexpr bool PAIRS_COST_ONE = false;

inline void flips_and_replies_pair(uint64_t p, uint64_t o, int b0, int b1, uint64_t& f0,
                                   uint64_t& r0, uint64_t& f1, uint64_t& r1) {
    f0 = flips_and_replies(p, o, b0, r0);
    f1 = flips_and_replies(p, o, b1, r1);
}
#endif

}  // namespace SEARCH_BUILD
}  // namespace bb
