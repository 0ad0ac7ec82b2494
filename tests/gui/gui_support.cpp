/*
 * Makes sprite strips as PNG bytes, drives the real main window with synthetic clicks and timer
 * ticks, and reads back what it shows. A frame number goes into a strip as a colour from
 * frame_colour, is drawn by the board, and comes back from board_pixels through frame_of. Helpers
 * that use the_board, message_line or score_box need window_under_test::open first and must not
 * run after close, which clears those globals. Ticks come either from the event loop, through
 * run_until, or one by one from tick_once after take_over_ticks.
 */
#include "gui_support.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/x.H>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

rgb8 frame_colour(int v) { return {8 * v, 255 - 8 * v, 64}; }

// Neighbouring frames differ by 8 in red and in green, so a tolerance of 3 cannot match two of
// them: frame 5 has red 40 and accepts 37 to 43, while frame 6 starts at 45.
int frame_of(rgb8 c) {
    if (c.r < 40 && c.g < 40 && c.b > 200) return -1;
    for (int v = 0; v < 33; v++) {
        rgb8 f = frame_colour(v);
        if (std::abs(c.r - f.r) <= 3 && std::abs(c.g - f.g) <= 3 && std::abs(c.b - f.b) <= 3)
            return v;
    }
    return -2;
}

namespace {

// PNG stores integers with the most significant byte first: 400 becomes 00 00 01 90.
void put32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>(v >> shift));
}

// The length counts the data alone, but the CRC covers the type as well, so the two are joined in
// body before it is computed.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

}  // namespace

std::string png_bytes(int w, int h, const std::function<rgb8(int, int)>& pixel, bool alpha) {
    std::string raw;
    for (int y = 0; y < h; y++) {
        // Each PNG row starts with its filter type; 0 means the bytes are stored unfiltered.
        raw.push_back(0);
        for (int x = 0; x < w; x++) {
            rgb8 c = pixel(x, y);
            raw.push_back(static_cast<char>(c.r));
            raw.push_back(static_cast<char>(c.g));
            raw.push_back(static_cast<char>(c.b));
            if (alpha) raw.push_back(static_cast<char>(255));
        }
    }
    // compress needs room for the worst case. It then sets size to the length really used, and the
    // resize below drops the unused tail.
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size,
             reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    packed.resize(size);
    std::string ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    // Bit depth 8, colour type 2 (RGB) or 6 (RGBA), no interlace.
    ihdr += std::string(alpha ? "\x08\x06\x00\x00\x00" : "\x08\x02\x00\x00\x00", 5);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    return out;
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    if (!f) throw std::runtime_error("cannot write " + path);
}

std::string coded_strip(int w, int h, bool alpha) {
    auto pixel = [](int x, int) { return frame_colour(x / SQUARE_PIXELS); };
    return png_bytes(w, h, pixel, alpha);
}

// Works on its own copy of the PNG. The CRC is computed again over the type and the 13 header
// bytes, so a reader finds a valid header whose size disagrees with the image data.
std::string with_declared_size(std::string png, uint32_t w, uint32_t h) {
    // Signature (8), IHDR length and type (8), width and height, the rest (5), then the CRC.
    std::string size;
    put32(size, w);
    put32(size, h);
    png.replace(16, 8, size);
    std::string crc;
    put32(crc,
          static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 4 + 13)));
    png.replace(29, 4, crc);
    return png;
}

work_dir::work_dir() {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
    char tmpl[] = "/tmp/kaltora-gui-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    std::filesystem::create_directory(path_ + "/img");
    old_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

// Goes back to the old directory first, so that the process is not left in a directory that no
// longer exists.
work_dir::~work_dir() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
}

void window_under_test::open() {
    built = std::make_unique<main_window<test_window>>();
    window = &built->window;
    menu_bar = &built->menu_bar;
    window->show();
    run_until([this] { return window->visible() != 0; }, 10);
    Fl::flush();
}

// May be called again on a window already closed, since each pointer is cleared. Ticks are
// cancelled first because they carry the board as their argument and must not fire once it is
// gone.
void window_under_test::close() {
    Fl::remove_timeout(animation_tick);
    // The Options window outlives the main window in the game; a test starts from none.
    delete options_window;
    options_window = nullptr;
    if (window) window->hide();
    built.reset();
    window = nullptr;
    menu_bar = nullptr;
    the_board = nullptr;
    message_line = nullptr;
    score_box = nullptr;
    Fl::check();
}

// FLTK handlers read the position and button from these Fl::e_ variables, so they are set before
// each event is sent. The events are handled directly, without the queue, so the widget has dealt
// with both on return.
void click(Fl_Window* w, int x, int y) {
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = w->x() + x;
    Fl::e_y_root = w->y() + y;
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    Fl::e_state = FL_BUTTON1;
    Fl::handle(FL_PUSH, w);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, w);
}

void press_board(int px, int py) {
    click(the_board->window(), the_board->x() + px, the_board->y() + py);
}

void press_square(int col, int row) {
    press_board(SQUARE_PIXELS * col + 25, SQUARE_PIXELS * row + 25);
}

void press_index(int32_t index) { press_square(column_of(index), row_of(index)); }

std::string shown_text() { return grid_text(the_board->shown); }
std::string cells_text() { return grid_text(the_board->game.cells); }

bool play_first_squares_to_the_end(const std::function<void()>& after_move) {
    the_board->animate = false;
    for (int moves = 0; the_board->game.running; moves++) {
        int sq = first_legal_square();
        // A game starts with four discs and so has at most 60 moves; a count above 80 means it is
        // not ending.
        if (sq < 0 || moves > 80) return false;
        press_index(sq);
        if (!run_until_idle()) return false;
        if (after_move) after_move();
    }
    return true;
}

// packed_text(3, 2) is XXX, 59 dashes and OO. The two counts must not add up to more than 64, or
// the length of the middle part would be negative.
std::string packed_text(int dark, int light) {
    return std::string(dark, 'X') + std::string(64 - dark - light, '-') + std::string(light, 'O');
}

std::string final_display_fault() {
    // The discs on the engine's board, not the record's counts that the display is made from.
    std::string position = position_text(the_board->game);
    // Counting stops after the 64 squares, so that a side letter following them is not taken for a
    // disc.
    int dark = std::count(position.begin(), position.begin() + 64, 'X');
    int light = std::count(position.begin(), position.begin() + 64, 'O');
    if (cells_text() != packed_text(dark, light))
        return "the final display " + cells_text() + " is not the board's discs packed by colour";
    if (shown_text() != cells_text()) return "the screen shows " + shown_text() + " at the end";
    const char* result = dark > light   ? "Dark player wins!"
                         : dark < light ? "Light player wins!"
                                        : "The game was a draw.";
    std::string message = message_line->value() ? message_line->value() : "";
    if (message != result) return "result line '" + message + "', expected " + result;
    auto two_digits = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    std::string expected_score = "black:" + two_digits(dark) + " white:" + two_digits(light);
    std::string score = score_box->label() ? score_box->label() : "";
    if (score != expected_score) return "score line '" + score + "', expected " + expected_score;
    return "";
}

std::string tick_rule_broken(bool between_turns, bool final_display) {
    int pending = animation_ticks_pending();
    bool has = Fl::has_timeout(animation_tick, the_board) != 0;
    if (between_turns && the_board->game.anim_step != 0 && !has)
        return "an animation step without a pending tick";
    // Only a tick registered for the_board counts as pending in FLTK here, and it must exist
    // exactly when the program's own count is above zero.
    if (has != (pending > 0)) return "the count of pending ticks disagrees with FLTK";
    if (pending > 2) return "more than two ticks pending";
    if (final_display && pending > 1) return "the final display runs on more than one tick";
    return "";
}

// Each pass waits at most 5 ms, so 60 seconds allow 12000 passes; events end a wait early, and the
// guard can then expire sooner. pred runs before each wait and once more for the result, so it
// must bear repeated calls.
bool run_until(const std::function<bool()>& pred, double guard_seconds) {
    // The guard only stops a hung test; passing never depends on how fast the loop runs.
    for (int i = 0; i < guard_seconds * 200 && !pred(); i++) Fl::wait(0.005);
    return pred();
}

// The computer's thinking is tested separately because the board can be still, with no tick
// pending, while a helper searches.
bool board_idle() {
    return the_board->game.anim_step == 0 && !Fl::has_timeout(animation_tick, the_board) &&
           !computer_thinking();
}

bool run_until_idle(double guard_seconds) { return run_until(board_idle, guard_seconds); }

void take_over_ticks() { Fl::remove_timeout(animation_tick); }

void tick_once() {
    animation_tick(the_board);
    // animation_tick may have scheduled its successor; removing it keeps the event loop from
    // running a tick behind the test's back.
    take_over_ticks();
}

bool await_computer(double guard_seconds) {
    // Short waits, so that the move's first tick, 0.01 s after it, is not run here.
    auto t0 = std::chrono::steady_clock::now();
    while (computer_thinking() &&
           std::chrono::steady_clock::now() - t0 < std::chrono::duration<double>(guard_seconds))
        Fl::wait(0.001);
    take_over_ticks();
    return !computer_thinking();
}

// Draws the board into an off-screen surface as large as the window, at its usual place. The
// result is row by row: pixel (x, y) is at 400 * y + x.
std::vector<rgb8> board_pixels() {
    Fl::flush();
    Fl_Window* window = the_board->window();
    Fl_Image_Surface surface(window->w(), window->h());
    surface.set_current();
    surface.draw(the_board, the_board->x(), the_board->y());
    Fl_RGB_Image* image = surface.image();
    // Makes the screen the drawing target again; otherwise later drawing would still go to the
    // surface.
    Fl_Display_Device::display_device()->set_current();
    std::vector<rgb8> out;
    const uchar* data = reinterpret_cast<const uchar*>(image->data()[0]);
    // A line size of 0 means that rows follow each other without padding, so a row is then width
    // times depth bytes.
    int d = image->d(), ld = image->ld() ? image->ld() : image->w() * d;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 400; x++) {
            const uchar* p = data + (the_board->y() + y) * ld + (the_board->x() + x) * d;
            out.push_back({p[0], p[1], p[2]});
        }
    delete image;
    return out;
}

std::array<int32_t, 64> cells_now() {
    std::array<int32_t, 64> a;
    std::copy(the_board->game.cells, the_board->game.cells + 64, a.begin());
    return a;
}

std::array<int32_t, 64> shown_now() {
    std::array<int32_t, 64> a;
    std::copy(the_board->shown, the_board->shown + 64, a.begin());
    return a;
}

int cell(const std::array<int32_t, 64>& g, int col, int row) { return g[cell_index(col, row)]; }

int first_legal_square() {
    rev_board& game = the_board->game;
    for (int row = 0; row < 8; row++)
        for (int col = 0; col < 8; col++)
            if (game.is_legal_move(col, row, game.side)) return square_index(col, row);
    return -1;
}

// Needs the Options window open, with its columns as its first children and a column's buttons in
// level order.
Fl_Button* level_button(int column, int level) {
    Fl_Group* group = options_window->child(column)->as_group();
    return static_cast<Fl_Button*>(group->child(level));
}

void click_level(int column, int level) {
    Fl_Button* b = level_button(column, level);
    // FLTK child coordinates are relative to the window, not the group, so the button's position
    // needs no column offset.
    click(options_window, b->x() + 20, b->y() + 12);
}

void read_about_box(void* p) {
    about_probe& probe = *static_cast<about_probe*>(p);
    Fl_Window* box = Fl::modal();
    if (box == nullptr) {
        // No modal window is up yet, so this looks again in 20 ms.
        Fl::repeat_timeout(0.02, read_about_box, p);
        return;
    }
    if (box->label()) probe.title = box->label();
    for (int i = 0; i < box->children(); i++) {
        Fl_Widget* w = box->child(i);
        const char* label = w->label();
        if (label && std::strstr(label, "kaltora")) probe.text = label;
        if (label && w->visible() && dynamic_cast<Fl_Button*>(w)) {
            probe.button = label;
            // Stands in for the press that ends the box's own loop; hidden buttons are passed
            // over.
            static_cast<Fl_Button*>(w)->do_callback();
            probe.closed = true;
        }
    }
}

long proc_status_kb(const char* field) {
    std::ifstream status("/proc/self/status");
    size_t n = std::strlen(field);
    // The colon must follow the name directly, so "Vm" does not match "VmRSS:". For "VmRSS:   5120
    // kB", strtol skips the blanks, stops at the unit and gives 5120.
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    return -1;
}
