// Every build of the bitboard primitives against the rules walked square by square on an 8x8
// grid, in positions of every stage of a game and at the edges. This program links the
// bitboard library alone, without the engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bitboard_build.h"
#include "builds.h"

namespace {

uint64_t bit(int x, int y) { return uint64_t(1) << (y * 8 + x); }

// The discs of o that p flips by playing on (x, y), walking each of the eight directions.
uint64_t walked_flips(uint64_t p, uint64_t o, int x, int y) {
    uint64_t all = 0;
    for (int dx = -1; dx <= 1; dx++)
        for (int dy = -1; dy <= 1; dy++) {
            if (dx == 0 && dy == 0) continue;
            uint64_t run = 0;
            int cx = x + dx, cy = y + dy;
            while (cx >= 0 && cx < 8 && cy >= 0 && cy < 8 && (o & bit(cx, cy))) {
                run |= bit(cx, cy);
                cx += dx, cy += dy;
            }
            if (cx >= 0 && cx < 8 && cy >= 0 && cy < 8 && (p & bit(cx, cy))) all |= run;
        }
    return all;
}

uint64_t walked_flips(uint64_t p, uint64_t o, int b) { return walked_flips(p, o, b % 8, b / 8); }

uint64_t walked_moves(uint64_t p, uint64_t o) {
    uint64_t moves = 0;
    for (int b = 0; b < 64; b++)
        if (!((p | o) >> b & 1) && walked_flips(p, o, b)) moves |= uint64_t(1) << b;
    return moves;
}

int count(uint64_t b) {
    int n = 0;
    for (; b; b &= b - 1) n++;
    return n;
}

struct position {
    std::string name;
    uint64_t p, o;
};

// Random positions with n discs, each side's share at random, from a fixed seed.
std::vector<position> positions() {
    std::vector<position> all = {
        {"start", bit(4, 3) | bit(3, 4), bit(3, 3) | bit(4, 4)},
        // p on a1, o along the whole first row, column and diagonal: the longest runs.
        {"long runs", bit(0, 0) | bit(7, 0) | bit(0, 7) | bit(7, 7), 0},
        {"empty board", 0, 0},
        {"p alone", 0x00ff00ff00ff00ffULL, 0},
        // Columns a and h: what wraps round a row's end must not count.
        {"edge columns", 0x8181818181818181ULL & 0x00ffff0000ffff00ULL,
         0x4242424242424242ULL | 0x0100000000000080ULL},
    };
    all[1].o = (0x00000000000000feULL | 0x0101010101010100ULL | 0x8040201008040200ULL) & ~all[1].p &
               ~bit(6, 0) & ~bit(0, 6) & ~bit(6, 6);
    uint64_t state = 88172645463325252ULL;
    auto next = [&] {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return state;
    };
    for (int discs : {6, 12, 20, 30, 40, 50, 56, 60, 61, 62, 63, 64})
        for (int round = 0; round < 12; round++) {
            uint64_t p = 0, o = 0;
            for (int placed = 0; placed < discs;) {
                int b = int(next() % 64);
                if ((p | o) >> b & 1) continue;
                (next() & 1 ? p : o) |= uint64_t(1) << b;
                placed++;
            }
            all.push_back({std::to_string(discs) + " discs #" + std::to_string(round), p, o});
        }
    return all;
}

using answers_fn = void (*)(uint64_t, uint64_t, primitive_answers&);

struct build_case {
    bb::compiled_build build;
    answers_fn answers;
};

void PrintTo(const build_case& c, std::ostream* out) { *out << c.build.name; }

std::vector<build_case> every_build() {
    const answers_fn entries[] = {SEARCH_BUILD_ENTRIES(primitive_answers)};
    std::vector<build_case> cases;
    for (const bb::compiled_build& b : bb::compiled_builds())
        cases.push_back({b, entries[cases.size()]});
    return cases;
}

class Primitives : public ::testing::TestWithParam<build_case> {
protected:
    void SetUp() override {
        if (!GetParam().build.runs)
            GTEST_SKIP() << "this processor lacks " << GetParam().build.needs;
    }
};

TEST_P(Primitives, AgreeWithTheRulesWalkedOnTheGrid) {
    for (const position& pos : positions()) {
        SCOPED_TRACE(pos.name);
        const uint64_t p = pos.p, o = pos.o, empty = ~(p | o);
        primitive_answers a;
        GetParam().answers(p, o, a);
        EXPECT_EQ(a.popcount, count(p));
        EXPECT_EQ(a.mobility, walked_moves(p, o));
        for (int b = 0; b < 64; b++) {
            SCOPED_TRACE("bit " + std::to_string(b));
            // The last empty square: every other one filled with o's discs.
            uint64_t own = p & ~(uint64_t(1) << b), full_o = ~own & ~(uint64_t(1) << b);
            EXPECT_EQ(a.last_flip_count[b], count(walked_flips(own, full_o, b)));
            if (!(empty >> b & 1)) continue;
            uint64_t f = walked_flips(p, o, b);
            uint64_t child_p = o & ~f, child_o = p | f | uint64_t(1) << b;
            EXPECT_EQ(a.flips[b], f);
            EXPECT_EQ(a.flips_and_replies[b][0], f);
            EXPECT_EQ(a.flips_and_replies[b][1], walked_moves(child_p, child_o));
            int u = next_empty(empty, b), w = u < 0 ? -1 : next_empty(empty, u);
            if (w < 0 || w == b) continue;
            uint64_t fu = walked_flips(p, o, u);
            EXPECT_EQ(a.flips_pair[b][0], f);
            EXPECT_EQ(a.flips_pair[b][1], fu);
            EXPECT_EQ(a.flips_and_replies_pair[b][0], f);
            EXPECT_EQ(a.flips_and_replies_pair[b][1], walked_moves(child_p, child_o));
            EXPECT_EQ(a.flips_and_replies_pair[b][2], fu);
            EXPECT_EQ(a.flips_and_replies_pair[b][3],
                      walked_moves(o & ~fu, p | fu | uint64_t(1) << u));
            EXPECT_EQ(a.flips_and_reply_flips[b][0], f);
            EXPECT_EQ(a.flips_and_reply_flips[b][1], walked_flips(child_p, child_o, u));
            EXPECT_EQ(a.flips_and_reply_flips[b][2], walked_flips(child_p, child_o, w));
        }
    }
}

// The cases above meet flips at all: a check that compared nothing would pass.
TEST(PrimitiveCases, FlipSomethingInEveryStage) {
    int flipping = 0, last_flipping = 0;
    for (const position& pos : positions())
        for (int b = 0; b < 64; b++) {
            if (!((pos.p | pos.o) >> b & 1) && walked_flips(pos.p, pos.o, b)) flipping++;
            if (walked_flips(pos.p & ~(uint64_t(1) << b), ~pos.p & ~(uint64_t(1) << b), b))
                last_flipping++;
        }
    EXPECT_GT(flipping, 500);
    EXPECT_GT(last_flipping, 2000);
}

INSTANTIATE_TEST_SUITE_P(EveryBuild, Primitives, ::testing::ValuesIn(every_build()),
                         [](const ::testing::TestParamInfo<build_case>& test) {
                             return std::string(test.param.build.name);
                         });

}  // namespace
