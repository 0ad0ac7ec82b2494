// What each build of the bitboard primitives answers for one position, side p to move against
// o, computed by bitboard_build.cpp once for every build. For each empty square b, u and w are
// the first two empty squares after it, counting on from bit b and round past bit 63; entries
// of squares that are not empty, or where fewer than three are, stay 0.
#pragma once
#include <cstdint>

#include "search_build.h"

struct primitive_answers {
    int popcount;       // of p
    uint64_t mobility;  // p's moves
    uint64_t flips[64];
    uint64_t flips_and_replies[64][2];       // its flips, then the child's moves
    uint64_t flips_pair[64][2];              // on b and u
    uint64_t flips_and_replies_pair[64][4];  // on b and u: flips, replies, flips, replies
    uint64_t flips_and_reply_flips[64][3];   // on b, the child's on u and w
    int last_flip_count[64];                 // of p's discs, on every square
};

// The first empty square after b, -1 if there is none; each build has its own copy.
inline namespace SEARCH_BUILD {
inline int next_empty(uint64_t empty, int b) {
    for (int k = 1; k < 64; k++)
        if (empty >> (b + k) % 64 & 1) return (b + k) % 64;
    return -1;
}
}  // namespace SEARCH_BUILD

// One for each build compiled in (SEARCH_BUILD_ENTRIES).
void primitive_answers_generic(uint64_t p, uint64_t o, primitive_answers& a);
void primitive_answers_avx2(uint64_t p, uint64_t o, primitive_answers& a);
void primitive_answers_avx512(uint64_t p, uint64_t o, primitive_answers& a);
