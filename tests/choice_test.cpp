/*
 * Checks how the computer picks a move and what playing it changes. The level and the number of
 * empty squares select a random move, a midgame search or an endgame search, first as a bare plan
 * and then in real positions. The fixture tests share one game with the global board and move
 * stack, so a position is set up before a move is asked for and the result is read back from the
 * first stack entry. The generator tests need a seed before the draws they compare.
 */
#include "choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "position.h"
#include "random.h"
#include "search.h"
#include "test_support.h"

namespace {

using Choice = logged_game;

// Rows come in pairs on either side of a switch. At level 1, 57 empty squares give mode 0, 56 a
// midgame search of depth 6, 18 a win-loss-draw search and 16 an exact one. Both endgame modes
// search as deep as there are empty squares.
TEST(Levels, MethodByLevelAndEmptySquares) {
    struct Case {
        int32_t level, empties, mode, depth, alpha, beta;
    } cases[] = {
        {1, 60, 0, 0, 0, 0},
        {1, 57, 0, 0, 0, 0},
        {1, 56, MODE_MIDGAME, 6, -32767, 32767},
        {1, 19, MODE_MIDGAME, 6, -32767, 32767},
        {1, 18, MODE_WLD, 18, -2, 2},
        {1, 17, MODE_WLD, 17, -2, 2},
        {1, 16, MODE_EXACT, 16, -127, 127},
        {2, 56, MODE_MIDGAME, 5, -32767, 32767},
        {2, 18, MODE_MIDGAME, 5, -32767, 32767},
        {2, 17, MODE_WLD, 17, -2, 2},
        {2, 16, MODE_WLD, 16, -2, 2},
        {2, 15, MODE_EXACT, 15, -127, 127},
        {3, 57, 0, 0, 0, 0},
        {3, 56, MODE_MIDGAME, 4, -32767, 32767},
        {3, 17, MODE_MIDGAME, 4, -32767, 32767},
        {3, 16, MODE_WLD, 16, -2, 2},
        {3, 15, MODE_WLD, 15, -2, 2},
        {3, 14, MODE_EXACT, 14, -127, 127},
        {3, 1, MODE_EXACT, 1, -127, 127},
    };
    for (const Case& c : cases) {
        search_plan p = plan_for(c.level, c.empties);
        EXPECT_EQ(p.mode, c.mode) << c.level << "/" << c.empties;
        // Mode 0 runs no search, so the zeros in the other columns are only fillers and are not
        // compared.
        if (c.mode == 0) continue;
        EXPECT_EQ(p.depth, c.depth) << c.level << "/" << c.empties;
        EXPECT_EQ(p.alpha, c.alpha);
        EXPECT_EQ(p.beta, c.beta);
    }
}

// The choice in real positions follows the table: mode and depth reach the search.
TEST_F(Choice, ChoiceUsesTheLevelsMethod) {
    uint32_t state = 3;
    struct Case {
        int32_t level, empties, mode, depth;
    } cases[] = {{1, 56, MODE_MIDGAME, 6}, {1, 19, MODE_MIDGAME, 6}, {1, 16, MODE_EXACT, 16},
                 {3, 16, MODE_WLD, 16},    {3, 14, MODE_EXACT, 14},  {2, 30, MODE_MIDGAME, 5}};
    for (const Case& c : cases) {
        set(random_position(game, c.empties, state));
        move_choice choice = choose_move(game, c.level);
        EXPECT_EQ(choice.mode, c.mode) << c.level << "/" << c.empties;
        EXPECT_EQ(choice.depth, c.depth) << c.level << "/" << c.empties;
        EXPECT_GT(choice.square, 0);
        EXPECT_EQ(game.is_legal_move(column_of(choice.square), row_of(choice.square), game.side),
                  1);
        EXPECT_GT(choice.nodes, 0u);
    }
}

TEST_F(Choice, RandomMoveWithOneAndWithNoLegalMove) {
    // Dark's only move is h8 (the perft pass position with colours swapped).
    set(ONLY_DARK_TAKES_H8 + "X");
    for (int k = 0; k < 20; k++) {
        // Reset before each draw, so a call that records nothing cannot pass on the square left by
        // the previous round.
        move_stack[0].square = -1;
        game.random_move();
        EXPECT_EQ(move_stack[0].square, square_index(7, 7));
    }
    game.side = LIGHT;
    game.random_move();
    EXPECT_EQ(move_stack[0].square, 0);
}

TEST_F(Choice, RandomOpeningMovesAreLegalAndVaried) {
    std::set<int32_t> seen;
    // The seeds are fixed, so the set of moves seen is the same on each run and the count below
    // cannot fail by chance.
    for (unsigned seed = 1; seed <= 40; seed++) {
        set("start");
        seed_random(seed);
        game.random_move();
        int32_t s = move_stack[0].square;
        EXPECT_EQ(game.is_legal_move(column_of(s), row_of(s), DARK), 1);
        seen.insert(move_stack[0].square);
    }
    EXPECT_EQ(seen.size(), 4u) << "all four opening moves come up";
}

// The engine's generator is the C library's rand() for every seed, 0 (taken as 1) and those
// past 2^31 included, and draws from rand() in between change nothing of its sequence.
TEST(EngineRandom, IsTheCLibrarysRandSequenceOnAStateOfItsOwn) {
    seed_random(1);
    // glibc's first three after srand(1).
    EXPECT_EQ(next_random(), 1804289383);
    EXPECT_EQ(next_random(), 846930886);
    EXPECT_EQ(next_random(), 1681692777);
    for (unsigned seed :
         {0u, 1u, 2u, 7u, 12345u, 2147483647u, 2147483648u, 3000000000u, 4294967295u}) {
        srand(seed);
        seed_random(seed);
        for (int k = 0; k < 2000; k++) ASSERT_EQ(next_random(), rand()) << seed << ", draw " << k;
    }
    seed_random(99);
    std::vector<int32_t> alone;
    for (int k = 0; k < 50; k++) alone.push_back(next_random());
    seed_random(99);
    srand(5);
    for (int k = 0; k < 50; k++) {
        // Draws 0, 1 or 2 extra numbers between steps; a state shared with rand() would shift the
        // sequence at k = 1.
        for (int j = 0; j < k % 3; j++) rand();
        ASSERT_EQ(next_random(), alone[k]) << "draw " << k;
    }
}

TEST_F(Choice, BoardIndexTurnsBackIntoColumnAndRow) {
    // Light's only move is each corner in turn, on an otherwise full board.
    struct Case {
        // 64 squares row by row, then the side to move. In the first case Light at (0,0) turns the
        // X at (1,0) against its O at (2,0), which makes the three light discs counted below. The
        // cases (7,0) and (0,7) would expose a swapped column and row.
        std::string position;
        int32_t x, y;
    } cases[] = {
        {"-XOXXXXX" + std::string(56, 'X') + "O", 0, 0},
        {"XXXXXOX-" + std::string(56, 'X') + "O", 7, 0},
        {std::string(56, 'X') + "-XOXXXXX" + "O", 0, 7},
        {std::string(56, 'X') + "XXXXXOX-" + "O", 7, 7},
    };
    for (const Case& c : cases) {
        set(c.position);
        game.computer_move(1);
        EXPECT_EQ(board[square_index(c.x, c.y)], LIGHT) << c.x << "," << c.y;
        EXPECT_EQ(game.light_count, 3);
    }
}

TEST_F(Choice, NothingIsPlayedWhenTheSideMustPassOrTheGameIsOver) {
    struct Case {
        std::string position;
        // What the first stack entry holds afterwards: 0 when only Light is stuck, -1 when neither
        // side can move.
        int32_t marker;
    } cases[] = {
        {ONLY_DARK_TAKES_H8 + "O", 0},
        {NOBODY_TAKES_H8 + "O", -1},
    };
    for (const Case& c : cases) {
        for (int32_t level : {1, 2, 3}) {
            set(c.position);
            // Cleared after the setup, so the log can hold only what computer_move itself reports.
            log.events.clear();
            game.computer_move(level);
            EXPECT_EQ(move_stack[0].square, c.marker);
            EXPECT_EQ(game.side, LIGHT);
            EXPECT_EQ(game.discs, 63);
            EXPECT_TRUE(log.events.empty());
        }
    }
}

TEST_F(Choice, BothSidesPlayedByTheComputerMoveTogether) {
    game.dark_level = 2;
    game.light_level = 3;
    log.events.clear();
    game.new_game();
    EXPECT_EQ(game.discs, 6) << "Dark's first move and Light's reply";
    EXPECT_EQ(game.side, DARK);
    EXPECT_EQ(message_log(), "status;animate;status;animate;");
    // If Dark's move leaves Light without a move, Light's call plays nothing.
    game.dark_level = 1;
    game.light_level = 1;
    set("XXXXXXXX"
        "XXXXXXXX"
        "XXXXXXXX"
        "XXXXOXXX"
        "XXXOXXXX"
        "XXXXXXXX"
        "XXXXXXOO"
        "XXXXXX-- X");
    // 62 discs, with g8 and h8 empty. Dark at g8 turns g7, and Light then has no move at h8, so
    // the count stops at 63. Dark at h8 would let Light answer at g8 along the diagonal to d5.
    int32_t discs = game.discs;
    game.computer_turn();
    EXPECT_EQ(game.discs, discs + 1);
}

TEST_F(Choice, ADarkComputerMovesAtOnceInANewGame) {
    game.dark_level = 1;
    game.light_level = 0;
    game.new_game();
    EXPECT_EQ(game.discs, 5);
    EXPECT_EQ(game.side, LIGHT);
    EXPECT_EQ(game.cells[0], board[11]) << "cells follow the move";
    // A person on Dark: Light's computer waits for Dark's first move.
    game.dark_level = 0;
    game.light_level = 1;
    game.new_game();
    EXPECT_EQ(game.discs, 4);
    // The turn is driven by hand in this order: Dark's disc, the change of side, then the
    // computer's reply, taking the count from 4 to 6.
    game.play(3, 2);
    game.next_turn();
    game.computer_turn();
    EXPECT_EQ(game.discs, 6);
    EXPECT_EQ(game.side, DARK);
}

}  // namespace
