// What the AVX2 and AVX-512 builds share: four 64-bit lanes in one 256-bit register, one for
// each pair of opposite directions, and everything built on them but the flips themselves,
// flip_lanes, which each of those builds defines in its own header.
#pragma once
#include <cstdint>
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

#include "tables.h"

namespace bb {
inline namespace SEARCH_BUILD {

inline int popcount(uint64_t b) { return __builtin_popcountll(b); }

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

// Squares where the player p captures something of o.
inline uint64_t mobility(uint64_t p, uint64_t o) {
    return reach(u64x4{p, p, p, p}, u64x4{o, o, o, o}) & ~(p | o);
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

// The discs of o that p flips by playing on bit b, in the lane of each pair of opposite
// directions: along each ray the first square that is not o must be p, and everything before
// it flips. Branch-free, since whether a ray flips is data the processor cannot predict.
// Defined by the build's own header (avx2.h, avx512.h).
inline u64x4 flip_lanes(u64x4 pp, u64x4 oo, int b);

// Discs of o that p flips by playing on bit b.
inline uint64_t flips(uint64_t p, uint64_t o, int b) {
    return or_lanes(flip_lanes(u64x4{p, p, p, p}, u64x4{o, o, o, o}, b));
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
// the lanes as above: taken apart and broadcast again they cost the AVX2 build's hard choices
// 4 % on an AMD EPYC, Zen 5.
inline uint64_t flips_and_reply_flips(uint64_t p, uint64_t o, int b, int u, int w, uint64_t& fu,
                                      uint64_t& fw) {
    const u64x4 oo = {o, o, o, o};
    const u64x4 f = or_every_lane(flip_lanes(u64x4{p, p, p, p}, oo, b));
    uint64_t pm = p | uint64_t(1) << b;
    const u64x4 child_p = oo & ~f, child_o = u64x4{pm, pm, pm, pm} | f;
    or_lanes(flip_lanes(child_p, child_o, u), flip_lanes(child_p, child_o, w), fu, fw);
    return f[0];
}

}  // namespace SEARCH_BUILD
}  // namespace bb
