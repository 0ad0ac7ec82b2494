// The board widget: start-up state, presses, drawing from the strip and bad sprite files.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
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
                         [](const auto& info) { return std::string(info.param.name); });

// A bad sprite file costs the pictures, never the game.
struct bad_file_case {
    const char* name;
    std::function<void(const std::string&)> make;  // writes the file, or leaves it out
    const char* warning;  // part of the one stderr line, or nullptr: no line at all
    bool draws_some;      // whether any frame is drawn
};

void PrintTo(const bad_file_case& c, std::ostream* os) { *os << c.name; }

// Should start-up block on a FIFO, a child process that opens it for writing after a few
// seconds lets start-up go on, so the test fails instead of hanging. A process, not a thread:
// a second thread in the test process changes what valgrind sees of the X connection.
class fifo_watchdog {
public:
    explicit fifo_watchdog(const std::string& path) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode) || pipe(report_) != 0) return;
        const char* p = path.c_str();
        pid_ = fork();
        if (pid_ == 0) {
            sleep(3);
            for (;;) {
                int fd = ::open(p, O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ::close(fd);
                    if (write(report_[1], "!", 1) != 1) _exit(1);
                }
                usleep(10000);
            }
        }
        ::close(report_[1]);
        if (pid_ < 0) ::close(report_[0]);
    }
    // Whether it had to let start-up go on; stops the child.
    bool fired() {
        if (pid_ <= 0) return false;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        char c;
        bool any = read(report_[0], &c, 1) == 1;
        ::close(report_[0]);
        pid_ = -1;
        return any;
    }
    ~fifo_watchdog() { fired(); }

private:
    pid_t pid_ = -1;
    int report_[2] = {-1, -1};
};

class BadSpriteFile : public GuiTest, public ::testing::WithParamInterface<bad_file_case> {};

TEST_P(BadSpriteFile, WarnsOnceAndPlaysToTheEnd) {
    const bad_file_case& c = GetParam();
    std::remove(dir.sprite_path().c_str());
    c.make(dir.sprite_path());
    long peak_before = proc_status_kb("VmPeak");
    fifo_watchdog watchdog(dir.sprite_path());
    testing::internal::CaptureStderr();
    open(0, 0);
    bool blocked = watchdog.fired();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(blocked) << "start-up blocked on the sprite file";
    // A header may declare gigabytes; reading it must not reserve them.
    EXPECT_LT(proc_status_kb("VmPeak") - peak_before, 256 * 1024) << "kB of address space";
    // The PNG reader may add its own lines; the game's own warning comes once.
    size_t ours = 0;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) ours += line.rfind("kaltora: ", 0) == 0;
    if (c.warning != nullptr) {
        EXPECT_NE(err.find("./img/classic1.png"), std::string::npos) << err;
        EXPECT_NE(err.find(c.warning), std::string::npos) << err;
        EXPECT_EQ(ours, 1u) << err;
    } else {
        EXPECT_EQ(ours, 0u) << err;
    }

    auto px = board_pixels();
    int drawn = 0;
    for (int row = 0; row < 8; row++)
        for (int col = 0; col < 8; col++)
            drawn += frame_of(px[(50 * row + 10) * 400 + 50 * col + 10]) != -1;
    if (c.draws_some)
        EXPECT_GT(drawn, 0);
    else
        EXPECT_EQ(drawn, 0);

    ASSERT_TRUE(play_first_squares_to_the_end([] { board_pixels(); }));
    EXPECT_EQ(game().running, 0);
    EXPECT_EQ(shown_now(), cells_now());
}

void copy_prefix(const std::string& path, size_t n) {
    write_bytes(path, coded_strip(1600, 50).substr(0, n));
}

void link_to(const std::string& target, const std::string& path) {
    if (symlink(target.c_str(), path.c_str()) != 0) throw std::runtime_error("symlink " + path);
}

// A 10x10 strip whose header declares w x h, each side at or past the PNG limit of 2^31 - 1.
void declares(const std::string& path, uint32_t w, uint32_t h) {
    write_bytes(path, with_declared_size(coded_strip(10, 10), w, h));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSpriteFile,
    ::testing::Values(
        bad_file_case{"Missing", [](const std::string&) {}, "cannot read", false},
        bad_file_case{"Empty", [](const std::string& p) { write_bytes(p, ""); }, "cannot read",
                      false},
        bad_file_case{"NotAPng",
                      [](const std::string& p) { write_bytes(p, "GIF89a this is no picture"); },
                      "cannot read", false},
        bad_file_case{"HeaderOnly", [](const std::string& p) { copy_prefix(p, 33); }, "cannot read",
                      false},
        bad_file_case{"TruncatedData", [](const std::string& p) { copy_prefix(p, 200); },
                      "cannot read", false},
        bad_file_case{"TooSmall",
                      [](const std::string& p) { write_bytes(p, coded_strip(120, 20)); },
                      "smaller than the 1600x50 strip", true},
        bad_file_case{"Narrow", [](const std::string& p) { write_bytes(p, coded_strip(800, 50)); },
                      "smaller than the 1600x50 strip", true},
        bad_file_case{"TenByTen", [](const std::string& p) { write_bytes(p, coded_strip(10, 10)); },
                      "smaller than the 1600x50 strip", false},
        // The real strip has an alpha channel; one without is as good.
        bad_file_case{"RgbWithoutAlpha",
                      [](const std::string& p) { write_bytes(p, coded_strip(1600, 50, false)); },
                      nullptr, true},
        // Headers that promise far more pixels than the few bytes of data that follow.
        bad_file_case{"DeclaresTenGigapixels",
                      [](const std::string& p) {
                          write_bytes(p, with_declared_size(coded_strip(10, 10), 100000, 100000));
                      },
                      "far too large", false},
        bad_file_case{"DeclaresFourHundredMegapixels",
                      [](const std::string& p) {
                          write_bytes(p, with_declared_size(coded_strip(1600, 50), 20000, 20000));
                      },
                      "far too large", false},
        bad_file_case{"DeclaresSixteenMegapixelsAndOne",
                      [](const std::string& p) {
                          write_bytes(p, with_declared_size(coded_strip(1600, 50), 4097, 4096));
                      },
                      "far too large", false},
        bad_file_case{"DeclaresFourGigaSquared",
                      [](const std::string& p) { declares(p, 0xFFFFFFFFu, 0xFFFFFFFFu); },
                      "far too large", false},
        bad_file_case{"DeclaresThreeGigaSquared",
                      [](const std::string& p) { declares(p, 0xC0000000u, 0xC0000000u); },
                      "far too large", false},
        bad_file_case{"DeclaresTwoToTheThirtyOneSquared",
                      [](const std::string& p) { declares(p, 0x80000000u, 0x80000000u); },
                      "far too large", false},
        // Files that open but never deliver a picture: none may reach the PNG reader.
        bad_file_case{"Fifo",
                      [](const std::string& p) {
                          if (mkfifo(p.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
                      },
                      "not a regular file", false},
        bad_file_case{"DevZeroThroughASymlink",
                      [](const std::string& p) { link_to("/dev/zero", p); }, "not a regular file",
                      false},
        bad_file_case{"Directory",
                      [](const std::string& p) {
                          if (mkdir(p.c_str(), 0700) != 0) throw std::runtime_error("mkdir");
                      },
                      "not a regular file", false},
        // A good strip followed by a hole up to 80 MB: too much to read in.
        bad_file_case{"EightyMegabytes",
                      [](const std::string& p) {
                          write_bytes(p, coded_strip(1600, 50));
                          std::filesystem::resize_file(p, 80u << 20);
                      },
                      "far too large a file", false},
        bad_file_case{"SymlinkToAGoodStrip",
                      [](const std::string& p) {
                          write_bytes(p + ".real", coded_strip(1600, 50));
                          link_to("classic1.png.real", p);
                      },
                      nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
