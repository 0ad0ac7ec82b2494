// The quicksort of sort_moves, on any array of entries with a score: the search's move
// lists, and at compile time the tables that give its result for short lists at once.
#pragma once
#include <cstdint>

#include "search_build.h"

inline namespace SEARCH_BUILD {

// One step of the quicksort on m[lo..hi]: on return lo..j and i..hi are left to sort, and
// what lies between them is in its place.
template <class Entry>
constexpr void partition_by_score(Entry* m, int32_t lo, int32_t hi, int32_t& i, int32_t& j) {
    i = lo, j = hi;
    int32_t x = m[(lo + hi) / 2].score;
    while (i <= j) {
        while (m[i].score < x) i++;
        while (x < m[j].score) j--;
        if (i <= j) {
            Entry t = m[i];
            m[i] = m[j];
            m[j] = t;
            i++;
            j--;
        }
    }
}

template <class Entry>
constexpr void quicksort_by_score(Entry* m, int32_t lo, int32_t hi) {
    for (;;) {
        int32_t i = lo, j = hi;
        partition_by_score(m, lo, hi, i, j);
        if (lo < j) quicksort_by_score(m, lo, j);
        if (i >= hi) return;
        lo = i;
    }
}

}  // namespace SEARCH_BUILD
