// The board widget: start-up state, presses, drawing from the strip and bad sprite files.
#include <sstream>

#include "gui_fixture.h"

namespace {

using BoardWidget = GuiTest;

TEST_F(BoardWidget, StartsOnTheStartingPositionWithEmptyTextLines) {
    open();
    EXPECT_TRUE(the_board->animate);
    EXPECT_EQ(game().anim_step, 0);
    EXPECT_FALSE(Fl::has_timeout(animation_tick, the_board));
    auto shown = shown_now();
    for (int col = 0; col < 8; col++)
        for (int row = 0; row < 8; row++) {
            int expected = 0;
            if ((col == 3 && row == 3) || (col == 4 && row == 4)) expected = LIGHT;
            if ((col == 4 && row == 3) || (col == 3 && row == 4)) expected = DARK;
            EXPECT_EQ(cell(shown, col, row), expected) << col << "," << row;
        }
    EXPECT_EQ(shown, cells_now());
    EXPECT_EQ(message(), "");
    EXPECT_EQ(score(), "");
}

struct press_case {
    int px, py;    // widget-relative pixel
    int col, row;  // square that must get Dark's disc, or -1: nothing changes
};

class BoardPress : public GuiTest, public ::testing::WithParamInterface<press_case> {};

TEST_P(BoardPress, PixelFallsIntoItsSquare) {
    open(0, 0);
    const press_case& c = GetParam();
    auto before = cells_now();
    press_board(c.px, c.py);
    auto after = cells_now();
    if (c.col < 0) {
        EXPECT_EQ(after, before);
        EXPECT_EQ(game().anim_step, 0);
        EXPECT_EQ(game().side, DARK);
        EXPECT_EQ(message(), "");
    } else {
        EXPECT_EQ(cell(after, c.col, c.row), DARK);
        EXPECT_EQ(game().dark_count, 4);
        EXPECT_EQ(game().side, LIGHT);
        EXPECT_EQ(game().anim_step, 29);
    }
}

// From the starting position Dark may play (3,2), (2,3), (5,4) and (4,5).
INSTANTIATE_TEST_SUITE_P(SquareBoundaries, BoardPress,
                         ::testing::Values(press_case{175, 125, 3, 2}, press_case{150, 100, 3, 2},
                                           press_case{199, 149, 3, 2}, press_case{149, 125, -1, -1},
                                           press_case{175, 99, -1, -1},
                                           press_case{200, 125, -1, -1}, press_case{125, 150, 2, 3},
                                           press_case{149, 199, 2, 3}, press_case{125, 200, -1, -1},
                                           press_case{299, 249, 5, 4}, press_case{249, 299, 4, 5},
                                           press_case{250, 299, -1, -1}, press_case{0, 0, -1, -1},
                                           press_case{175, 175, -1, -1},
                                           press_case{399, 399, -1, -1}));

TEST_F(BoardWidget, LastPixelReachesTheLastSquare) {
    open(0, 0);
    // A Light disc on (6,6) bracketed by Dark on (5,5) makes (7,7) a Dark move.
    board[square_index(6, 6)] = LIGHT;
    board[square_index(5, 5)] = DARK;
    press_board(399, 399);
    EXPECT_EQ(board[square_index(7, 7)], DARK);
    EXPECT_EQ(board[square_index(6, 6)], DARK);
}

TEST_F(BoardWidget, PressesDuringAnAnimationChangeNothing) {
    open(0, 0);
    press_square(3, 2);
    ASSERT_NE(game().anim_step, 0);
    auto during = cells_now();
    // (2,2) is Light's move now, and (3,2) the square just played: a double click.
    press_square(2, 2);
    press_square(3, 2);
    EXPECT_EQ(cells_now(), during);
    EXPECT_EQ(game().side, LIGHT);
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(game().light_count, 1);
    EXPECT_EQ(game().dark_count, 4);
    press_square(2, 2);
    EXPECT_EQ(cell(cells_now(), 2, 2), LIGHT);
}

TEST_F(BoardWidget, EventsOtherThanPressesAreNotTaken) {
    open(0, 0);
    for (int event : {FL_RELEASE, FL_MOVE, FL_DRAG, FL_KEYDOWN, FL_KEYUP, FL_FOCUS, FL_UNFOCUS,
                      FL_ENTER, FL_LEAVE, FL_SHORTCUT, FL_MOUSEWHEEL})
        EXPECT_EQ(the_board->handle(event), 0) << "event " << event;
    Fl::e_x = the_board->x() + 175;
    Fl::e_y = the_board->y() + 125;
    EXPECT_EQ(the_board->handle(FL_PUSH), 1);
    EXPECT_EQ(cell(cells_now(), 3, 2), DARK);
}

TEST_F(BoardWidget, ComputerLevelForTheSideToMoveWaitsForAPress) {
    open(0, 0);
    game().dark_level = 1;
    run_until([] { return false; }, 0.1);
    EXPECT_EQ(game().side, DARK);
    EXPECT_EQ(game().discs, 4);
    press_square(3, 2);
    EXPECT_EQ(cell(cells_now(), 3, 2), DARK);
    // Light is a person; from the next turn change on Dark's level plays by itself.
    ASSERT_TRUE(run_until_idle());
    press_square(2, 2);
    ASSERT_EQ(game().discs, 6);
    ASSERT_TRUE(run_until([this] { return game().discs == 7 && board_idle(); }));
    EXPECT_EQ(game().side, LIGHT);
}

// Draws a grid of frames, including values outside the strip, and reads back every square.
struct strip_case {
    const char* name;
    int w, h;
    bool alpha;
};

// Named rather than dumped byte by byte: the padding bytes would read as uninitialised
// under valgrind.
void PrintTo(const strip_case& c, std::ostream* os) { *os << c.name; }

class BoardDrawing : public GuiTest, public ::testing::WithParamInterface<strip_case> {};

TEST_P(BoardDrawing, EachSquareShowsItsFrameAsFarAsTheStripReaches) {
    const strip_case& c = GetParam();
    write_bytes(dir.sprite_path(), coded_strip(c.w, c.h, c.alpha));
    open(0, 0);
    for (int col = 0; col < 8; col++)
        for (int row = 0; row < 8; row++)
            the_board->shown[cell_index(col, row)] = (col + 8 * row) % 35 - 1;
    auto px = board_pixels();
    auto at = [&](int x, int y) { return frame_of(px[y * 400 + x]); };
    for (int col = 0; col < 8; col++)
        for (int row = 0; row < 8; row++) {
            SCOPED_TRACE(testing::Message() << "square " << col << "," << row);
            int v = (col + 8 * row) % 35 - 1;
            int X = SQUARE_PIXELS * col, Y = SQUARE_PIXELS * row;
            int frame_w =
                v <= 0 ? 0 : std::max(0, std::min(SQUARE_PIXELS, c.w - SQUARE_PIXELS * v));
            int frame_h = std::min(SQUARE_PIXELS, c.h);
            // Left column and top row of a frame, then the first pixel past its drawn area.
            if (frame_w > 0) {
                EXPECT_EQ(at(X, Y), v);
                EXPECT_EQ(at(X + frame_w - 1, Y + frame_h - 1), v);
                if (frame_w < SQUARE_PIXELS) {
                    EXPECT_EQ(at(X + frame_w, Y + 25), -1);
                }
                if (frame_h < SQUARE_PIXELS) {
                    EXPECT_EQ(at(X + 25, Y + frame_h), -1);
                }
            } else {
                EXPECT_EQ(at(X + 25, Y + 25), -1);
                rgb8 corner = px[Y * 400 + X];
                EXPECT_TRUE(corner.r > 200 && corner.g > 200 && corner.b > 200) << "outline";
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Strips, BoardDrawing,
                         ::testing::Values(strip_case{"FullRgb", 1600, 50, false},
                                           strip_case{"FullRgba", 1600, 50, true},
                                           strip_case{"Narrow", 775, 50, false},
                                           strip_case{"Low", 1600, 30, false}),
                         case_name());

// A bad sprite file costs the pictures, never the game: one warning, no disc drawn, and the
// board plays to the end. What each kind of bad file gives is StripLoader's table.
TEST_F(BoardWidget, BadSpriteFileWarnsOnceAndPlaysToTheEnd) {
    write_bytes(dir.sprite_path(), coded_strip(1600, 50).substr(0, 200));
    testing::internal::CaptureStderr();
    open(0, 0);
    std::string err = testing::internal::GetCapturedStderr();
    size_t ours = 0;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) ours += line.rfind("kaltora: ", 0) == 0;
    EXPECT_EQ(ours, 1u) << err;
    EXPECT_NE(err.find("cannot read ./img/classic1.png"), std::string::npos) << err;
    auto px = board_pixels();
    for (int row = 0; row < 8; row++)
        for (int col = 0; col < 8; col++)
            EXPECT_EQ(frame_of(px[(50 * row + 10) * 400 + 50 * col + 10]), -1)
                << "square " << col << "," << row;
    ASSERT_TRUE(play_first_squares_to_the_end([] { board_pixels(); }));
    EXPECT_EQ(game().running, 0);
    EXPECT_EQ(shown_now(), cells_now());
    EXPECT_EQ(cells_text(), FIRST_SQUARES_END);
}

}  // namespace
