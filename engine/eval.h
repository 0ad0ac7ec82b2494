// Scores of a position from the side to move's view; the functions are rev_board members.
#pragma once
#include <cstdint>

#include "search_build.h"

// Indexed by board index; frame entries are 0. Absolute values add up to 560.
extern const int32_t square_weights[100];

inline namespace SEARCH_BUILD {
// A finished game's score from disc counts: the difference pushed past every evaluation,
// a wipe-out past every difference.
inline int32_t final_score_of(int32_t own, int32_t other) {
    if (own != 0 && other != 0) {
        int32_t d = own - other;
        return d > 0 ? d + 100 : d < 0 ? d - 100 : 0;
    }
    return other == 0 ? 10000 : -10000;
}
}  // namespace SEARCH_BUILD
