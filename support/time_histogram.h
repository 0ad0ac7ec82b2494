// Move times counted in bounded memory, for the percentiles of a run of any length.
#pragma once
#include <cstdint>
#include <vector>

// Buckets whose edges grow by 1 % from 1 us up to 10^7 ms, one below and one above: a
// time at a rank is known to within 1 % above it (below 1 us, to within 1 us), however many
// times were added. The slowest time is kept exactly.
class time_histogram {
public:
    time_histogram();
    void add(double ms);
    uint64_t count() const { return total; }
    double slowest() const { return max_ms; }
    // The time at `rank` (1 to count(), from the quickest) given as the upper edge of its
    // bucket, or as the slowest time when that is smaller.
    double at_rank(uint64_t rank) const;

private:
    std::vector<uint64_t> counts;  // counts[k]: times below edge(k) and not below edge(k - 1)
    uint64_t total = 0;
    double max_ms = 0;
};
