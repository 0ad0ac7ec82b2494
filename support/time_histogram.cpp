/*
 * Sorts times into buckets between fixed, geometrically spaced edges, and finds a rank by adding
 * up the counts from the quickest bucket on.
 */
#include "time_histogram.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double LOWEST_EDGE_MS = 0.001;
constexpr double STEP = 1.01;

// The edges, from 1 us to the first at or past 10^7 ms; built once, the same for every use.
const std::vector<double>& edges() {
    static const std::vector<double> e = [] {
        std::vector<double> v;
        for (int k = 0; v.empty() || v.back() < 1e7; k++)
            v.push_back(LOWEST_EDGE_MS * std::pow(STEP, k));
        return v;
    }();
    return e;
}

}  // namespace

// n edges separate n + 1 buckets.
time_histogram::time_histogram() : counts(edges().size() + 1, 0) {}

void time_histogram::add(double ms) {
    const std::vector<double>& e = edges();
    // upper_bound finds the first edge greater than ms, so a time equal to an edge belongs to the
    // bucket above it: 0.001 goes into counts[1].
    counts[std::upper_bound(e.begin(), e.end(), ms) - e.begin()]++;
    total++;
    max_ms = total == 1 ? ms : std::max(max_ms, ms);
}

double time_histogram::at_rank(uint64_t rank) const {
    const std::vector<double>& e = edges();
    uint64_t seen = 0;
    for (size_t k = 0; k < counts.size(); k++) {
        seen += counts[k];
        // The last bucket has no upper edge, so the slowest time stands in for it.
        if (seen >= rank) return k < e.size() ? std::min(e[k], max_ms) : max_ms;
    }
    return max_ms;
}
