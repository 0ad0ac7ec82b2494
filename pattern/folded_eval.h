// The evaluation's loop over folded tables, for each build of a search (search_build.h): in
// the build's namespace, so that a wide build's copy never serves the plain build's callers,
// and on the build's own bitboard primitives.
#pragma once
#include <cstdint>

#include "bitboard.h"
#include "pattern_eval.h"

namespace pattern {
inline namespace SEARCH_BUILD {

// stage_of as a table: a function shared with plain code is only evaluated while compiling.
struct stage_table {
    uint8_t of[65] = {};
    constexpr stage_table() {
        for (int discs = 0; discs <= 64; discs++) of[discs] = static_cast<uint8_t>(stage_of(discs));
    }
};
constexpr stage_table STAGE_OF_DISCS{};

inline int32_t evaluate_folded(const evaluator::folded& f, uint64_t own, uint64_t other) {
    const int16_t* stage =
        f.tables + static_cast<size_t>(STAGE_OF_DISCS.of[bb::popcount(own | other)]) * f.stage_size;
    int own_moves = bb::popcount(bb::mobility(own, other));
    int other_moves = bb::popcount(bb::mobility(other, own));
    if (own_moves > MOBILITY_SIZE - 1) own_moves = MOBILITY_SIZE - 1;
    if (other_moves > MOBILITY_SIZE - 1) other_moves = MOBILITY_SIZE - 1;
    int32_t v = stage[0] + stage[1 + own_moves] + stage[1 + MOBILITY_SIZE + other_moves];
    const evaluator::piece* p = f.pieces;
    for (const evaluator::group *g = f.groups, *last = g + f.group_count; g != last; g++) {
        uint64_t mine = 0, theirs = 0;
        for (const evaluator::piece* end = p + g->pieces; p != end; p++) {
            mine |= ((((own >> p->shift) & p->mask) * p->multiplier) >> p->down) << p->at;
            theirs |= ((((other >> p->shift) & p->mask) * p->multiplier) >> p->down) << p->at;
        }
        const uint16_t* digits = f.digits + g->digits;
        v += stage[g->table + digits[mine] + 2u * digits[theirs]];
    }
    return v;
}

}  // namespace SEARCH_BUILD
}  // namespace pattern
