// How long the game's window stops answering while the computer moves, measured from outside
// the game by a second X client. One thread paints a few pixels of the game's message line and
// sends the window an Expose for them, again and again, and times how long the game takes to
// paint them back: while the game's event loop is busy that time is the wait a person would
// feel. The other thread plays, in one of three modes:
// - reply: it plays Dark against the computer: it reads the board from the screen, thinks a
//   set time, and clicks a sound move (what the computer would play at a level, from its own
//   engine). A reply's freeze is the longest wait from the click until the reply shows.
// - pass: the same, but Dark plays the move that leaves it the fewest moves of its own, so
//   that it soon has to pass; only games with a pass in them count.
// - self: the computer plays both sides (set in Options, then Game/New); a turn's freeze is the
//   longest wait from one position at rest on the board to the next.
//
// Usage: freeze_probe [--mode reply|pass|self] [--games N] [--think SECONDS] [--level L]
//                     [--person L] [--quiet] -- GAME [ARGS...]
// --level is the computer's (1 by default), --person the level whose choices Dark clicks (2).
// GAME runs in the current directory, which needs img/classic1.png; KALTORA_HELPERS in the
// environment reaches it unchanged (0 switches the helper processes off).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board.h"
#include "choice.h"
#include "notation.h"
#include "position.h"
#include "state.h"

namespace {

using clock_type = std::chrono::steady_clock;
double ms_since(clock_type::time_point t0, clock_type::time_point t) {
    return std::chrono::duration<double, std::milli>(t - t0).count();
}

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "freeze_probe: %s\n", why.c_str());
    std::exit(1);
}

// The window's layout: the board's top left corner, and a white spot in the message line.
constexpr int BOARD_X = 2, BOARD_Y = 25, SQUARE = 50, SPOT_X = 380, SPOT_Y = 437, SPOT = 4;
constexpr unsigned long MAGENTA = 0xFF00FF;

Window find_window(Display* d, Window w, const char* name) {
    char* title = nullptr;
    if (XFetchName(d, w, &title) && title) {
        bool match = std::strcmp(title, name) == 0;
        XFree(title);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n && !found; i++) found = find_window(d, kids[i], name);
        if (kids) XFree(kids);
    }
    return found;
}

struct sample {
    clock_type::time_point sent;
    double ms;
};

std::mutex samples_lock;
std::vector<sample> samples;
std::atomic<bool> sampling{false};

// Paints the spot, asks for it to be exposed, and waits until the game has painted it back.
void sample_loop(Window win) {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) die("cannot open the display for sampling");
    GC gc = XCreateGC(d, win, 0, nullptr);
    XSetForeground(d, gc, MAGENTA);
    while (sampling) {
        auto t0 = clock_type::now();
        XFillRectangle(d, win, gc, SPOT_X, SPOT_Y, SPOT, SPOT);
        XEvent ev{};
        ev.xexpose.type = Expose;
        ev.xexpose.display = d;
        ev.xexpose.window = win;
        ev.xexpose.x = SPOT_X;
        ev.xexpose.y = SPOT_Y;
        ev.xexpose.width = ev.xexpose.height = SPOT;
        XSendEvent(d, win, False, ExposureMask, &ev);
        bool answered = false;
        while (sampling && !answered) {
            XImage* img = XGetImage(d, win, SPOT_X + 1, SPOT_Y + 1, 1, 1, AllPlanes, ZPixmap);
            if (img == nullptr) break;  // the window has gone
            answered = (XGetPixel(img, 0, 0) & 0xFFFFFF) != MAGENTA;
            XDestroyImage(img);
            if (!answered) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (answered) {
            std::lock_guard<std::mutex> hold(samples_lock);
            samples.push_back({t0, ms_since(t0, clock_type::now())});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XFreeGC(d, gc);
    XCloseDisplay(d);
}

// The longest wait for a repaint asked for between `from` and `to`.
double longest_wait(clock_type::time_point from, clock_type::time_point to) {
    std::lock_guard<std::mutex> hold(samples_lock);
    double longest = 0;
    for (const sample& s : samples)
        if (s.sent >= from && s.sent <= to) longest = std::max(longest, s.ms);
    return longest;
}

// Clicks through the XTest extension, loaded when needed: only its run-time library is there.
struct xtest {
    int (*motion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*button)(Display*, unsigned, Bool, unsigned long) = nullptr;
    void load() {
        void* lib = dlopen("libXtst.so.6", RTLD_NOW);
        if (lib == nullptr) die("libXtst.so.6 is needed to click");
        motion = reinterpret_cast<decltype(motion)>(dlsym(lib, "XTestFakeMotionEvent"));
        button = reinterpret_cast<decltype(button)>(dlsym(lib, "XTestFakeButtonEvent"));
        if (!motion || !button) die("libXtst.so.6 lacks the fake events");
    }
} test_input;

void click_square(Display* d, Window win, int32_t index) {
    int rx, ry;
    Window child;
    XTranslateCoordinates(d, win, DefaultRootWindow(d),
                          BOARD_X + SQUARE * column_of(index) + SQUARE / 2,
                          BOARD_Y + SQUARE * row_of(index) + SQUARE / 2, &rx, &ry, &child);
    test_input.motion(d, DefaultScreen(d), rx, ry, 0);
    test_input.button(d, 1, True, 0);
    test_input.button(d, 1, False, 0);
    XFlush(d);
}

// The board as the engine tool writes it, X, O and - from a1 to h8, or "" while a disc is
// between frames. Two points of each square tell a disc from a turning one.
std::string read_board(Display* d, Window win) {
    std::string text;
    for (int row = 0; row < 8; row++) {
        int y = BOARD_Y + SQUARE * row + SQUARE / 2;
        XImage* img = XGetImage(d, win, BOARD_X, y, 8 * SQUARE, 1, AllPlanes, ZPixmap);
        if (img == nullptr) return "";
        for (int col = 0; col < 8; col++) {
            char c[2];
            for (int k = 0; k < 2; k++) {
                unsigned long p = XGetPixel(img, SQUARE * col + (k ? 10 : 25), 0);
                int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                c[k] = b > 180 && r < 80 && g < 80     ? '-'
                       : r < 110 && g < 110 && b < 120 ? 'X'
                       : r > 170 && g > 170            ? 'O'
                                                       : '?';
            }
            text += c[0] == c[1] ? c[0] : '?';
        }
        XDestroyImage(img);
    }
    return text.find('?') == std::string::npos ? text : "";
}

int discs_of(const std::string& b) {
    return static_cast<int>(64 - std::count(b.begin(), b.end(), '-'));
}

// Waits until the board shows one of `wanted` for 30 ms. A disc that is turning shows a
// position no move leads to, so only a finished move's position is taken. `first` is when
// the board first showed as many discs (the start of that move's animation), `settled` when
// it showed the position taken (the end of the animation).
std::string wait_board(Display* d, Window win, const std::vector<std::string>& wanted,
                       clock_type::time_point& first, clock_type::time_point& settled) {
    auto start = clock_type::now();
    int discs = wanted.empty() ? 64 : discs_of(wanted[0]);
    bool seen = false;
    std::string last;
    while (ms_since(start, clock_type::now()) < 60000) {
        std::string now = read_board(d, win);
        auto t = clock_type::now();
        if (!seen && !now.empty() && discs_of(now) >= discs) first = t, seen = true;
        if (std::find(wanted.begin(), wanted.end(), now) == wanted.end()) {
            last = "";
        } else {
            if (now != last) last = now, settled = t;
            if (ms_since(settled, t) >= 30) return now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::fprintf(stderr, "freeze_probe: the board never showed an expected position\n");
    return "";
}

// The player's model of the game, on its own engine: a process apart from the game's.
struct model {
    rev_board g;
    std::string board_text;  // 64 squares
    char side = 'X';

    void set(const std::string& text, char s) {
        std::string error;
        board_text = text;
        side = s;
        if (!set_position(g, text + " " + s, error)) die(error);
    }
    bool can_move(char s) {
        set(board_text, s);
        return g.count_moves() > 0;
    }
    // The boards after each move of side s.
    std::vector<std::string> boards_after_moves(char s) {
        set(board_text, s);
        int32_t moves[64];
        int32_t n = list_moves(g, moves);
        std::vector<std::string> out;
        for (int32_t i = 0; i < n; i++) {
            set(board_text, s);
            g.make_move(moves[i]);
            out.push_back(position_text(g).substr(0, 64));
        }
        set(board_text, s);
        return out;
    }
    // After a move by the other side: who moves now, or 0 when the game is over.
    char next_side(char mover) {
        char other = mover == 'X' ? 'O' : 'X';
        return can_move(other) ? other : can_move(mover) ? mover : 0;
    }
};

enum class mode { reply, pass, self };

// A turn's freeze is the longest wait for a repaint asked for between from and to, worked out
// once the game is over: a repaint asked for just before `to` may be answered much later.
struct turn {
    clock_type::time_point from, to;
    int empties;  // before the computer's move (the first of a pair in self-play)
    double freeze_ms = 0;
};

struct game_figures {
    std::vector<turn> turns;
    clock_type::time_point start;  // of the play, after any set-up through the menus
    double longest_any = 0;        // the longest wait at any moment of the game, turns or not
    int passes = 0;                // Dark's passes, the computer moving again at once
};

struct options {
    mode how = mode::reply;
    int games = 2;
    double think = 1.0;
    int level = 1;   // the computer's
    int person = 2;  // the level whose choices Dark plays in the reply mode
    bool quiet = false;
    std::vector<char*> command;
};

void click_at(Display* d, Window win, int x, int y) {
    int rx, ry;
    Window child;
    XTranslateCoordinates(d, win, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    test_input.motion(d, DefaultScreen(d), rx, ry, 0);
    test_input.button(d, 1, True, 0);
    test_input.button(d, 1, False, 0);
    XFlush(d);
}

Window wait_window(Display* d, const char* name, bool shown) {
    for (int i = 0; i < 1000; i++) {
        Window w = find_window(d, DefaultRootWindow(d), name);
        if ((w != 0) == shown) return shown ? w : 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    die(std::string("the ") + name + " window never " + (shown ? "appeared" : "went"));
}

// Options, a level for one column (0 Lights, 1 Darks), Close: the window's own layout.
void set_level(Display* d, Window win, int column, int level) {
    click_at(d, win, 95, 12);
    Window opt = wait_window(d, "Options", true);
    click_at(d, opt, 160 * column + 20, 25 + 25 * level + 12);
    click_at(d, opt, 160, 212);
    wait_window(d, "Options", false);
}

void choose_new(Display* d, Window win) {
    click_at(d, win, 25, 12);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the menu opens
    click_at(d, win, 25, 36);
}

// Dark's move: the level's choice, or in the pass mode the move that leaves Dark fewest moves.
int32_t dark_move(model& m, const options& o) {
    m.set(m.board_text, 'X');
    if (o.how != mode::pass) return choose_move(m.g, o.person).square;
    int32_t moves[64];
    int32_t n = list_moves(m.g, moves), best = 0, fewest = 99;
    for (int32_t i = 0; i < n; i++) {
        m.set(m.board_text, 'X');
        m.g.make_move(moves[i]);
        m.g.side = DARK;
        int32_t left = m.g.count_moves();
        if (left < fewest) fewest = left, best = moves[i];
    }
    m.set(m.board_text, 'X');
    return best;
}

void play_against(Display* d, Window win, model& m, const options& o, game_figures& f) {
    clock_type::time_point seen, rest, click;
    rest = clock_type::now();
    for (int moves = 0; moves < 80 && !m.board_text.empty(); moves++) {
        if (m.side == 'X') {
            int32_t square = dark_move(m, o);
            if (square <= 0) die("no move for Dark in " + m.board_text);
            m.set(m.board_text, 'X');
            m.g.make_move(square);
            std::string after = position_text(m.g).substr(0, 64);
            std::this_thread::sleep_until(rest + std::chrono::duration<double>(o.think));
            click = clock_type::now();
            click_square(d, win, square);
            // The last frames of a flip look like the disc itself, so a click soon after the
            // board seems at rest can come while the animation still runs, and is ignored:
            // the person clicks again.
            auto clicked = click;
            for (int k = 0; k < 300; k++) {
                std::string now = read_board(d, win);
                if (!now.empty() && discs_of(now) > discs_of(m.board_text)) break;
                if (now.empty()) break;  // a disc is turning: the move is being shown
                if (ms_since(clicked, clock_type::now()) > 100) {
                    click_square(d, win, square);
                    clicked = clock_type::now();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            m.set(after, 'O');
            char next = m.next_side('X');
            if (next != 'O') {  // Light must pass, or the game is over: no reply
                std::string shown = wait_board(d, win, {after}, seen, rest);
                if (next == 0 || shown.empty()) break;
                m.set(shown, next);
                continue;
            }
        } else {
            click = rest;  // Dark has passed: the computer moves again straight away
            f.passes++;
        }
        std::string text = wait_board(d, win, m.boards_after_moves('O'), seen, rest);
        if (text.empty()) break;
        f.turns.push_back({click, seen, 64 - discs_of(text) + 1});
        m.set(text, 'O');
        char next = m.next_side('O');
        if (next == 0) break;
        m.set(text, next);
    }
}

// Both sides the computer's: every position that comes to rest ends a turn, until the packed
// display of the end has come to rest.
void play_self(Display* d, Window win, model& m, const options& o, game_figures& f) {
    set_level(d, win, 0, o.level);
    set_level(d, win, 1, o.level);
    auto from = clock_type::now();
    choose_new(d, win);
    std::string last = m.board_text, candidate;
    auto since = from, changed = from;
    while (ms_since(changed, clock_type::now()) < 60000) {
        std::string now = read_board(d, win), error;
        auto t = clock_type::now();
        // The Game menu covers part of the board while it is open.
        if (!now.empty() && !set_position(m.g, now + " X", error)) now.clear();
        if (now.empty() || now != candidate) {
            candidate = now;
            since = t;
        } else if (now != last && ms_since(since, t) >= 30) {
            m.set(now, 'X');
            bool over = !m.can_move('X') && !m.can_move('O');
            int dark = static_cast<int>(std::count(now.begin(), now.end(), 'X'));
            int light = static_cast<int>(std::count(now.begin(), now.end(), 'O'));
            std::string packed = std::string(dark, 'X') + std::string(64 - dark - light, '-') +
                                 std::string(light, 'O');
            // A move adds a disc; a disc caught between two frames that look alike does not.
            if (discs_of(now) > discs_of(last) || (over && now == packed)) {
                // New's own redraw, before the first turn, is no turn of the computer's.
                if (discs_of(last) == 4)
                    f.start = since;
                else
                    f.turns.push_back({from, since, 64 - discs_of(last)});
                last = now;
                from = changed = since;
                if (over && now == packed) return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::fprintf(stderr, "freeze_probe: self-play came to no end\n");
}

game_figures play_one_game(const options& o, unsigned seed) {
    pid_t game_pid = fork();
    if (game_pid == 0) {
        std::vector<char*> argv = o.command;
        argv.push_back(const_cast<char*>("-geometry"));
        argv.push_back(const_cast<char*>("+0+0"));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) die("cannot open the display");
    Window win = wait_window(d, "Kaltora", true);
    reset_engine_state();
    model m;
    const std::string start = START_SQUARES;
    clock_type::time_point seen, rest;
    m.set(wait_board(d, win, {start}, seen, rest), 'X');
    if (o.how != mode::self && o.level != 1) set_level(d, win, 0, o.level);
    samples.clear();
    sampling = true;
    std::thread sampler(sample_loop, win);

    std::srand(seed);
    game_figures f;
    f.start = clock_type::now();
    if (o.how == mode::self)
        play_self(d, win, m, o, f);
    else
        play_against(d, win, m, o, f);
    auto end = clock_type::now();
    sampling = false;
    sampler.join();
    f.longest_any = longest_wait(f.start, end);
    for (turn& t : f.turns) {
        t.freeze_ms = longest_wait(t.from, t.to);
        if (!o.quiet)
            std::printf("%s at %2d empties: freeze %.1f ms\n",
                        o.how == mode::self ? "turn" : "reply", t.empties, t.freeze_ms);
    }
    kill(game_pid, SIGTERM);
    waitpid(game_pid, nullptr, 0);
    XCloseDisplay(d);
    return f;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    options o;
    int k = 1;
    const char* mode_name = "reply";
    for (; k < argc && std::strcmp(argv[k], "--") != 0; k++) {
        std::string a = argv[k];
        if (a == "--quiet") {
            o.quiet = true;
        } else if (k + 1 < argc && a == "--mode") {
            mode_name = argv[++k];
            std::string m = mode_name;
            o.how = m == "reply" ? mode::reply : m == "pass" ? mode::pass : mode::self;
            if (m != "reply" && m != "pass" && m != "self") die("unknown mode " + m);
        } else if (k + 1 < argc && a == "--games") {
            o.games = std::atoi(argv[++k]);
        } else if (k + 1 < argc && a == "--think") {
            o.think = std::atof(argv[++k]);
        } else if (k + 1 < argc && a == "--level") {
            o.level = std::atoi(argv[++k]);
        } else if (k + 1 < argc && a == "--person") {
            o.person = std::atoi(argv[++k]);
        } else {
            die("usage: freeze_probe [--mode reply|pass|self] [--games N] [--think SECONDS] "
                "[--level L] [--person L] [--quiet] -- GAME [ARGS...]");
        }
    }
    for (k++; k < argc; k++) o.command.push_back(argv[k]);
    if (o.command.empty() || o.games < 1 || o.level < 1 || o.level > 3 || o.person < 1 ||
        o.person > 3)
        die("bad arguments");
    XInitThreads();
    // Menus and the Options window come and go while the tree of windows is walked.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    test_input.load();
    const char* helpers = std::getenv("KALTORA_HELPERS");
    std::string set_up = helpers && *helpers ? std::string("KALTORA_HELPERS=") + helpers
                                             : std::string("helpers by default");
    char what[120];
    if (o.how == mode::self)
        std::snprintf(what, sizeof what, "self-play at level %d", o.level);
    else
        std::snprintf(what, sizeof what, "%s, level %d against Dark thinking %.2f s", mode_name,
                      o.level, o.think);
    std::vector<double> all;
    double longest = 0, longest_any = 0;
    int longest_empties = 0, counted = 0;
    // A game of the pass mode without a pass does not count; a few more are tried for it.
    for (int n = 0; counted < o.games && n < 8 * o.games; n++) {
        game_figures f = play_one_game(o, 1000 + n);
        if (o.how == mode::pass && f.passes == 0) continue;
        counted++;
        std::vector<double> game;
        for (const turn& r : f.turns) {
            game.push_back(r.freeze_ms);
            if (r.freeze_ms > longest) longest = r.freeze_ms, longest_empties = r.empties;
        }
        longest_any = std::max(longest_any, f.longest_any);
        all.insert(all.end(), game.begin(), game.end());
        std::printf(
            "freeze: game %d (%s, %s): %zu turns, %d passes, median %.1f ms, longest %.1f ms; "
            "longest wait at any moment %.1f ms\n",
            counted, what, set_up.c_str(), game.size(), f.passes, median(game),
            game.empty() ? 0 : *std::max_element(game.begin(), game.end()), f.longest_any);
        std::fflush(stdout);
    }
    std::printf(
        "freeze: %s (%s): %d games, %zu turns, median %.1f ms, longest %.1f ms at %d empties, "
        "longest wait at any moment %.1f ms\n",
        what, set_up.c_str(), counted, all.size(), median(all), longest, longest_empties,
        longest_any);
    return all.empty() || counted < o.games ? 1 : 0;
}
