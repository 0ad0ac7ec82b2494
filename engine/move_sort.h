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

// The same partitions, each made only when the reader reaches its range, so a search cut off
// after its first moves skips sorting the rest. The ranges never overlap, so every entry read
// is the one the whole sort leaves there.
template <class Entry>
class lazy_sort_by_score {
public:
    lazy_sort_by_score(Entry* m, int32_t lo, int32_t hi) : m_(m) {
        if (lo < hi) push(lo, hi);
    }
    // Sorts as far as position k.
    void reach(int32_t k) {
        while (top_ > 0 && k >= lo_[top_ - 1]) {
            top_--;
            int32_t lo = lo_[top_], hi = hi_[top_];
            for (;;) {
                int32_t i = lo, j = hi;
                partition_by_score(m_, lo, hi, i, j);
                if (i < hi) push(i, hi);
                if (lo >= j) break;
                hi = j;
            }
        }
    }

private:
    void push(int32_t lo, int32_t hi) { lo_[top_] = lo, hi_[top_] = hi, top_++; }
    Entry* m_;
    // The ranges left to sort, the lowest on top. Each holds two entries or more, so a list
    // of at most 60 moves, one for each empty square, leaves at most 30.
    int32_t lo_[30], hi_[30];
    int top_ = 0;
};

}  // namespace SEARCH_BUILD
