// The move times' histogram behind the percentiles of --stats: a time at a rank within 1 %.
#include "time_histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "test_support.h"

namespace {

using TimeHistogram = fresh_engine;

// A time at a rank comes out at most 1 % above the exact one (1 us below 1 us), never below
// it, and never above the slowest; the slowest is exact.
TEST_F(TimeHistogram, KeepsPercentilesWithinOnePercent) {
    struct Case {
        const char* what;
        std::vector<double> times;
        uint64_t rank;
        double exact;
    } cases[] = {
        {"one time", {7.25}, 1, 7.25},
        {"all equal", std::vector<double>(10, 5.0), 10, 5.0},
        {"1 to 1000 ms, rank 999", {}, 999, 999.0},
        {"1 to 1000 ms, rank 1", {}, 1, 1.0},
        {"below a microsecond", {0.0004, 0.0002}, 2, 0.0004},
        {"past the last bucket, the slowest", {3.0, 2e7, 5e7}, 3, 5e7},
        {"zero", {0.0, 0.0, 3.0}, 2, 0.0},
    };
    for (int ms = 1; ms <= 1000; ms++) cases[2].times.push_back(ms), cases[3].times.push_back(ms);
    for (const Case& c : cases) {
        time_histogram h;
        for (double t : c.times) h.add(t);
        double slowest = *std::max_element(c.times.begin(), c.times.end());
        EXPECT_EQ(h.count(), c.times.size()) << c.what;
        EXPECT_EQ(h.slowest(), slowest) << c.what;
        double got = h.at_rank(c.rank);
        EXPECT_GE(got, c.exact) << c.what;
        EXPECT_LE(got, std::max(c.exact * 1.01, 0.001)) << c.what;
        EXPECT_LE(got, slowest) << c.what;
    }
    // Past 10^7 ms the buckets end: a time there is given as the slowest.
    time_histogram h;
    for (double t : {3.0, 2e7, 5e7}) h.add(t);
    EXPECT_EQ(h.at_rank(2), 5e7);
}

// The 99.9th percentile of --stats, by the rank rounded up: with 2000 times it is the 1998th,
// with 2001 the 1999th, whatever the tail holds.
TEST_F(TimeHistogram, FindsTheTailByRank) {
    for (int extra : {0, 1}) {
        time_histogram h;
        for (int k = 0; k < 1998; k++) h.add(1.0);
        for (int k = 0; k < 2 + extra; k++) h.add(700.0);
        uint64_t rank = (h.count() * 999 + 999) / 1000;
        EXPECT_EQ(rank, 1998u + extra);
        double got = h.at_rank(rank);
        if (extra)
            EXPECT_EQ(got, 700.0);
        else
            EXPECT_TRUE(got >= 1.0 && got <= 1.01) << got;
    }
}

// Many times spread over six orders of magnitude, against the sorted list at every rank
// that a percentile from 1 % to 99.99 % names.
TEST_F(TimeHistogram, MatchesTheSortedTimes) {
    std::vector<double> times;
    time_histogram h;
    uint32_t state = 12345;
    for (int k = 0; k < 200000; k++) {
        state = state * 1103515245u + 12345u;
        double t = 0.01 * std::pow(10.0, (state >> 8) % 600000 / 100000.0);
        times.push_back(t);
        h.add(t);
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    for (uint64_t per_ten_thousand : {100, 5000, 9000, 9900, 9990, 9999}) {
        uint64_t rank = (times.size() * per_ten_thousand + 9999) / 10000;
        double exact = sorted[rank - 1];
        double got = h.at_rank(rank);
        EXPECT_GE(got, exact) << per_ten_thousand;
        EXPECT_LE(got, exact * 1.01) << per_ten_thousand;
    }
    EXPECT_EQ(h.at_rank(times.size()), sorted.back());
}

}  // namespace
