// The bitboard primitives for any x86-64: no instruction beyond the plain set, so popcount is
// computed in place (the library's is a call) and every ray is walked in a general register.
#pragma once
#include <cstdint>

#include "no_avx512.h"
#include "tables.h"

namespace bb {
inline namespace SEARCH_BUILD {

inline int popcount(uint64_t b) {
    b -= (b >> 1) & 0x5555555555555555ULL;
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
}

// Squares where the player p captures something of o.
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

// Discs of o that p flips by playing on bit b: along each ray the first square that is not
// o must be p, and everything before it flips. Branch-free, since whether a ray flips is
// data the processor cannot predict.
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

// p's flips on bit b and the child's mobility (o to move).
inline uint64_t flips_and_replies(uint64_t p, uint64_t o, int b, uint64_t& replies) {
    uint64_t f = flips(p, o, b);
    replies = mobility(o & ~f, p | f | uint64_t(1) << b);
    return f;
}

// flips() on two squares.
inline void flips_pair(uint64_t p, uint64_t o, int b0, int b1, uint64_t& f0, uint64_t& f1) {
    f0 = flips(p, o, b0);
    f1 = flips(p, o, b1);
}

// p's flips on bit b, and the child's flips (o to move) on bits u and w.
inline uint64_t flips_and_reply_flips(uint64_t p, uint64_t o, int b, int u, int w, uint64_t& fu,
                                      uint64_t& fw) {
    uint64_t f = flips(p, o, b);
    flips_pair(o & ~f, p | f | uint64_t(1) << b, u, w, fu, fw);
    return f;
}

}  // namespace SEARCH_BUILD
}  // namespace bb
