/*
 * Exercises the rules engine of a Reversi game: legal moves, flipping, undo, passes, line counts
 * and the reading of positions from text. Part of a position lives outside the rev_board object,
 * in board, square_order, flip_stack and flip_top, so the tests inspect these directly, and a
 * copied rev_board does not preserve them. The Rules tests use the fixture's game and its log of
 * hook calls, while the Perft and Position tests declare their own rev_board and fill it through
 * set_position. Positions are mostly written as 64 characters row by row, followed by the side to
 * move.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "perft.h"
#include "position.h"
#include "search.h"
#include "test_support.h"

namespace {

using Rules = logged_game;
using Perft = fresh_engine;
using Position = fresh_engine;

// Tests all 64 squares one by one for the side to move, independently of count_moves and
// list_moves. Scanning row by row yields ascending square indices, so a caller must sort its
// expected list before comparing.
std::vector<int32_t> legal_squares(const rev_board& g) {
    std::vector<int32_t> v;
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++)
            if (g.is_legal_move(x, y, g.side)) v.push_back(square_index(x, y));
    return v;
}

TEST_F(Rules, StartPositionAndItsFourMoves) {
    for (int32_t x = 0; x < 8; x++)
        for (int32_t y = 0; y < 8; y++) {
            int32_t expected = (x == 3 && y == 3) || (x == 4 && y == 4)   ? LIGHT
                               : (x == 4 && y == 3) || (x == 3 && y == 4) ? DARK
                                                                          : EMPTY;
            EXPECT_EQ(game.cells[cell_index(x, y)], expected) << x << "," << y;
        }
    EXPECT_EQ(game.side, DARK);
    EXPECT_EQ(game.discs, 4);
    EXPECT_EQ(game.dark_count, 2);
    EXPECT_EQ(game.light_count, 2);
    EXPECT_EQ(game.running, 1);
    EXPECT_EQ(flip_top, 0);
    EXPECT_EQ(game.count_moves(), 4);
    std::vector<int32_t> expected = {square_index(3, 2), square_index(2, 3), square_index(5, 4),
                                     square_index(4, 5)};
    // The moves above are listed in no particular order, while legal_squares returns them
    // ascending.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(legal_squares(game), expected);
    EXPECT_TRUE(log.events.empty()) << "new_game with people on both sides calls no hook";
}

TEST_F(Rules, PlayLeavesItsRecord) {
    game.play(3, 2);
    // The board is ten squares wide because of its frame, so (x, y) sits at (y + 1) * 10 + x + 1.
    // Square 44 is therefore (3, 3), the Light disc caught between the new disc at 34 and the Dark
    // one at 54.
    EXPECT_EQ(board[44], DARK);
    // A move's record is the squares it flipped, then their number, then the mover's colour. One
    // captured disc thus takes three entries, with the count and colour on top where undo can read
    // them first.
    ASSERT_EQ(flip_top, 3);
    EXPECT_EQ(flip_stack[0], 44);
    EXPECT_EQ(flip_stack[1], 1);
    EXPECT_EQ(flip_stack[2], DARK);
    EXPECT_EQ(game.dark_count, 4);
    EXPECT_EQ(game.light_count, 1);
    EXPECT_EQ(game.discs, 5);
    EXPECT_EQ(game.side, LIGHT);
    // Occupied squares fill the front of square_order, so the fifth disc belongs at position 4.
    // Square 34 gets there by swapping with 23, which moves to position 44, where 34 stood.
    EXPECT_EQ(square_order[4], 34);
    EXPECT_EQ(square_order[44], 23);
    EXPECT_EQ(game.cells[cell_index(3, 2)], DARK);
    EXPECT_EQ(game.cells[cell_index(3, 3)], DARK);
    EXPECT_EQ(log.events, (std::vector<std::string>{"status", "animate"}));
}

TEST_F(Rules, IgnoredPlaysChangeNothing) {
    struct Case {
        int32_t x, y;
        const char* why;
    } cases[] = {{3, 3, "occupied"},
                 {0, 0, "brackets nothing"},
                 {2, 2, "diagonal to nothing"},
                 {5, 2, "next to an own disc only"}};
    // All cases share one game, which works only because a refused play leaves the state
    // untouched. For (2, 2), the run over the Light discs on (3, 3) and (4, 4) ends at the empty
    // (5, 5), so nothing is bracketed.
    for (const Case& c : cases) {
        int32_t before[100], order[64];
        std::copy(board, board + 100, before);
        std::copy(square_order, square_order + 64, order);
        game.play(c.x, c.y);
        EXPECT_TRUE(std::equal(board, board + 100, before)) << c.why;
        EXPECT_TRUE(std::equal(square_order, square_order + 64, order)) << c.why;
        EXPECT_EQ(flip_top, 0) << c.why;
        EXPECT_EQ(game.side, DARK) << c.why;
        EXPECT_TRUE(log.events.empty()) << c.why;
    }
}

// Dark on c3 flips in all eight directions; each ray's record runs from its far end inwards.
TEST_F(Rules, MultiDirectionFlipsAreRecordedInDirectionOrder) {
    set("X-X-X---"
        "-OOO----"
        "XO-OOX--"
        "-OOOX---"
        "X-OXO---"
        "--X--X--"
        "--------"
        "-------- X");
    game.make_move(square_index(2, 2));
    std::vector<int32_t> expected = {
        square_index(1, 1),                      // up-left
        square_index(2, 1),                      // up
        square_index(3, 1),                      // up-right
        square_index(1, 2),                      // left
        square_index(4, 2), square_index(3, 2),  // right, far end first
        square_index(1, 3),                      // down-left
        square_index(2, 4), square_index(2, 3),  // down
        square_index(4, 4), square_index(3, 3),  // down-right
    };
    // The two topmost entries are the count and the colour, so leaving them off gives just the
    // flipped squares.
    std::vector<int32_t> record(flip_stack, flip_stack + flip_top - 2);
    EXPECT_EQ(record, expected);
    EXPECT_EQ(flip_stack[flip_top - 2], static_cast<int32_t>(expected.size()));
    EXPECT_EQ(flip_stack[flip_top - 1], DARK);
    for (int32_t q : expected) EXPECT_EQ(board[q], DARK) << q;
    // Ten Dark discs stood on the board, eleven are captured and one is placed, making 22.
    EXPECT_EQ(game.dark_count, 10 + 11 + 1);
    EXPECT_TRUE(engine_consistent(game));
}

TEST_F(Rules, RunsEndingAtTheFrameOrAnEmptySquareCaptureNothing) {
    set("OOO-----"
        "O-------"
        "O--OX---"
        "---XO---"
        "---XX---"
        "-OO-----"
        "--------"
        "-------- X");
    // The step is added to the square index to walk a ray: 1 or -1 along a row, 10 or -10 along a
    // column. A run counts only if a disc of the given colour closes it; reaching the frame or an
    // empty square yields 0, however long the run.
    struct Case {
        int32_t x, y, step;
        int32_t expected;
        const char* why;
    } cases[] = {
        {3, 0, -1, 0, "run along row 1 ends at the frame"},
        {0, 3, -10, 0, "run up column a ends at the frame"},
        {0, 5, 1, 0, "run b6-c6 ends at the empty d6"},
        {1, 1, 1, 0, "neighbour is empty"},
        {2, 2, 1, 1, "d3 bracketed by e3"},
        {5, 3, -1, 1, "e4 bracketed by d4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game.captures_in_direction(square_index(c.x, c.y), c.step, DARK), c.expected)
            << c.why;
}

TEST_F(Rules, FullBoardHasNoMoves) {
    // Light keeps one disc beside long Dark runs, so the zero comes from the lack of an empty
    // square, not from a lack of discs to capture.
    std::string full(64, 'X');
    full[0] = 'O';
    set(full + "O");
    EXPECT_EQ(game.discs, 64);
    EXPECT_EQ(game.count_moves(), 0);
}

// Random games: every legal move is made and taken back, then one is played, checking that
// undo restores everything but the order and that the order keeps its invariants.
TEST_F(Rules, MakeAndUndoRestoreEverythingButTheOrder) {
    // A fixed seed makes the games repeatable with the same C library, so a failure can be
    // reproduced.
    srand(7);
    for (int g = 0; g < 60; g++) {
        game.new_game();
        while (game.running) {
            game.next_turn();
            // next_turn can end the game, in which case there is no move to choose. Past this
            // point the side to move must have one, since the random choice below divides by the
            // number of moves.
            if (!game.running) break;
            ASSERT_TRUE(engine_consistent(game));
            int32_t list[64];
            // The moves are copied out because making and undoing each one rearranges square_order
            // during the loop.
            std::vector<int32_t> moves(list, list + list_moves(game, list));
            ASSERT_EQ(static_cast<int32_t>(moves.size()), game.count_moves());
            for (int32_t m : moves) {
                int32_t before[100], order[64];
                std::copy(board, board + 100, before);
                std::copy(square_order, square_order + 64, order);
                // This copy holds the side and the disc counts; board, square_order and flip_top
                // need the separate copies around it.
                rev_board saved = game;
                int32_t top = flip_top;
                int32_t was_at = std::find(order, order + 64, m) - order;
                game.make_move(m);
                ASSERT_EQ(square_order[game.discs - 1], m) << "last move ends the occupied part";
                ASSERT_TRUE(engine_consistent(game));
                game.undo_move();
                ASSERT_TRUE(std::equal(board, board + 100, before));
                ASSERT_EQ(game.side, saved.side);
                ASSERT_EQ(game.discs, saved.discs);
                ASSERT_EQ(game.dark_count, saved.dark_count);
                ASSERT_EQ(game.light_count, saved.light_count);
                ASSERT_EQ(flip_top, top);
                // Undo lowers discs but does not reverse the swap, so the move stays at the head
                // of the empty part and the square it displaced stays at the move's old position.
                // If the move was already at the head, both checks name the same position.
                ASSERT_EQ(square_order[game.discs], m);
                ASSERT_EQ(square_order[was_at], order[game.discs]);
                for (int p = 0; p < 64; p++) {
                    if (p == was_at || p == game.discs) continue;
                    ASSERT_EQ(square_order[p], order[p]) << "position " << p;
                }
            }
            int32_t m = moves[rand() % moves.size()];
            game.play(column_of(m), row_of(m));
            ASSERT_LE(flip_top, FLIP_STACK_SIZE);
        }
    }
}

TEST_F(Rules, NewGameKeepsTheOrderOfEmptySquares) {
    game.play(3, 2);
    game.play(2, 2);
    game.play(2, 3);
    // Collected before new_game, which rearranges square_order. Three plays leave seven discs and
    // 57 empty squares, so the order afterwards is 4 centre squares, the 3 played ones in playing
    // order, then these 57.
    std::vector<int32_t> empties;
    for (int p = 0; p < 64; p++)
        if (board[square_order[p]] == EMPTY) empties.push_back(square_order[p]);
    game.new_game();
    EXPECT_EQ(std::vector<int32_t>(square_order, square_order + 4),
              (std::vector<int32_t>{44, 45, 54, 55}));
    // The squares played stand at the head of the empty part, where the game left them.
    std::vector<int32_t> expected = {square_index(3, 2), square_index(2, 2), square_index(2, 3)};
    std::vector<int32_t> order_after(square_order + 4, square_order + 64);
    EXPECT_EQ(std::vector<int32_t>(order_after.begin(), order_after.begin() + 3), expected);
    EXPECT_EQ(std::vector<int32_t>(order_after.begin() + 3, order_after.end()), empties);
    EXPECT_TRUE(engine_consistent(game));
}

// Depth 9, 3005288, is engine_selfcheck's, through the tool's perft: the one run of it a suite
// makes.
TEST_F(Perft, CountsFromTheStart) {
    rev_board game;
    game.dark_level = game.light_level = 0;
    std::string error;
    const uint64_t expected[] = {1, 4, 12, 56, 244, 1396, 8200, 55092, 390216};
    // The position is set anew for each depth, so no count depends on what the previous one left
    // behind. Depth 0 counts the position itself as one line; depth 2 gives 12, three replies to
    // each of the four first moves.
    for (int depth = 0; depth <= 8; depth++) {
        ASSERT_TRUE(set_position(game, "start", error));
        EXPECT_EQ(perft(game, depth), expected[depth]) << "depth " << depth;
    }
}

TEST_F(Perft, APassIsAPlyAndAnEndedLineCountsNothing) {
    rev_board game;
    game.dark_level = game.light_level = 0;
    std::string error;
    // One empty square, h8, that only Light can take: Dark passes, Light fills the board.
    ASSERT_TRUE(set_position(game, ONLY_LIGHT_TAKES_H8 + "X", error)) << error;
    // The pass uses up the first ply and h8 the second, each with a single continuation. At depth
    // 3 the game ends with a ply still to go, so the line adds 0 instead of being counted early.
    EXPECT_EQ(perft(game, 1), 1u);
    EXPECT_EQ(perft(game, 2), 1u);
    EXPECT_EQ(perft(game, 3), 0u) << "the game ends after h8";
    // Nobody can take h8: the game is over and no line counts.
    ASSERT_TRUE(set_position(game, NOBODY_TAKES_H8 + "O", error)) << error;
    EXPECT_EQ(perft(game, 1), 0u);
}

TEST_F(Position, RejectsBadInputNamingWhatIsWrong) {
    rev_board game;
    game.dark_level = game.light_level = 0;
    struct Case {
        std::string text;
        const char* mentions;
    } cases[] = {
        {"", "64 squares"},
        {std::string(64, '-') + "X", "centre square d4"},
        {"---------------------------OX------XO--------------------------- Z", "side to move"},
        {"---------------------------OX------Xo--------------------------- X", "square e5"},
        {"---------------------------OX------XO---------------------------  X", "64 squares"},
    };
    // The message must point at the fault and stay on one line. In the fourth case the lowercase
    // letter has text index 36, which is row 4, column 4, hence e5. The last case shows that a
    // second space before the side is refused.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(set_position(game, c.text, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    std::string error;
    // Text indices count eight to a row without a frame, so 27, 28, 35 and 36 are the centre
    // squares d4, e4, d5 and e5, and 37 is f5. The side follows directly here, showing that the
    // separating space is optional.
    std::string five(64, '-');
    five[27] = five[36] = 'O';
    five[28] = five[35] = five[37] = 'X';
    EXPECT_TRUE(set_position(game, five + "O", error)) << error;
    EXPECT_EQ(game.side, LIGHT);
    EXPECT_EQ(game.discs, 5);
    EXPECT_TRUE(engine_consistent(game));
}

}  // namespace
