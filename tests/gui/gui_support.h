// Shared helpers of the in-process window tests: a private working directory with a sprite
// file of the test's choosing, PNG making, a real main window and event and timer driving.
#pragma once
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "position.h"
#include "shell.h"

// The test name of a parameterised case: its parameter's `name`.
struct case_name {
    template <class Info>
    std::string operator()(const Info& case_info) const {
        return case_info.param.name;
    }
};

struct rgb8 {
    int r, g, b;
};

// Frame v of a test strip has a colour that names v, so a drawn square tells its frame.
rgb8 frame_colour(int v);
// The frame whose colour this is, -1 for the board's blue, -2 for anything else.
int frame_of(rgb8 c);

void write_bytes(const std::string& path, const std::string& bytes);
// An 8-bit RGB PNG, or RGBA with every pixel opaque; pixel(x, y) gives each pixel.
std::string png_bytes(int w, int h, const std::function<rgb8(int, int)>& pixel, bool alpha = false);
// A strip of w x h pixels painted with frame_colour.
std::string coded_strip(int w, int h, bool alpha = false);
// The PNG with its header declaring w x h pixels; the image data stays as it was.
std::string with_declared_size(std::string png, uint32_t w, uint32_t h);

// A temporary directory that is the working directory while the object lives.
class work_dir {
public:
    work_dir();
    ~work_dir();
    std::string sprite_path() const { return path_ + "/img/classic1.png"; }

private:
    std::string path_;
    std::string old_;
};

// The main window's own class, with after_draw to let a test act right after each redraw.
class test_window : public Fl_Double_Window {
public:
    using Fl_Double_Window::Fl_Double_Window;
    std::function<void()> after_draw;
    void draw() override {
        Fl_Double_Window::draw();
        if (after_draw) after_draw();
    }
};

// The main window as main() builds it, opened and closed once a test.
struct window_under_test {
    std::unique_ptr<main_window<test_window>> built;
    test_window* window = nullptr;
    Fl_Menu_Bar* menu_bar = nullptr;

    // Builds and shows the window; the sprite file must already be in place.
    void open();
    // Cancels pending ticks and tears down the window and the Options window.
    void close();
};

// A press at widget-relative pixel (px, py) of the board, routed through the window.
void press_board(int px, int py);
void press_square(int col, int row);
void press_index(int32_t index);  // the square with this board index
// A press and release at window-relative (x, y) of any window, as a click would send them.
void click(Fl_Window* w, int x, int y);

// Runs the event loop until pred() holds or the guard expires; returns pred().
bool run_until(const std::function<bool()>& pred, double guard_seconds = 60);
// No animation running, no tick pending, and the computer not thinking.
bool board_idle();
bool run_until_idle(double guard_seconds = 60);

// Stops the timer so the test can call animation_tick itself, one tick at a time.
void take_over_ticks();
void tick_once();
// For a test that drives the ticks: runs the event loop until the computer's turn, handed to
// a helper, has been played, and takes over the ticks its move has started.
bool await_computer(double guard_seconds = 60);

// The Options window's columns, a column's radio button for a level, and a click on it.
constexpr int LIGHTS = 0, DARKS = 1;
Fl_Button* level_button(int column, int level);
void click_level(int column, int level);

// The About box runs its own loop: schedule read_about_box before opening it, and the timer
// reads the box and presses its button.
struct about_probe {
    std::string title;
    std::string text;
    std::string button;
    bool closed = false;
};
void read_about_box(void* probe);

// A field of /proc/self/status in kB ("VmRSS", "VmHWM", ...), or -1 when it is not there.
long proc_status_kb(const char* field);

// The board as drawn now: 400 x 400 RGB pixels.
std::vector<rgb8> board_pixels();

std::array<int32_t, 64> cells_now();
std::array<int32_t, 64> shown_now();
int cell(const std::array<int32_t, 64>& g, int col, int row);
// The board index of the first legal square of the side to move in reading order, or -1.
int first_legal_square();
// The grids as the engine tool writes a position's squares: X, O or - from a1 to h8.
std::string shown_text();
std::string cells_text();

// People press the first legal square in reading order until the game ends, every move shown
// at once, after_move run after each. False if a running game offered no square or a move
// never came to rest.
bool play_first_squares_to_the_end(const std::function<void()>& after_move = nullptr);
// How that game ends, in the text above: the board full, 19 to 45.
const std::string FIRST_SQUARES_END =
    "XXXXXXXX"
    "XXXXXXXX"
    "XXXOOOOO"
    "OOOOOOOO"
    "OOOOOOOO"
    "OOOOOOOO"
    "OOOOOOOO"
    "OOOOOOOO";
// Any final display: Dark's discs from a1 on, Light's up to h8, the empty squares between.
std::string packed_text(int dark, int light);
// A game the computer plays ends where its random opening leads. Empty when the window shows the
// end of the game on the engine's board (the discs packed by colour, the result and the score),
// else what it shows wrong.
std::string final_display_fault();
// The rules the animation's ticks keep at every moment, whatever drives the window: the first
// one broken, else empty. `between_turns`: no tick is on the call stack, so a running
// animation must have its next tick pending; `final_display`: the animation is the packed
// final display, which runs on one tick.
std::string tick_rule_broken(bool between_turns, bool final_display);
