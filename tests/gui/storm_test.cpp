// The window under a long random storm: presses anywhere on the board, Game/New at awkward
// moments, levels changed through the Options window's radio buttons and the About box opened
// and closed, all through the real widgets and the real animation timer. The seed is printed;
// KALTORA_STORM_SEED replays the same choices (the timer's timing may still differ) and
// KALTORA_STORM_SECONDS sets how long the storm lasts (60 by default).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "gui_fixture.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Under AddressSanitizer freed blocks wait in a quarantine, so resident memory grows whatever
// the game does; the quarantine stays on there, since it is what catches a use after free.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ADDRESS_SANITIZER = true;
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

unsigned env_or(const char* name, unsigned fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? static_cast<unsigned>(std::strtoul(v, nullptr, 10))
                                      : fallback;
}

bool no_moves_left(const rev_board& g) {
    for (int32_t s : {DARK, LIGHT})
        for (int col = 0; col < 8; col++)
            for (int row = 0; row < 8; row++)
                if (g.is_legal_move(col, row, s)) return false;
    return true;
}

// When a Game/New came; every one of these must come up during the storm.
enum moment { MID_ANIMATION, IN_HAND_OVER, AFTER_LAST_MOVE, IN_FINAL_DISPLAY, AT_REST, MOMENTS };
const char* const MOMENT_NAMES[MOMENTS] = {"mid-animation", "in the hand-over",
                                           "right after the last move", "in the final display",
                                           "at rest"};

// What a game that is left to run does at its end.
enum ending { LET_FINISH, NEW_AFTER_LAST_MOVE, NEW_IN_FINAL_DISPLAY };

class Storm : public GuiTest {
protected:
    std::mt19937 rng;
    const Fl_Menu_Item* new_item = nullptr;
    const Fl_Menu_Item* options_item = nullptr;
    const Fl_Menu_Item* about_item = nullptr;
    std::string broken;  // the first broken rule and the event before it

    // The figures printed at the end; the coverage ones must all be non-zero.
    long events = 0, presses_played = 0, presses_refused = 0, level_clicks = 0, abouts = 0;
    long hand_overs = 0, finished_animated = 0, finished_plain = 0, both_computer = 0,
         human_in_self_play = 0;
    long news[MOMENTS] = {};

    // The game in progress: left to run to its end (no random New) and how it ends.
    bool let_run = false;
    ending end = LET_FINISH;
    bool end_checked = false;
    bool arm_hand_over = false;

    // Seconds into the storm, and when the next New (for a game not left to run), Options and
    // About are due: by the clock, since the loop turns faster while discs flip.
    double now = 0, new_due = 0, options_due = 0.5, about_due = 1;

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    double after(double lo, double hi) {
        return now + std::uniform_real_distribution<double>(lo, hi)(rng);
    }
    bool chance(int percent) { return below(100) < percent; }
    int pick(std::initializer_list<int> weights) {
        int total = 0, i = 0;
        for (int w : weights) total += w;
        int r = below(total);
        for (int w : weights) {
            if (r < w) return i;
            r -= w;
            i++;
        }
        return i - 1;
    }

    void fail(const std::string& what) {
        if (broken.empty()) {
            std::ostringstream s;
            s << what << " (event " << events << ", discs " << game().discs << ", side "
              << game().side << ", anim_step " << game().anim_step << ", levels "
              << game().dark_level << "/" << game().light_level << ")";
            broken = s.str();
        }
    }

    bool options_up() { return options_window != nullptr && options_window->shown(); }

    // The rules checked after every event and every turn of the event loop.
    void observe(const char* after) {
        rev_board& g = game();
        std::string rule = tick_rule_broken(true, g.running == 0 && g.anim_step != 0);
        if (!rule.empty()) fail(rule + " after " + after);
        if (g.running == 0 && board_idle() && !end_checked) check_final_display();
        if (!let_run || options_up()) return;
        if (end != LET_FINISH && g.discs >= 58) the_board->animate = true;
        if (end == NEW_AFTER_LAST_MOVE && g.running != 0 && no_moves_left(g))
            new_game(AFTER_LAST_MOVE);
        else if (end == NEW_IN_FINAL_DISPLAY && g.running == 0 && g.anim_step != 0)
            new_game(IN_FINAL_DISPLAY);
    }

    void check_final_display() {
        rev_board& g = game();
        end_checked = true;
        let_run = false;
        new_due = after(0, 0.5);
        (the_board->animate ? finished_animated : finished_plain)++;
        if (shown_now() != cells_now()) fail("the final display is not what is shown");
        if (g.side != 0) fail("a finished game still has a side to move");
        if (g.dark_count + g.light_count != g.discs) fail("the counts do not add up to the discs");
        std::string fault = final_display_fault();
        if (!fault.empty()) fail(fault);
    }

    moment moment_now() {
        rev_board& g = game();
        if (animation_handing_over()) return IN_HAND_OVER;
        if (g.running == 0 && g.anim_step != 0) return IN_FINAL_DISPLAY;
        if (g.running != 0 && no_moves_left(g)) return AFTER_LAST_MOVE;
        if (g.anim_step != 0) return MID_ANIMATION;
        return AT_REST;
    }

    void new_game(moment why) {
        fixed_seed = static_cast<unsigned>(rng());
        // Most games that are left to run skip the flips so that many reach their end, and
        // those that end in a New flip only their last moves; most of the others animate, for
        // New to land in their animations and hand-overs.
        bool next_let_run = chance(40);
        ending next_end = next_let_run ? static_cast<ending>(pick({50, 25, 25})) : LET_FINISH;
        the_board->animate = next_let_run ? next_end == LET_FINISH && chance(20) : chance(80);
        main.menu_bar->picked(new_item);
        events++;
        news[why]++;
        rev_board& g = game();
        if (g.running != 1 || g.anim_step != 0 || shown_now() != cells_now())
            fail("Game/New did not show a fresh game");
        // A computer Dark makes its first move at once (a computer Light may answer with it).
        if (g.dark_level == 0 ? g.discs != 4 : g.discs < 5)
            fail("Game/New left a wrong disc count");
        let_run = next_let_run;
        end = next_end;
        end_checked = false;
        new_due = after(0.05, 1.5);
        observe("Game/New");
    }

    // A press anywhere on the board, or half the time on a legal square. The widget takes it
    // only at rest, in a running game, outside a hand-over, with no dialog up and the computer
    // not thinking.
    void press() {
        rev_board& g = game();
        int px = below(400), py = below(400);
        int sq = first_legal_square();
        if (sq >= 0 && chance(50)) {
            px = SQUARE_PIXELS * column_of(sq) + below(SQUARE_PIXELS);
            py = SQUARE_PIXELS * row_of(sq) + below(SQUARE_PIXELS);
        }
        int col = px / SQUARE_PIXELS, row = py / SQUARE_PIXELS;
        bool takes = g.anim_step == 0 && g.running != 0 && !animation_handing_over() &&
                     Fl::modal() == nullptr && !computer_thinking();
        bool legal = g.running != 0 && g.is_legal_move(col, row, g.side) == 1;
        int32_t mover = g.side, discs = g.discs;
        auto before = cells_now();
        press_board(px, py);
        events++;
        if (takes && legal) {
            presses_played++;
            if (g.discs != discs + 1 || cell(cells_now(), col, row) != mover || g.anim_step == 0)
                fail("a legal press at rest was not played");
        } else {
            presses_refused++;
            if (g.discs != discs || cells_now() != before) fail("a refused press changed the game");
        }
        observe("a press");
    }

    void open_options() {
        main.menu_bar->picked(options_item);
        events++;
        if (!options_up() || Fl::modal() != options_window) fail("Options did not come up modal");
        observe("opening Options");
    }

    void click_a_level() {
        rev_board& g = game();
        bool self_play = g.dark_level != 0 && g.light_level != 0 && g.running != 0;
        int column = below(2);
        // Human or the quick Level three most of the time, so whole games stay cheap; a side
        // is sent back to Human now and then while the computer plays itself.
        int level = self_play && chance(25) ? 0 : pick({35, 8, 12, 45});
        auto before = cells_now();
        int32_t discs = g.discs;
        click_level(column, level);
        events++;
        level_clicks++;
        int32_t set = column == LIGHTS ? g.light_level : g.dark_level;
        if (set != level || level_button(column, level)->value() != 1)
            fail("the radio button did not set its level");
        if (cells_now() != before || g.discs != discs) fail("a level change made a move");
        if (self_play && level == 0) human_in_self_play++;
        if (!self_play && g.dark_level != 0 && g.light_level != 0) both_computer++;
        observe("a level change");
    }

    void close_options() {
        if (chance(70)) {
            Fl_Widget* close = options_window->child(2);
            click(options_window, close->x() + 50, close->y() + 12);
        } else {
            options_window->do_callback();  // the title bar's close button
        }
        events++;
        if (options_up()) fail("Options did not close");
        observe("closing Options");
    }

    void about() {
        about_probe probe;
        Fl::add_timeout(0.002 * below(100), read_about_box, &probe);
        main.menu_bar->picked(about_item);
        events++;
        abouts++;
        Fl::remove_timeout(read_about_box, &probe);
        if (!probe.closed || probe.text.rfind("kaltora v", 0) != 0)
            fail("the About box did not show the version or did not close");
        observe("About");
    }

    // Runs in the hand-over of a tick: after its last frame is on the screen and before its
    // pending ticks are cancelled.
    static void in_hand_over(void* p) { static_cast<Storm*>(p)->hand_over_event(); }
    void hand_over_event() {
        if (!animation_handing_over() || Fl::modal() != nullptr) return;
        hand_overs++;
        if (!let_run && chance(60))
            new_game(IN_HAND_OVER);
        else
            press();
    }

    void step() {
        if (options_up()) {
            switch (pick({50, 30, 20})) {
                case 0:
                    click_a_level();
                    break;
                case 1:
                    press();
                    break;
                default:
                    close_options();
                    break;
            }
            return;
        }
        if (!let_run && now >= new_due) {
            new_game(moment_now());
        } else if (now >= options_due) {
            options_due = after(0.3, 1.5);
            open_options();
        } else if (now >= about_due) {
            about_due = after(0.5, 2.5);
            about();
        } else {
            switch (pick({60, 3, 37})) {
                case 0:
                    press();
                    break;
                case 1:
                    arm_hand_over = true;
                    break;
                default:
                    break;  // the loop turns with nothing sent
            }
        }
    }

    std::string missing() {
        std::string m;
        for (int k = 0; k < AT_REST; k++)
            if (news[k] == 0) m += std::string(" New ") + MOMENT_NAMES[k] + ";";
        if (abouts == 0) m += " About;";
        if (hand_overs == news[IN_HAND_OVER]) m += " a press in a hand-over;";
        if (both_computer == 0) m += " both sides to the computer;";
        if (human_in_self_play == 0) m += " back to Human during self-play;";
        if (finished_animated == 0) m += " an animated game to its end;";
        if (finished_plain == 0) m += " a game without animation to its end;";
        return m;
    }
};

TEST_F(Storm, BoardStaysConsistentUnderRandomEvents) {
    unsigned seed = env_or("KALTORA_STORM_SEED", 20240611u);
    double seconds = env_or("KALTORA_STORM_SECONDS", 60);
    std::printf("storm seed %u (KALTORA_STORM_SEED replays it), %.0f s\n", seed, seconds);
    std::fflush(stdout);
    rng.seed(seed);
    open(0, 3);
    new_item = main.menu_bar->find_item("Game/New");
    options_item = main.menu_bar->find_item("Options");
    about_item = main.menu_bar->find_item("About");
    ASSERT_TRUE(new_item && options_item && about_item);
    main.window->after_draw = [this] {
        // The last tick draws its final in-between frame with anim_step already 0; a zero
        // timeout set then runs in the check of its hand-over.
        if (!arm_hand_over || game().anim_step != 0 || shown_now() == cells_now()) return;
        arm_hand_over = false;
        Fl::add_timeout(0.0, in_hand_over, this);
    };
    new_game(AT_REST);

    auto start = clock_type::now();
    auto elapsed = [&] { return std::chrono::duration<double>(clock_type::now() - start).count(); };
    long rss_at_5 = -1, rss_peak = 0;
    double next_sample = 0;
    // Past the set time the storm goes on until it has covered every case; the guard only
    // stops a storm that can never get there.
    const double guard = seconds + 240;
    while (broken.empty() && (elapsed() < seconds || !missing().empty()) && elapsed() < guard) {
        step();
        Fl::wait(0.001 * below(21));
        observe("a turn of the event loop");
        double t = now = elapsed();
        if (t >= next_sample) {
            long rss = proc_status_kb("VmRSS");
            rss_peak = std::max(rss_peak, rss);
            if (rss_at_5 < 0 && t >= 5) rss_at_5 = rss;
            next_sample = t + 0.25;
        }
    }
    main.window->after_draw = nullptr;
    Fl::remove_timeout(in_hand_over, this);
    long rss_end = proc_status_kb("VmRSS");
    rss_peak = std::max(rss_peak, rss_end);

    std::printf(
        "storm: %.1f s, %ld events (%ld presses played, %ld refused, %ld level clicks, "
        "%ld About), games finished %ld (%ld animated, %ld without animation)\n",
        elapsed(), events, presses_played, presses_refused, level_clicks, abouts,
        finished_animated + finished_plain, finished_animated, finished_plain);
    std::printf("storm: Game/New");
    for (int k = 0; k < MOMENTS; k++) std::printf(" %s %ld;", MOMENT_NAMES[k], news[k]);
    std::printf(
        " events in a hand-over %ld, both to the computer %ld, back to Human in self-play "
        "%ld\n",
        hand_overs, both_computer, human_in_self_play);
    std::printf(
        "storm: resident memory %ld kB at 5 s, %ld kB at the end, peak %ld kB "
        "(high-water mark %ld kB)\n",
        rss_at_5, rss_end, rss_peak, proc_status_kb("VmHWM"));
    std::fflush(stdout);

    ASSERT_EQ(broken, "") << "seed " << seed;
    ASSERT_EQ(missing(), "") << "seed " << seed << ": the storm never got to these";
    ASSERT_GT(rss_at_5, 0);
    if (ADDRESS_SANITIZER) return;
    EXPECT_LE(rss_end, rss_at_5 + rss_at_5 / 10) << "resident memory grew by more than 10%";
}

}  // namespace
