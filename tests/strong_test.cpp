// The strong player: its search at fixed depths against a plain negamax and the solver, the
// table and the threads leaving values alone, passes and finished games, the clock.
#include "strong.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bitboard.h"
#include "builds.h"

namespace {

using strong::SCALE;

// Weights of no meaning but fixed: every search here sees the same evaluation.
pattern::weight_set random_weights(unsigned seed) {
    pattern::weight_set w;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(-96, 96);
    for (int16_t& v : w.values) v = static_cast<int16_t>(value(random));
    return w;
}

const pattern::weight_set& weights() {
    static const pattern::weight_set w = random_weights(7);
    return w;
}

strong::player& fresh_player(strong::player& p, int threads, uint64_t mb = 4) {
    std::string error;
    EXPECT_TRUE(p.configure(threads, mb, weights(), error)) << error;
    return p;
}

uint64_t bit(int x) { return uint64_t(1) << x; }

solver::position start() {
    return solver::position_from_squares(
        "---------------------------OX------XO---------------------------X");
}

// The position after `plies` random legal moves (passes made when forced) from the start.
solver::position random_position(int plies, unsigned seed) {
    std::mt19937 random(seed);
    solver::position pos = start();
    for (int k = 0; k < plies; k++) {
        uint64_t moves = solver::legal_moves(pos);
        if (!moves) {
            if (!bb::mobility(pos.opponent, pos.player)) break;
            pos = solver::after_move(pos, solver::PASS);
            moves = solver::legal_moves(pos);
        }
        std::vector<int> list;
        for (; moves; moves &= moves - 1) list.push_back(__builtin_ctzll(moves));
        pos = solver::after_move(pos, list[random() % list.size()]);
    }
    return pos;
}

int empties(const solver::position& p) { return 64 - bb::popcount(p.player | p.opponent); }

// Negamax without pruning, the definition the search must meet: a finished game is worth
// its disc difference with the empty squares to the winner; at depth 0 the evaluation
// (no position here comes near its bound), a full board or a finished game its score; a pass
// takes no depth.
int negamax(const pattern::evaluator& e, uint64_t p, uint64_t o, int depth) {
    uint64_t moves = bb::mobility(p, o);
    if (!moves && !bb::mobility(o, p)) {
        int d = bb::popcount(p) - bb::popcount(o), left = 64 - bb::popcount(p | o);
        return (d > 0 ? d + left : d < 0 ? d - left : 0) * SCALE;
    }
    if (depth == 0) return e.evaluate(p, o);
    if (!moves) return -negamax(e, o, p, depth);
    int best = -1000000;
    for (; moves; moves &= moves - 1) {
        int x = __builtin_ctzll(moves);
        uint64_t f = bb::flips(p, o, x);
        best = std::max(best, -negamax(e, o & ~f, p | f | bit(x), depth - 1));
    }
    return best;
}

struct fixed_case {
    int plies;
    unsigned seed;
    int depth;
};

TEST(StrongSearch, FixedDepthsMeetPlainNegamaxWithAndWithoutTheTable) {
    const fixed_case cases[] = {{0, 1, 1},   {0, 1, 4},   {1, 2, 5},  {6, 3, 4},  {12, 4, 5},
                                {20, 5, 4},  {30, 6, 5},  {40, 7, 4}, {44, 8, 6}, {50, 9, 5},
                                {52, 10, 8}, {54, 11, 7}, {20, 12, 3}};
    pattern::evaluator e(weights());
    strong::player p;
    fresh_player(p, 1);
    for (const fixed_case& c : cases) {
        solver::position pos = random_position(c.plies, c.seed);
        SCOPED_TRACE(solver::squares_of(pos) + " depth " + std::to_string(c.depth));
        int expected = negamax(e, pos.player, pos.opponent, c.depth);
        int move_plain, move_table;
        int plain = p.search(pos, c.depth, move_plain, false);
        EXPECT_EQ(plain, expected);
        // Twice with the table: the second search meets the first one's entries.
        for (int k = 0; k < 2; k++) EXPECT_EQ(p.search(pos, c.depth, move_table), expected);
        // The move reaches the value: searched one ply less from the child.
        ASSERT_GE(move_table, 0);
        ASSERT_LT(move_table, 64);
        solver::position child = solver::after_move(pos, move_table);
        EXPECT_EQ(-negamax(e, child.player, child.opponent, c.depth - 1), expected);
    }
}

TEST(StrongSearch, ATableOfEveryDepthLeavesEachDepthsValue) {
    // One table through depths 1 to 7 and back, shallow entries under deep searches and the
    // other way round, each value as a search without the table finds it.
    solver::position pos = random_position(24, 21);
    strong::player with, without;
    fresh_player(with, 1);
    fresh_player(without, 1);
    for (int depth : {1, 2, 3, 4, 5, 6, 7, 6, 5, 3, 7, 1}) {
        int a, b;
        EXPECT_EQ(with.search(pos, depth, a), without.search(pos, depth, b, false))
            << "depth " << depth;
    }
}

// A fixed-depth move of the selective search on one thread, the endgame solver left out.
strong::choice selective_choice(strong::player& p, const solver::position& pos, int depth) {
    strong::limits l;
    l.move_ms = 0;
    l.depth = depth;
    l.solver = false;
    l.selective = true;
    return p.choose(pos, l);
}

TEST(StrongSearch, SearchesToTheEndMeetTheSolver) {
    strong::player p;
    fresh_player(p, 1);
    solver::endgame_solver s;
    std::string error;
    ASSERT_TRUE(s.configure(1, 4, "generic", error)) << error;
    int checked = 0;
    for (unsigned seed = 1; checked < 12; seed++) {
        solver::position pos = random_position(50 + seed % 4, seed);
        if (!solver::legal_moves(pos)) continue;
        SCOPED_TRACE(solver::squares_of(pos));
        solver::result r = s.solve(pos, false);
        int move;
        // As deep as the empty squares, or deeper: every line ends, the evaluation is never
        // asked.
        for (int extra : {0, 3})
            EXPECT_EQ(p.search(pos, empties(pos) + extra, move), r.value * SCALE);
        solver::position child = solver::after_move(pos, move);
        EXPECT_EQ(-s.solve(child, false).value, r.value) << "move " << solver::move_name(move);
        // The selective search too: no cut where every line ends.
        strong::choice c = selective_choice(p, pos, empties(pos));
        EXPECT_EQ(c.how, strong::mode::exact);
        EXPECT_EQ(c.value, r.value * SCALE);
        checked++;
    }
}

TEST(StrongSearch, EveryBuildFindsTheSameValuesMovesAndNodes) {
    // Each build this processor runs against the plain one: the same tree, node for node,
    // with the table and without (a leaf valued otherwise would change the tree).
    struct build_case {
        int plies;
        unsigned seed;
        int depth;
    };
    const build_case cases[] = {{4, 31, 6}, {16, 32, 7}, {28, 33, 6}, {40, 34, 5}, {50, 35, 8}};
    std::string error;
    int builds = 0;
    for (const bb::compiled_build& b : bb::compiled_builds()) {
        if (!b.runs || std::string(b.name) == "generic") continue;
        builds++;
        // Both tables start empty and see the same searches.
        strong::player plain, wide;
        ASSERT_TRUE(plain.configure(1, 4, weights(), error, "generic")) << error;
        EXPECT_STREQ(plain.build(), "generic");
        ASSERT_TRUE(wide.configure(1, 4, weights(), error, b.name)) << error;
        EXPECT_STREQ(wide.build(), b.name);
        for (const build_case& c : cases) {
            solver::position pos = random_position(c.plies, c.seed);
            SCOPED_TRACE(std::string(b.name) + " " + solver::squares_of(pos));
            for (bool table : {false, true}) {
                int plain_move, wide_move;
                int plain_value = plain.search(pos, c.depth, plain_move, table);
                uint64_t plain_nodes = plain.nodes();
                EXPECT_EQ(wide.search(pos, c.depth, wide_move, table), plain_value);
                EXPECT_EQ(wide_move, plain_move);
                EXPECT_EQ(wide.nodes(), plain_nodes);
            }
        }
    }
    if (builds == 0) GTEST_SKIP() << "this processor runs the plain build alone";
}

TEST(StrongPlayer, RefusesABuildThatIsNotCompiledIn) {
    strong::player p;
    std::string error;
    EXPECT_FALSE(p.configure(1, 4, weights(), error, "sse9"));
    EXPECT_EQ(error, "the strong player has no build sse9");
}

TEST(StrongSearch, TheSelectiveCutLeavesTheExactSearchAlone) {
    // The selective search fills the table with its bounds first; the exact search that
    // follows on the same table still meets plain negamax, though the selective values
    // differ from it: bounds taken from the table would show.
    const fixed_case cases[] = {{10, 41, 6}, {20, 42, 7}, {30, 43, 6}, {36, 44, 7},
                                {44, 45, 7}, {14, 46, 7}, {26, 47, 6}, {40, 48, 6}};
    pattern::evaluator e(weights());
    strong::player p;
    fresh_player(p, 1);
    int differ = 0;
    for (const fixed_case& c : cases) {
        solver::position pos = random_position(c.plies, c.seed);
        SCOPED_TRACE(solver::squares_of(pos) + " depth " + std::to_string(c.depth));
        const int selective = selective_choice(p, pos, c.depth).value;
        const int expected = negamax(e, pos.player, pos.opponent, c.depth);
        int move;
        EXPECT_EQ(p.search(pos, c.depth, move), expected);
        differ += selective != expected;
    }
    EXPECT_GT(differ, 0) << "the cut changed no value: the test shows nothing";
}

TEST(StrongSearch, TheSelectiveCutKeepsNearTheExactValueOnTheTrainedWeights) {
    // The cut is fitted to the trained evaluation: on it, at a fixed depth, the selective
    // value stays near the exact one, rarely far, for well under half the nodes. (At a
    // margin of one spread it was 1.0 disc off on average here, one position over 4.)
    pattern::weight_set trained;
    std::string error;
    ASSERT_TRUE(pattern::load_weights(COMMITTED_WEIGHTS, trained, error)) << error;
    strong::player selective, exact;
    ASSERT_TRUE(selective.configure(1, 16, trained, error)) << error;
    ASSERT_TRUE(exact.configure(1, 16, trained, error)) << error;
    const int positions = 20, depth = 8;
    double off = 0;
    int far = 0;
    uint64_t selective_nodes = 0, exact_nodes = 0;
    for (int k = 0; k < positions; k++) {
        solver::position pos = random_position(10 + k * 2, 70 + static_cast<unsigned>(k));
        if (!solver::legal_moves(pos)) continue;
        strong::choice c = selective_choice(selective, pos, depth);
        int move;
        int value = exact.search(pos, depth, move);
        selective_nodes += c.nodes;
        exact_nodes += exact.nodes();
        off += std::abs(c.value - value) / double(SCALE);
        far += std::abs(c.value - value) > 4 * SCALE;
    }
    EXPECT_LT(off / positions, 1.5);
    EXPECT_LE(far, positions / 10);
    EXPECT_LT(selective_nodes, exact_nodes / 2);
}

TEST(StrongSearch, PassesAndFinishedGames) {
    struct pass_case {
        const char* squares;
        int expected_move;
    };
    // Dark to move has no move but Light has; a board where neither can move; a full board.
    const pass_case cases[] = {
        {"OOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOX--X", solver::PASS},
        {"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX---O", solver::NO_MOVE},
        {"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOX", solver::NO_MOVE},
    };
    strong::player p;
    fresh_player(p, 2);
    for (const pass_case& c : cases) {
        solver::position pos = solver::position_from_squares(c.squares);
        SCOPED_TRACE(c.squares);
        strong::limits l;
        l.move_ms = 50;
        strong::choice ch = p.choose(pos, l);
        EXPECT_EQ(ch.move, c.expected_move);
        int move;
        p.search(pos, 3, move);
        EXPECT_EQ(move, c.expected_move);
    }
    // The full board: 32 to 32, a draw; the other finished board: Dark 61 and 3 empty squares
    // to it, Light to move has lost by 64.
    int move;
    EXPECT_EQ(p.search(solver::position_from_squares(cases[2].squares), 2, move), 0);
    EXPECT_EQ(p.search(solver::position_from_squares(cases[1].squares), 2, move), -64 * SCALE);
}

TEST(StrongPlayer, OneThreadAndManyFindOneValueAtAFixedDepth) {
    strong::player one, many;
    fresh_player(one, 1);
    fresh_player(many, 6);
    strong::limits l;
    l.move_ms = 0;  // no clock: the depth alone
    l.solver = false;
    l.selective = false;  // the exact search, whose value no order of the threads changes
    for (unsigned seed : {31u, 32u, 33u}) {
        solver::position pos = random_position(10 + 8 * static_cast<int>(seed % 3), seed);
        SCOPED_TRACE(solver::squares_of(pos));
        for (int depth : {3, 6}) {
            l.depth = depth;
            strong::choice a = one.choose(pos, l), b = many.choose(pos, l);
            EXPECT_EQ(a.value, b.value) << "depth " << depth;
            EXPECT_EQ(a.depth, depth);
            EXPECT_EQ(b.depth, depth);
            // Several moves may share the value; whichever is chosen reaches it.
            int check;
            EXPECT_EQ(-one.search(solver::after_move(pos, b.move), depth - 1, check), a.value);
        }
    }
}

TEST(StrongPlayer, EndgamesAreSolvedWithinTheTime) {
    strong::player p;
    fresh_player(p, 2);
    solver::endgame_solver s;
    std::string error;
    ASSERT_TRUE(s.configure(1, 4, "generic", error)) << error;
    for (unsigned seed : {41u, 42u, 43u}) {
        solver::position pos = random_position(50, seed);
        if (!solver::legal_moves(pos)) continue;
        strong::limits l;
        l.move_ms = 500;
        strong::choice c = p.choose(pos, l);
        EXPECT_EQ(c.how, strong::mode::exact);
        EXPECT_EQ(c.value, s.solve(pos, false).value * SCALE);
        EXPECT_EQ(-s.solve(solver::after_move(pos, c.move), false).value * SCALE, c.value);
    }
}

TEST(StrongPlayer, AMoveKeepsToItsTime) {
    // Midgame positions, and positions where the solver is tried and may have to give up;
    // the margin allows for a loaded machine (three threads on two cores under the sanitizers
    // took 60 ms for 20), not for a search that runs on past its clock.
    strong::player p;
    fresh_player(p, 3, 16);
    for (int plies : {2, 20, 34, 38, 42}) {
        for (double ms : {20.0, 80.0}) {
            solver::position pos = random_position(plies, 50 + plies);
            if (!solver::legal_moves(pos)) continue;
            strong::limits l;
            l.move_ms = ms;
            auto t0 = std::chrono::steady_clock::now();
            strong::choice c = p.choose(pos, l);
            double took =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            EXPECT_LT(took, ms + 150) << plies << " plies, " << ms << " ms";
            EXPECT_TRUE(solver::legal_moves(pos) & bit(c.move));
        }
    }
}

TEST(GameClock, BudgetsAddUpToLessThanTheClock) {
    struct clock_case {
        double main_s, byo_s;
        int stones;
    };
    // Absolute time, little time, main time with byo-yomi, byo-yomi alone.
    const clock_case cases[] = {{300, 0, 0}, {2, 0, 0}, {0.3, 0, 0}, {10, 5, 10}, {0, 3, 5}};
    for (const clock_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.main_s) + " " + std::to_string(c.byo_s) + " " +
                     std::to_string(c.stones));
        strong::game_clock clock;
        clock.settings(c.main_s, c.byo_s, c.stones);
        ASSERT_TRUE(clock.running());
        // Our 30 moves, each taking all of its budget: the main time is never overrun, and in
        // byo-yomi no period is.
        double main_used = 0, period_used = 0;
        int in_period = 0;
        bool in_byo = c.main_s == 0;
        for (int move = 0; move < 30; move++) {
            int left = 60 - 2 * move - 1;
            double ms = clock.budget_ms(left);
            EXPECT_GT(ms, 0);
            if (!in_byo) {
                main_used += ms;
                if (main_used > c.main_s * 1000) {
                    ASSERT_GT(c.stones, 0) << "main time overrun at move " << move;
                    in_byo = true;
                    main_used = c.main_s * 1000;
                }
            } else {
                period_used += ms;
                EXPECT_LE(period_used, c.byo_s * 1000) << "byo-yomi overrun at move " << move;
                if (++in_period == c.stones) in_period = 0, period_used = 0;
            }
            clock.spent(ms);
        }
    }
}

TEST(GameClock, TimeLeftGivesTheBudget) {
    strong::game_clock clock;
    clock.move_ms = 1000;
    EXPECT_EQ(clock.budget_ms(40), 1000);  // no clock: the time a move
    clock.settings(0, 10, 0);              // byo-yomi time without stones: no limit
    EXPECT_FALSE(clock.running());
    EXPECT_EQ(clock.budget_ms(40), 1000);
    clock.settings(600, 0, 0);
    // Little time left: well within it, and never nothing.
    clock.left(0.5, 0);
    EXPECT_LT(clock.budget_ms(40), 500.0 / 10);
    EXPECT_GT(clock.budget_ms(40), 0);
    clock.left(0.01, 0);
    EXPECT_LE(clock.budget_ms(30), 10);
    clock.left(0, 0);
    EXPECT_GT(clock.budget_ms(30), 0);
    // Four stones to play in 2 s.
    clock.left(2, 4);
    EXPECT_LE(clock.budget_ms(30), 500);
    EXPECT_GT(clock.budget_ms(30), 300);
    // --move-time caps a generous clock.
    clock.move_ms = 100;
    clock.move_ms_given = true;
    clock.left(600, 0);
    EXPECT_EQ(clock.budget_ms(50), 100);
}

}  // namespace
