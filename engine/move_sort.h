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

// Of the n <= 64 entries m[0..n-1], those whose score is below x and those whose score is
// above it, as bits.
template <class Entry>
inline void score_masks(const Entry* m, int32_t n, int32_t x, uint64_t& below, uint64_t& above) {
    below = above = 0;
    for (int32_t k = 0; k < n; k++) {
        below |= uint64_t(m[k].score < x) << k;
        above |= uint64_t(x < m[k].score) << k;
    }
}

// partition_by_score() on at most 64 entries, its scans read off bit masks of the keys instead
// of a compare and a branch the processor cannot predict for every entry. Until the pointers
// meet, the entries between them are untouched by the swaps, so the masks made at the start
// tell where each scan stops; a scan that finds no stop there halts on the entry the last swap
// left just beyond, as the entry-by-entry scan does.
template <class Entry>
inline void partition_by_masks(Entry* m, int32_t lo, int32_t hi, int32_t& i, int32_t& j) {
    uint64_t below, above;
    score_masks(m + lo, hi - lo + 1, m[(lo + hi) / 2].score, below, above);
    int32_t a = 0, b = hi - lo;
    while (a <= b) {
        uint64_t between = (~uint64_t(0) << a) & (~uint64_t(0) >> (63 - b));
        uint64_t stop_a = ~below & between, stop_b = ~above & between;
        int32_t next_a = stop_a ? __builtin_ctzll(stop_a) : b + 1;
        b = stop_b ? 63 - __builtin_clzll(stop_b) : a - 1;
        a = next_a;
        if (a <= b) {
            Entry t = m[lo + a];
            m[lo + a] = m[lo + b];
            m[lo + b] = t;
            a++;
            b--;
        }
    }
    i = lo + a, j = lo + b;
}

// What finishes a short range at once, in the order the quicksort leaves it: here nothing.
struct no_short_sort {
    template <class Entry>
    static bool sort(Entry*, int32_t, int32_t) {
        return false;
    }
};

// The same partitions, each made only when the reader reaches its range, so a search cut off
// after its first moves skips sorting the rest. The ranges never overlap, so every entry read
// is the one the whole sort leaves there. Short::sort(m, lo, hi) may finish a range of two or
// more entries at once, returning true, as the quicksort would leave it.
template <class Entry, class Short = no_short_sort>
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
            while (!Short::sort(m_, lo, hi)) {
                int32_t i = lo, j = hi;
                partition_by_masks(m_, lo, hi, i, j);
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
