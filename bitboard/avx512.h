// The bitboard primitives for the whole x86-64-v4 set (AVX-512 F, BW, CD, DQ and VL): the
// lanes of lanes.h with lzcnt's flips, two squares' lanes in one 512-bit register, and pext,
// which is fast on every processor with AVX-512.
#pragma once
#include <cstdint>

#include "lanes.h"
#include "tables.h"

namespace bb {
inline namespace SEARCH_BUILD {

// How many discs the owner of x flips by playing on e, the board's one empty square.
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

inline u64x4 flip_lanes(u64x4 pp, u64x4 oo, int b) {
    u64x4 up, down;
    __builtin_memcpy(&up, RAYS.rays[b], sizeof up);
    __builtin_memcpy(&down, RAYS.rays[b] + 4, sizeof down);
    return lane_flips(pp, oo, up, down);
}

// The pair helpers are forced inline: left to itself GCC schedules the three-square node
// around them worse, 1 % slower on the bench (an AMD EPYC, Zen 5).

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

// Whether flips_and_replies_pair costs about what one square does, so that a node of few empty
// squares does better to find every square's boards in pairs, legal or not.
constexpr bool PAIRS_COST_ONE = true;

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

}  // namespace SEARCH_BUILD
}  // namespace bb
