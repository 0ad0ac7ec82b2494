// What the builds without AVX-512 share (generic.h, avx2.h): last_flip_count without pext,
// which is slow on the older AMD processors with AVX2 and missing from the plain set, and the
// pairs of squares taken one square at a time, with no 512-bit register to hold both.
#pragma once
#include <cstdint>

#include "tables.h"

namespace bb {
inline namespace SEARCH_BUILD {

// How many discs the owner of x flips by playing on e, the board's one empty square.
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

// Defined by the build's own header.
inline uint64_t flips_and_replies(uint64_t p, uint64_t o, int b, uint64_t& replies);

// Whether flips_and_replies_pair costs about what one square does, so that a node of few empty
// squares does better to find every square's boards in pairs, legal or not.
constexpr bool PAIRS_COST_ONE = false;

// flips_and_replies() on two squares.
inline void flips_and_replies_pair(uint64_t p, uint64_t o, int b0, int b1, uint64_t& f0,
                                   uint64_t& r0, uint64_t& f1, uint64_t& r1) {
    f0 = flips_and_replies(p, o, b0, r0);
    f1 = flips_and_replies(p, o, b1, r1);
}

}  // namespace SEARCH_BUILD
}  // namespace bb
