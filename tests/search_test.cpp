#include "search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "move_sort.h"
#include "position.h"
#include "reference_search.h"
#include "search_root.h"
#include "state.h"
#include "test_support.h"

namespace {

using Search = logged_game;
using SortMoves = fresh_engine;

std::string sorted_names(int32_t lo, int32_t hi) {
    std::string s;
    for (int32_t k = lo; k <= hi; k++) s += char(move_stack[k].square);
    return s;
}

TEST_F(SortMoves, LeavesEqualKeysInTheQuicksortsOrder) {
    struct Case {
        std::vector<int32_t> keys;  // for entries named A, B, C, ...
        const char* expected;
    } cases[] = {
        {{2, 1, 2, 1}, "DBAC"},
        {{5, 5, 5}, "CBA"},
        {{1, 1, 1, 1}, "CDAB"},
        {{3}, "A"},
        {{1, 2}, "AB"},
        {{2, 1}, "BA"},
        {{4, 4}, "BA"},
        {{3, 0, 2, 5, 1}, "BECAD"},
        {{0, 0, 1, 0, 0, 1}, nullptr},
    };
    for (const Case& c : cases) {
        int32_t n = static_cast<int32_t>(c.keys.size());
        for (int32_t k = 0; k < n; k++) move_stack[5 + k] = {'A' + k, c.keys[k]};
        move_stack[4] = {'<', -100};
        move_stack[5 + n] = {'>', -100};
        sort_moves(5, 4 + n);
        for (int32_t k = 1; k < n; k++)
            EXPECT_LE(move_stack[4 + k].score, move_stack[5 + k].score) << "ascending";
        if (c.expected) {
            EXPECT_EQ(sorted_names(5, 4 + n), c.expected);
        }
        EXPECT_EQ(move_stack[4].square, '<') << "nothing outside the range is touched";
        EXPECT_EQ(move_stack[5 + n].square, '>');
    }
}

// The search sorts a long list only as far as its loop reads: each entry read, and every
// entry before it, must be the one the whole sort leaves there, also among many equal keys.
TEST_F(SortMoves, LazySortReadsWhatTheWholeSortLeaves) {
    uint32_t state = 99;
    for (int32_t n : {6, 7, 12, 20, 33, 60}) {
        for (int32_t spread : {2, 5, 40}) {
            std::vector<move_entry> listed;
            for (int32_t k = 0; k < n; k++) {
                state = state * 1103515245u + 12345u;
                listed.push_back({k, int32_t(state >> 16) % spread});
            }
            std::vector<move_entry> whole = listed;
            quicksort_by_score(whole.data(), 0, n - 1);
            std::vector<move_entry> lazy = listed;
            lazy_sort_by_score<move_entry> sorted(lazy.data(), 0, n - 1);
            for (int32_t k = 0; k < n; k++) {
                sorted.reach(k);
                for (int32_t j = 0; j <= k; j++)
                    ASSERT_EQ(lazy[j].square, whole[j].square) << n << "/" << spread << " at " << k;
            }
            // Jumping straight to the end sorts all at once.
            lazy = listed;
            lazy_sort_by_score<move_entry> at_once(lazy.data(), 0, n - 1);
            at_once.reach(n - 1);
            for (int32_t j = 0; j < n; j++) EXPECT_EQ(lazy[j].square, whole[j].square);
        }
    }
}

// The builds this processor runs, with a line for each compiled one it cannot run, so a
// build that goes untested says so.
std::vector<search_build> builds_under_test() {
    for (const search_build& b : compiled_search_builds())
        if (!b.runs)
            std::printf("[ SKIPPED  ] search build %s: this processor lacks %s\n", b.name, b.needs);
    return runnable_search_builds();
}

// The position as a search must leave it: the whole engine state, less the traces a search
// may leave, its move stack, its node count and the order of the empty squares.
engine_snapshot position_of(const rev_board& g) {
    engine_snapshot s = engine_snapshot::take(g);
    std::sort(s.square_order + g.discs, s.square_order + 64);
    std::fill(s.move_stack, s.move_stack + MOVE_STACK_SIZE, move_entry{0, 0});
    s.search_nodes = 0;
    s.move_stack_high = 0;
    return s;
}

// The engine's search and the plain mailbox walk must build the same tree: the same value,
// move, node count and the same order of empty squares afterwards, on every build of it.
TEST_F(Search, FastSearchBuildsTheSameTreeAsTheMailboxWalk) {
    const std::vector<search_build> roots = builds_under_test();
    struct Plan {
        int32_t empties, mode, depth, alpha, beta;
    } plans[] = {
        {50, MODE_MIDGAME, 4, -32767, 32767},
        {40, MODE_MIDGAME, 3, -32767, 32767},
        {30, MODE_MIDGAME, 4, -50, 50},
        {24, MODE_MIDGAME, 5, -32767, 32767},
        {12, MODE_WLD, 12, -2, 2},
        {11, MODE_EXACT, 11, -127, 127},
        {9, MODE_EXACT, 9, -3, 5},
        {3, MODE_EXACT, 3, -127, 127},
        {2, MODE_EXACT, 2, -127, 127},
        {1, MODE_WLD, 1, -2, 2},
        {56, MODE_MIDGAME, 2, -32767, 32767},
    };
    uint32_t state = 2024;
    for (int round = 0; round < 6; round++) {
        for (const Plan& plan : plans) {
            std::string position = random_position(game, plan.empties, state);
            for (auto& [name, root, runs, needs] : roots) {
                set(position);
                // A scrambled empty part, as earlier searches leave it.
                std::rotate(square_order + game.discs,
                            square_order + game.discs + round % (64 - game.discs),
                            square_order + 64);
                std::vector<int32_t> order(square_order, square_order + 64);
                search_mode = plan.mode;
                move_stack[0].square = -1;
                reference_nodes = 0;
                int32_t expected = reference_search(game, plan.depth, plan.alpha, plan.beta);
                int32_t expected_move = move_stack[0].square;
                std::vector<int32_t> expected_order(square_order, square_order + 64);
                std::copy(order.begin(), order.end(), square_order);
                engine_snapshot before = position_of(game);
                move_stack[0].square = -1;
                uint64_t nodes = search_nodes;
                EXPECT_EQ(root(game, plan.depth, plan.alpha, plan.beta), expected)
                    << name << " " << position;
                EXPECT_EQ(move_stack[0].square, expected_move) << name << " " << position;
                EXPECT_EQ(search_nodes - nodes, reference_nodes) << name << " " << position;
                EXPECT_EQ(std::vector<int32_t>(square_order, square_order + 64), expected_order)
                    << name << " " << position;
                EXPECT_EQ(first_difference(position_of(game), before), "")
                    << "search left the position changed";
                EXPECT_EQ(move_top, 0);
            }
        }
    }
}

// A search past its node limit stops soon after it, in every build, and leaves the position,
// the stacks and the invariants as it found them; without the limit the same search is whole.
TEST_F(Search, ANodeLimitStopsTheSearchCleanly) {
    struct Plan {
        int32_t empties, mode, depth, alpha, beta;
        uint64_t limit;
    } plans[] = {
        {30, MODE_MIDGAME, 5, -32767, 32767, 2000},
        {13, MODE_EXACT, 13, -127, 127, 2000},
        {14, MODE_WLD, 14, -2, 2, 1},
    };
    uint32_t state = 77;
    for (const Plan& plan : plans) {
        std::string position = random_position(game, plan.empties, state);
        for (auto& [name, root, runs, needs] : builds_under_test()) {
            search_mode = plan.mode;
            set(position);
            std::vector<int32_t> order(square_order, square_order + 64);
            uint64_t before = search_nodes;
            int32_t whole = root(game, plan.depth, plan.alpha, plan.beta);
            uint64_t whole_nodes = search_nodes - before;
            ASSERT_GT(whole_nodes, 4 * plan.limit) << name << " " << position;

            std::copy(order.begin(), order.end(), square_order);
            engine_snapshot start = position_of(game);
            before = search_nodes;
            search_node_limit = search_nodes + plan.limit;
            root(game, plan.depth, plan.alpha, plan.beta);
            search_node_limit = NO_NODE_LIMIT;
            uint64_t used = search_nodes - before;
            EXPECT_GT(used, plan.limit) << name << " " << position;
            EXPECT_LT(used, whole_nodes / 2) << name << " " << position;
            EXPECT_EQ(first_difference(position_of(game), start), "") << name << " " << position;
            EXPECT_EQ(move_top, 0) << name;
            EXPECT_TRUE(engine_consistent(game)) << name;

            std::copy(order.begin(), order.end(), square_order);
            before = search_nodes;
            EXPECT_EQ(root(game, plan.depth, plan.alpha, plan.beta), whole) << name;
            EXPECT_EQ(search_nodes - before, whole_nodes) << name;
        }
    }
}

// Plain minimax over the disc difference, written apart from the engine.
int32_t minimax(rev_board& g, bool passed) {
    int32_t list[64];
    std::vector<int32_t> moves(list, list + list_moves(g, list));
    if (moves.empty()) {
        if (passed) return g.disc_difference();
        g.side = opponent(g.side);
        int32_t v = -minimax(g, true);
        g.side = opponent(g.side);
        return v;
    }
    int32_t best = -1000;
    for (int32_t m : moves) {
        g.make_move(m);
        best = std::max(best, -minimax(g, false));
        g.undo_move();
    }
    return best;
}

TEST_F(Search, EndgameModesAreExact) {
    uint32_t state = 77;
    for (int k = 0; k < 40; k++) {
        int32_t empties = 1 + k % 10;
        set(random_position(game, empties, state));
        int32_t truth = minimax(game, false);
        search_mode = MODE_EXACT;
        EXPECT_EQ(game.search(empties, -127, 127), truth) << position_text(game);
        search_mode = MODE_WLD;
        EXPECT_EQ(game.search(empties, -2, 2), (truth > 0) - (truth < 0)) << position_text(game);
    }
}

TEST_F(Search, AFinishedGameKeepsTheMarker) {
    set(NOBODY_TAKES_H8 + "O");
    struct Case {
        int32_t mode, alpha, beta, expected;
    } cases[] = {{MODE_MIDGAME, -32767, 32767, -(61 - 2) - 100},
                 {MODE_EXACT, -127, 127, -(61 - 2)},
                 {MODE_WLD, -2, 2, -1}};
    for (const Case& c : cases) {
        uint64_t nodes = search_nodes;
        EXPECT_EQ(search_from_root(game, c.mode, 1, c.alpha, c.beta), c.expected);
        EXPECT_EQ(move_stack[0].square, -1);
        EXPECT_EQ(search_nodes - nodes, 1u);
    }
}

TEST_F(Search, ARootPassWritesZeroAndNegatesTheOpponentsValue) {
    set(ONLY_LIGHT_TAKES_H8 + "X");
    int32_t v = search_from_root(game, MODE_EXACT, 1, -5, 100);
    EXPECT_EQ(move_stack[0].square, 0);
    set(ONLY_LIGHT_TAKES_H8 + "O");
    int32_t light = game.search(1, -100, 5);
    EXPECT_EQ(v, -light);
    EXPECT_EQ(light, 62 - 2) << "a value that reaches beta is returned as it is";
}

// The recorded root move is the first move of the sorted list that reaches the best value.
TEST_F(Search, EqualValuesKeepTheEarlierListedMove) {
    uint32_t state = 5;
    int checked_ties = 0;
    for (int k = 0; k < 60; k++) {
        set(random_position(game, 8, state));
        // The sorted root list, as the search builds it.
        int32_t n = 0;
        std::vector<int32_t> order(square_order, square_order + 64);
        for (int32_t p = game.discs; p < 64; p++) {
            int32_t s = square_order[p];
            if (!game.is_legal_square(s, game.side)) continue;
            move_stack[++n].square = s;
            game.make_move(s);
            move_stack[n].score = game.count_moves();
            game.undo_move();
        }
        sort_moves(1, n);
        std::vector<int32_t> listed, values;
        for (int32_t i = 1; i <= n; i++) listed.push_back(move_stack[i].square);
        for (int32_t s : listed) {
            game.make_move(s);
            values.push_back(-minimax(game, false));
            game.undo_move();
        }
        int32_t best = *std::max_element(values.begin(), values.end());
        checked_ties += std::count(values.begin(), values.end(), best) > 1;
        std::copy(order.begin(), order.end(), square_order);
        EXPECT_EQ(search_from_root(game, MODE_EXACT, 8, -127, 127), best);
        EXPECT_EQ(move_stack[0].square,
                  listed[std::find(values.begin(), values.end(), best) - values.begin()]);
        // In the win/loss/draw window every value is inside, so the first listed move that
        // wins (or draws, or the very first) is recorded.
        std::copy(order.begin(), order.end(), square_order);
        int32_t sign = (best > 0) - (best < 0);
        EXPECT_EQ(search_from_root(game, MODE_WLD, 8, -2, 2), sign);
        auto first = std::find_if(values.begin(), values.end(),
                                  [&](int32_t v) { return (v > 0) - (v < 0) == sign; });
        EXPECT_EQ(move_stack[0].square, listed[first - values.begin()]);
    }
    EXPECT_GT(checked_ties, 5) << "the positions should include ties";
}

}  // namespace
