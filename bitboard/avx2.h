// The bitboard primitives for AVX2 with popcount, BMI1 and BMI2's shifts: the four directions'
// lanes of lanes.h, and no pext or pdep, which are very slow on AMD processors before Zen 3.
#pragma once
#include <cstdint>

#include "lanes.h"
#include "no_avx512.h"
#include "tables.h"

namespace bb {
inline namespace SEARCH_BUILD {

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

// flips() on two squares.
inline void flips_pair(uint64_t p, uint64_t o, int b0, int b1, uint64_t& f0, uint64_t& f1) {
    const u64x4 pp = {p, p, p, p}, oo = {o, o, o, o};
    or_lanes(flip_lanes(pp, oo, b0), flip_lanes(pp, oo, b1), f0, f1);
}

}  // namespace SEARCH_BUILD
}  // namespace bb
