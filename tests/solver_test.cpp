// The endgame solver: its values against the fixed tree's exact mode and the rules, passes and
// finished games, threads, table sizes and stopping.
#include "solver.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "position.h"
#include "search.h"
#include "search_root.h"
#include "test_support.h"

namespace {

using solver::endgame_solver;
using solver::scoring;

class Solver : public logged_game {
protected:
    solver::position pos(const std::string& text) {
        std::string squares, error;
        EXPECT_TRUE(read_position(text, squares, error)) << error;
        return solver::position_from_squares(squares);
    }
    static void configure(endgame_solver& s, int threads, uint64_t mb = 16,
                          const std::string& build = "generic") {
        std::string error;
        ASSERT_TRUE(s.configure(threads, mb, build, error)) << error;
    }
    // The value after `move` from the mover's view, solved afresh on one thread.
    int value_after(const solver::position& p, int move, scoring how) {
        endgame_solver s;
        configure(s, 1);
        return -s.solve(solver::after_move(p, move), false, how).value;
    }
};

uint64_t perft(const solver::position& p, int depth) {
    if (depth == 0) return 1;
    uint64_t moves = solver::legal_moves(p);
    if (!moves) {
        solver::position passed = solver::after_move(p, solver::PASS);
        return solver::legal_moves(passed) ? perft(passed, depth - 1) : 0;
    }
    uint64_t n = 0;
    for (; moves; moves &= moves - 1)
        n += perft(solver::after_move(p, __builtin_ctzll(moves)), depth - 1);
    return n;
}

TEST_F(Solver, MovesAndFlipsCountTheStartsKnownPerft) {
    EXPECT_EQ(perft(pos("start"), 8), 390216u);
    const solver::position start = pos("start");
    EXPECT_EQ(solver::squares_of(start),
              "---------------------------OX------XO---------------------------X");
    EXPECT_EQ(solver::squares_of(solver::after_move(start, 19)),  // d3 flips d4
              "-------------------X-------XX------XO---------------------------O");
}

// Values stated by counting discs: a finished game gives its empty squares to the winner,
// or leaves them out when scoring by discs alone.
TEST_F(Solver, PassesAndFinishedGamesScoreAsOthelloDoes) {
    const std::string WIPE_OUT =  // Dark's a1 takes Light's only disc, 58 squares left empty
        "-OX-----"
        "--------"
        "--------"
        "---XX---"
        "---XX---"
        "--------"
        "--------"
        "--------";
    struct Case {
        std::string position;
        scoring how;
        int value;
        std::string line;
    } cases[] = {
        {NOBODY_TAKES_H8 + "O", scoring::empties_to_winner, -(61 - 2) - 1, ""},
        {NOBODY_TAKES_H8 + "O", scoring::discs_only, -(61 - 2), ""},
        {NOBODY_TAKES_H8 + "X", scoring::empties_to_winner, 61 - 2 + 1, ""},
        {ONLY_LIGHT_TAKES_H8 + "X", scoring::empties_to_winner, 2 - 62, "pass h8"},
        {ONLY_LIGHT_TAKES_H8 + "O", scoring::discs_only, 62 - 2, "h8"},
        {ONLY_DARK_TAKES_H8 + "X", scoring::empties_to_winner, 62 - 2, "h8"},
        {ONLY_DARK_TAKES_H8 + "O", scoring::empties_to_winner, 2 - 62, "pass h8"},
        {WIPE_OUT + "X", scoring::empties_to_winner, 64, "a1"},
        {WIPE_OUT + "X", scoring::discs_only, 7, "a1"},
    };
    for (const std::string& build : {std::string("generic"), std::string("widest")}) {
        endgame_solver s;
        configure(s, 2, 1, build == "widest" ? current_search_build().name : build);
        for (const Case& c : cases) {
            for (bool wld : {false, true}) {
                solver::result r = s.solve(pos(c.position), wld, c.how);
                std::string line;
                for (int m : r.pv) line += (line.empty() ? "" : " ") + solver::move_name(m);
                EXPECT_EQ(r.value, wld ? (c.value > 0) - (c.value < 0) : c.value)
                    << c.position << (wld ? " --wld" : "");
                EXPECT_EQ(line, c.line) << c.position;
                EXPECT_EQ(solver::move_name(r.move),
                          c.line.empty() ? "none" : c.line.substr(0, c.line.find(' ')));
                EXPECT_FALSE(r.stopped);
            }
        }
    }
}

// The levels' exact and win/loss/draw searches score by discs alone; so does the solver here.
TEST_F(Solver, AgreesWithTheFixedTreesExactMode) {
    std::vector<endgame_solver> solvers(runnable_search_builds().size());
    for (size_t b = 0; b < solvers.size(); b++)
        configure(solvers[b], 1 + static_cast<int>(b), 4, runnable_search_builds()[b].name);
    uint32_t state = 2024;
    for (int k = 0; k < 42; k++) {
        int empties = 1 + k % 14;
        std::string text = random_position(game, empties, state);
        set(text);
        search_mode = MODE_EXACT;
        const int truth = game.search(empties, -127, 127);
        for (size_t b = 0; b < solvers.size(); b++) {
            const solver::position p = pos(text);
            solver::result exact = solvers[b].solve(p, false, scoring::discs_only);
            EXPECT_EQ(exact.value, truth) << text << " in " << runnable_search_builds()[b].name;
            EXPECT_EQ(value_after(p, exact.move, scoring::discs_only), truth) << text;
            solver::result wld = solvers[b].solve(p, true, scoring::discs_only);
            EXPECT_EQ(wld.value, (truth > 0) - (truth < 0)) << text;
        }
    }
}

// Random positions far enough from the end that the threads split the tree.
TEST_F(Solver, AnyNumberOfThreadsFindsTheSameValues) {
    endgame_solver one, many;
    configure(one, 1);
    configure(many, 8, 16, current_search_build().name);
    uint32_t state = 99;
    for (int k = 0; k < 6; k++) {
        std::string text = random_position(game, 18 + k % 3, state);
        const solver::position p = pos(text);
        solver::result a = one.solve(p, false), b = many.solve(p, false);
        EXPECT_EQ(b.value, a.value) << text;
        // a move of the best value, perhaps another than the one thread's
        EXPECT_EQ(value_after(p, b.move, scoring::empties_to_winner), a.value) << text;
        EXPECT_EQ(many.solve(p, true).value, (a.value > 0) - (a.value < 0)) << text;
    }
}

// An evaluation changes the order moves are tried in, never a value: a sensible one (more
// discs of one's own and fewer moves of the other's) and a perverse one (the reverse) both
// find the values of the mobility ordering, and the solver does call them.
int counted_calls = 0;
int32_t greedy(const void* calls, uint64_t own, uint64_t other) {
    __atomic_add_fetch(static_cast<int*>(const_cast<void*>(calls)), 1, __ATOMIC_RELAXED);
    return 128 * (__builtin_popcountll(own) - __builtin_popcountll(other)) -
           64 * __builtin_popcountll(solver::legal_moves({other, own, true}));
}
int32_t perverse(const void* calls, uint64_t own, uint64_t other) {
    return -greedy(calls, own, other);
}

TEST_F(Solver, AnEvaluationOrdersTheMovesButChangesNoValue) {
    endgame_solver plain, sensible, contrary;
    configure(plain, 1);
    configure(sensible, 1);
    configure(contrary, 3, 16, current_search_build().name);
    sensible.set_evaluation(greedy, &counted_calls);
    contrary.set_evaluation(perverse, &counted_calls);
    uint32_t state = 31;
    for (int k = 0; k < 6; k++) {
        std::string text = random_position(game, 16 + k % 3, state);
        const solver::position p = pos(text);
        const solver::result truth = plain.solve(p, false);
        counted_calls = 0;
        const solver::result a = sensible.solve(p, false);
        EXPECT_GT(counted_calls, 0) << text;
        EXPECT_EQ(a.value, truth.value) << text;
        EXPECT_EQ(value_after(p, a.move, scoring::empties_to_winner), truth.value) << text;
        EXPECT_EQ(contrary.solve(p, false).value, truth.value) << text;
        EXPECT_EQ(contrary.solve(p, true).value, (truth.value > 0) - (truth.value < 0)) << text;
    }
}

TEST_F(Solver, TheTableSizeChangesNoValue) {
    endgame_solver tiny, large;
    configure(tiny, 2, 1);
    configure(large, 2, 256);
    uint32_t state = 7;
    for (int k = 0; k < 4; k++) {
        std::string text = random_position(game, 19, state);
        EXPECT_EQ(tiny.solve(pos(text), false).value, large.solve(pos(text), false).value) << text;
    }
}

TEST_F(Solver, RefusesTablesItCannotHave) {
    endgame_solver s;
    std::string error;
    EXPECT_FALSE(s.configure(1, 0, "generic", error));
    EXPECT_NE(error.find("0 MB"), std::string::npos) << error;
    // a petabyte: more than any machine that runs the tests has
    EXPECT_FALSE(s.configure(1, uint64_t(1) << 30, "generic", error));
    EXPECT_NE(error.find("cannot allocate"), std::string::npos) << error;
    EXPECT_FALSE(s.configure(1, 16, "avx3", error));
}

TEST_F(Solver, TheStopFlagEndsASolveAtOnce) {
    // FFO #45: seconds of work on any core
    const solver::position p =
        pos("---XXXX-X-XXXO--XXOXOO--XXXOXO--XXOXXO---OXXXOO-O-OOOO------OO-- X");
    endgame_solver s;
    configure(s, 2);
    int stop = 1;
    EXPECT_TRUE(s.solve(p, false, scoring::empties_to_winner, &stop).stopped);
    stop = 0;
    std::thread raise([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        __atomic_store_n(&stop, 1, __ATOMIC_RELAXED);
    });
    auto start = std::chrono::steady_clock::now();
    solver::result r = s.solve(p, false, scoring::empties_to_winner, &stop);
    raise.join();
    EXPECT_TRUE(r.stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // and the solver is whole afterwards
    stop = 0;
    EXPECT_EQ(s.solve(pos(NOBODY_TAKES_H8 + "X"), false).value, 60);
}

}  // namespace
