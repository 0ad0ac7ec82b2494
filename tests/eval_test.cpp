/*
 * Tests the scores that the search relies on. evaluate adds three differences between the side to
 * move and the other side: moves, frontier values and square weights. final_score, wld_sign and
 * disc_difference score from the disc counts and the side alone. The last tests compare these with
 * what search returns at depth 0, where search_mode selects the kind of score.
 */
#include "eval.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "position.h"
#include "search.h"
#include "test_support.h"

namespace {

using Evaluation = logged_game;

// A corner disc with its board neighbours filled, a lone disc on f7, and the centre.
const std::string SCATTERED =
    "XO------"
    "OO------"
    "--------"
    "---OX---"
    "---XO---"
    "--------"
    "-----X--"
    "-------- X";

TEST_F(Evaluation, StartPositionIsEvenForBothSides) {
    for (int32_t s : {DARK, LIGHT}) {
        game.side = s;
        EXPECT_EQ(game.count_moves(), 4);
        EXPECT_EQ(game.frontier_total(), 0);
        EXPECT_EQ(game.weighted_discs(), 0);
        EXPECT_EQ(game.evaluate(), 0);
        EXPECT_EQ(game.side, s) << "evaluate gives the side back";
    }
}

TEST_F(Evaluation, FrontierValueOfSingleDiscs) {
    set(SCATTERED);  // a1's other five neighbours are frame, not empty
    // A disc loses one point for each empty neighbour, but a disc with none scores 2 instead of 0.
    EXPECT_EQ(game.frontier_value(square_index(0, 0)), 2);
    EXPECT_EQ(game.frontier_value(square_index(1, 0)), -2) << "c1 and c2 empty";
    EXPECT_EQ(game.frontier_value(square_index(5, 6)), -8) << "isolated disc";
    // Three of the eight neighbours of d4 hold discs, which leaves five empty.
    EXPECT_EQ(game.frontier_value(square_index(3, 3)), -5);
}

TEST_F(Evaluation, TermsAddUpFromTheSideToMove) {
    set(SCATTERED);
    // Dark: a1 +2 frontier, 65 weight; e4, d5 -5 each and weight 1; f7 -8 and 3.
    // Light: b1 -2/-3, a2 -2/-3, b2 -5/-29, d4 -5/1, e5 -5/1.
    int32_t dark_frontier = 2 - 5 - 5 - 8, light_frontier = -2 - 2 - 5 - 5 - 5;
    int32_t dark_weights = 65 + 1 + 1 + 3, light_weights = -3 - 3 - 29 + 1 + 1;
    // The frontier sums are -16 for Dark and -19 for Light, a difference of 3; the weights below
    // are 70 and -33, a difference of 103.
    EXPECT_EQ(game.frontier_total(), dark_frontier - light_frontier);
    EXPECT_EQ(game.weighted_discs(), dark_weights - light_weights);
    int32_t dark_moves = game.count_moves();
    game.side = LIGHT;
    int32_t light_moves = game.count_moves();
    EXPECT_EQ(game.frontier_total(), light_frontier - dark_frontier);
    EXPECT_EQ(game.evaluate(), (light_moves - dark_moves) + (light_frontier - dark_frontier) +
                                   (light_weights - dark_weights));
    EXPECT_EQ(game.side, LIGHT);
}

TEST_F(Evaluation, FinishedGameScores) {
    // A win scores 100 plus the disc difference, so 40 to 24 gives 116, and a draw gives 0. When
    // one side has no discs the score is 10000 whatever the count, so 1 to 0 does not give 101.
    // The loser's score is the same with a minus sign.
    struct Case {
        int32_t dark, light, side, final_score, wld;
    } cases[] = {
        {40, 24, DARK, 116, 1},    {40, 24, LIGHT, -116, -1},  {33, 31, DARK, 102, 1},
        {33, 31, LIGHT, -102, -1}, {32, 32, DARK, 0, 0},       {20, 20, LIGHT, 0, 0},
        {20, 0, DARK, 10000, 1},   {20, 0, LIGHT, -10000, -1}, {0, 20, LIGHT, 10000, 1},
        {0, 20, DARK, -10000, -1}, {1, 0, DARK, 10000, 1},
    };
    for (const Case& c : cases) {
        // Only the counts and the side are set, not the board, so these functions must not depend
        // on the squares.
        game.dark_count = c.dark;
        game.light_count = c.light;
        game.side = c.side;
        EXPECT_EQ(game.final_score(), c.final_score) << c.dark << "-" << c.light << " " << c.side;
        EXPECT_EQ(game.wld_sign(), c.wld) << c.dark << "-" << c.light << " " << c.side;
        EXPECT_EQ(game.disc_difference(), c.side == DARK ? c.dark - c.light : c.light - c.dark);
    }
}

// The search scores depth-0 leaves on its own bitboards; they must agree with the record's
// own evaluation everywhere, in every mode.
TEST_F(Evaluation, SearchLeavesScoreAsTheRecordDoes) {
    uint32_t state = 99;
    for (int k = 0; k < 300; k++) {
        set(random_position(game, 4 + k % 57, state));
        for (int32_t s : {DARK, LIGHT}) {
            game.side = s;
            struct {
                int32_t mode, expected;
            } modes[] = {{MODE_MIDGAME, game.evaluate()},
                         {MODE_EXACT, game.disc_difference()},
                         {MODE_WLD, game.wld_sign()}};
            for (auto m : modes) {
                search_mode = m.mode;
                EXPECT_EQ(game.search(0, -32767, 32767), m.expected)
                    << position_text(game) << " mode " << m.mode;
            }
        }
    }
}

TEST_F(Evaluation, DepthZeroScoresAWipedOutPositionHeuristically) {
    set("--------"
        "--------"
        "--------"
        "---XX---"
        "---XX---"
        "--------"
        "--------"
        "-------- O");
    search_mode = MODE_MIDGAME;
    // By the terms tested above, Light scores 16 here: no moves on either side, 20 from the four
    // Dark discs with five empty neighbours each, and -4 for their weights. Depth 0 does not look
    // for the end of the game; depth 1 finds that neither side can move and returns the final
    // score.
    EXPECT_EQ(game.search(0, -32767, 32767), game.evaluate());
    EXPECT_NE(game.evaluate(), game.final_score());
    EXPECT_EQ(game.search(1, -32767, 32767), -10000) << "at depth 1 the game is over";
}

}  // namespace
