#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "position.h"
#include "test_support.h"

namespace {

using Turns = logged_game;

std::string packed(const rev_board& g) { return grid_text(g.cells); }

TEST_F(Turns, ASideWithAMoveKeepsTheTurn) {
    game.play(3, 2);
    log.events.clear();
    game.next_turn();
    EXPECT_EQ(game.side, LIGHT);
    EXPECT_EQ(game.running, 1);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(Turns, PassesAreAnnouncedAndHandTheTurnBack) {
    struct Case {
        std::string position;
        int32_t side_after;
        const char* message;
    } cases[] = {
        // Dark has just moved; Light to move has no move, Dark can take h8.
        // One empty square, h8, that only the side not to move can take.
        {ONLY_DARK_TAKES_H8 + "O", DARK, "message:Light must pass, Dark's move;"},
        {ONLY_LIGHT_TAKES_H8 + "X", LIGHT, "message:Dark must pass, Light's move;"},
    };
    for (const Case& c : cases) {
        set(c.position);
        log.events.clear();
        int32_t order[64];
        std::copy(square_order, square_order + 64, order);
        int32_t top = flip_top, dark = game.dark_count, light = game.light_count;
        game.next_turn();
        EXPECT_EQ(game.side, c.side_after);
        EXPECT_EQ(game.running, 1);
        EXPECT_EQ(message_log(), c.message);
        EXPECT_EQ(flip_top, top) << "a pass leaves no record";
        EXPECT_EQ(game.dark_count, dark);
        EXPECT_EQ(game.light_count, light);
        EXPECT_TRUE(std::equal(square_order, square_order + 64, order));
    }
}

// A record without hooks (a tool's, a helper's) plays, passes and ends as the window's does,
// and shows nothing.
TEST_F(Turns, ARecordWithoutHooksPlaysPassesAndEndsAsOneWithHooks) {
    rev_board bare;  // no hooks at all
    std::vector<int32_t> moves;
    bare.new_game();
    while (bare.running) {
        int32_t list[64];
        int32_t n = list_moves(bare, list);
        ASSERT_GT(n, 0);
        int32_t m = list[(moves.size() * 7) % static_cast<size_t>(n)];
        int32_t discs = bare.discs;
        bare.play(column_of(m), row_of(m));
        ASSERT_EQ(bare.discs, discs + 1) << "play made the move";
        moves.push_back(m);
        bare.next_turn();
    }
    EXPECT_EQ(bare.side, 0);
    std::string bare_cells = packed(bare);
    game.new_game();
    for (int32_t m : moves) {
        game.play(column_of(m), row_of(m));
        game.next_turn();
    }
    EXPECT_EQ(game.running, 0);
    EXPECT_EQ(packed(game), bare_cells);
    EXPECT_EQ(game.dark_count, bare.dark_count);
    EXPECT_EQ(game.light_count, bare.light_count);

    std::string error;
    ASSERT_TRUE(set_position(bare, ONLY_DARK_TAKES_H8 + "O", error)) << error;
    bare.next_turn();
    EXPECT_EQ(bare.side, DARK) << "Light passes";
    EXPECT_EQ(bare.running, 1);
}

TEST_F(Turns, TheEndIsAnnouncedAndTheDiscsArePackedByColour) {
    std::string draw(64, 'X');
    std::fill(draw.begin() + 32, draw.end(), 'O');
    draw[27] = 'O';
    draw[36] = 'X';  // keeps 32 each
    std::string wipe_out(64, '-');
    wipe_out[27] = wipe_out[28] = wipe_out[35] = wipe_out[36] = 'O';
    // Six empty squares a1-c2 whose rays meet only Dark discs before the frame: Light sits
    // on squares off every line through them, so neither side can move.
    std::string stuck(64, 'X');
    for (int k : {0, 1, 2, 8, 9, 10}) stuck[k] = '-';
    for (int k : {21, 22, 23, 30, 31, 39, 43, 51, 52, 59, 60, 61}) stuck[k] = 'O';
    struct Case {
        std::string position;
        const char* message;
        int dark, light;
    } cases[] = {
        {draw + "X", "message:The game was a draw.;", 32, 32},
        {wipe_out + "X", "message:Light player wins!;", 0, 4},
        {stuck + "O", "message:Dark player wins!;", 46, 12},
    };
    for (const Case& c : cases) {
        set(c.position);
        ASSERT_EQ(game.dark_count, c.dark);
        ASSERT_EQ(game.light_count, c.light);
        int32_t real[100];
        std::copy(board, board + 100, real);
        log.events.clear();
        game.next_turn();
        EXPECT_EQ(message_log(), std::string(c.message) + "animate;");
        EXPECT_EQ(game.running, 0);
        EXPECT_EQ(game.side, 0);
        std::string expected = std::string(c.dark, 'X') + std::string(64 - c.dark - c.light, '-') +
                               std::string(c.light, 'O');
        EXPECT_EQ(packed(game), expected);
        EXPECT_TRUE(std::equal(board, board + 100, real)) << "the board keeps the real position";
        log.events.clear();
        game.next_turn();
        EXPECT_TRUE(log.events.empty()) << "a finished game stays finished";
        EXPECT_EQ(packed(game), expected);
    }
}

// A finished game of 30 Dark against 28 Light discs, regrouped: Dark fills rows 1-3 and a4-f4
// from the top left, Light fills rows 6-8 and e5-h5 from the bottom right, and the six squares
// between stay empty.
TEST_F(Turns, PackedDisplayOfThirtyToTwentyEight) {
    game.dark_count = 30;
    game.light_count = 28;
    game.show_final_position();
    std::string rows = packed(game);
    EXPECT_EQ(rows.substr(0, 24), std::string(24, 'X'));
    EXPECT_EQ(rows.substr(24, 8), "XXXXXX--");
    EXPECT_EQ(rows.substr(32, 8), "----OOOO");
    EXPECT_EQ(rows.substr(40), std::string(24, 'O'));
    EXPECT_EQ(message_log(), "animate;");
}

}  // namespace
