// The flip animation: frames per tick, the hand-over of the turn, Game/New during an animation
// and the hand-over window in which an animation could otherwise lose its timer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "self_play.h"

namespace {

using Animation = GuiTest;

struct flip_case {
    const char* name;
    bool light_moves;  // false: Dark plays (3,2); true: then Light plays (2,2)
    int32_t start;     // anim_step right after the move
    int placed_col, placed_row;
    int32_t placed_frame;
    int32_t (*frame)(int k);  // the flipped (3,3) after tick k
    int32_t final_frame;
};

// Named rather than dumped byte by byte: the padding bytes would read as uninitialised
// under valgrind.
void PrintTo(const flip_case& c, std::ostream* os) { *os << c.name; }

class FlipFrames : public GuiTest, public ::testing::WithParamInterface<flip_case> {};

TEST_P(FlipFrames, FlippedDiscStepsThroughTheStrip) {
    const flip_case& c = GetParam();
    open(0, 0);
    press_square(3, 2);
    if (c.light_moves) {
        ASSERT_TRUE(run_until_idle());
        press_square(2, 2);
    }
    ASSERT_EQ(game().anim_step, c.start);
    ASSERT_TRUE(Fl::has_timeout(animation_tick, the_board));
    EXPECT_EQ(cell(shown_now(), c.placed_col, c.placed_row), 0) << "nothing moves before tick 1";
    take_over_ticks();
    int ticks = c.start > 0 ? c.start : -c.start;
    for (int k = 1; k < ticks; k++) {
        tick_once();
        auto s = shown_now();
        ASSERT_EQ(cell(s, 3, 3), c.frame(k)) << "tick " << k;
        ASSERT_EQ(cell(s, c.placed_col, c.placed_row), c.placed_frame) << "tick " << k;
        ASSERT_EQ(cell(s, 4, 4), LIGHT) << "an untouched disc, tick " << k;
        ASSERT_EQ(game().anim_step, c.start > 0 ? c.start - k : c.start + k);
    }
    tick_once();
    EXPECT_EQ(game().anim_step, 0);
    EXPECT_EQ(cell(shown_now(), 3, 3), c.final_frame);
    EXPECT_EQ(shown_now(), cells_now());
    EXPECT_FALSE(Fl::has_timeout(animation_tick, the_board));
}

INSTANTIATE_TEST_SUITE_P(Moves, FlipFrames,
                         ::testing::Values(flip_case{"DarkMove", false, 29, 3, 2, DARK,
                                                     [](int k) { return 31 - k; }, DARK},
                                           flip_case{"LightMove", true, -30, 2, 2, LIGHT,
                                                     [](int k) { return k; }, LIGHT}),
                         case_name());

TEST_F(Animation, ComputerReplyStartsInTheLastTick) {
    open(0, 1);
    press_square(3, 2);
    take_over_ticks();
    for (int k = 1; k < 29; k++) tick_once();
    ASSERT_EQ(game().light_count, 1);
    animation_tick(the_board);
    EXPECT_EQ(game().anim_step, -30);
    EXPECT_EQ(game().discs, 6);
    EXPECT_EQ(game().side, DARK);
    EXPECT_TRUE(Fl::has_timeout(animation_tick, the_board));
    // The reply is on the record only; the screen still shows Dark's move.
    EXPECT_EQ(cell(shown_now(), 3, 2), DARK);
    EXPECT_NE(shown_now(), cells_now());
}

TEST_F(Animation, FinalDisplayTurnsDiscsBothWays) {
    open(0, 0);
    struct square {
        int col;
        int32_t from, to;
        int32_t (*frame)(int k);
    };
    const square squares[] = {
        {0, LIGHT, DARK, [](int k) { return 31 - k; }},
        {1, DARK, LIGHT, [](int k) { return 1 + k; }},
        {2, DARK, EMPTY, [](int) { return 0; }},
        {3, EMPTY, LIGHT, [](int) { return 31; }},
        {4, LIGHT, LIGHT, [](int) { return 31; }},
    };
    for (int i = 0; i < 64; i++) the_board->shown[i] = game().cells[i] = EMPTY;
    for (const square& s : squares) {
        the_board->shown[s.col * 8] = s.from;
        game().cells[s.col * 8] = s.to;
    }
    game().running = 0;
    game().side = 0;
    start_animation();
    ASSERT_EQ(game().anim_step, 29);
    take_over_ticks();
    for (int k = 1; k < 29; k++) {
        tick_once();
        for (const square& s : squares)
            ASSERT_EQ(the_board->shown[s.col * 8], s.frame(k))
                << "column " << s.col << " tick " << k;
    }
    tick_once();
    for (const square& s : squares) EXPECT_EQ(the_board->shown[s.col * 8], s.to);
    EXPECT_EQ(game().anim_step, 0);
    EXPECT_FALSE(Fl::has_timeout(animation_tick, the_board));
}

TEST_F(Animation, WithoutAnimationOneTickShowsTheMoveAndHandsOn) {
    open(0, 1);
    the_board->animate = false;
    press_square(3, 2);
    auto after_dark = cells_now();
    take_over_ticks();
    tick_once();
    EXPECT_EQ(shown_now(), after_dark);
    // The reply was made in the same tick, so its animation is already waiting.
    EXPECT_EQ(game().discs, 6);
    EXPECT_EQ(game().anim_step, -30);
    tick_once();
    EXPECT_EQ(shown_now(), cells_now());
    EXPECT_EQ(game().anim_step, 0);
}

TEST_F(Animation, NewCutsARunningAnimationShort) {
    open(0, 1);
    press_square(3, 2);
    ASSERT_TRUE(run_until([this] { return game().anim_step > 0 && game().anim_step < 20; }));
    new_game_cb(nullptr, nullptr);
    auto start = cells_now();
    EXPECT_EQ(game().anim_step, 0);
    EXPECT_EQ(shown_now(), start);
    EXPECT_EQ(game().discs, 4);
    EXPECT_EQ(score(), "black:02 white:02");
    EXPECT_EQ(message(), "Dark's move");
    // The cut-off animation's tick is still due; it must change nothing for a person to move.
    EXPECT_TRUE(Fl::has_timeout(animation_tick, the_board));
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(cells_now(), start);
    EXPECT_EQ(shown_now(), start);
    EXPECT_EQ(game().side, DARK);
    EXPECT_EQ(message(), "Dark's move");
}

TEST_F(Animation, NewAcceptsAPressBeforeTheOldTickFires) {
    open(0, 0);
    press_square(3, 2);
    ASSERT_TRUE(run_until([this] { return game().anim_step > 0 && game().anim_step < 20; }));
    new_game_cb(nullptr, nullptr);
    press_square(2, 3);
    EXPECT_EQ(cell(cells_now(), 2, 3), DARK);
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(shown_now(), cells_now());
    EXPECT_EQ(game().discs, 5);
    EXPECT_EQ(game().side, LIGHT);
}

TEST_F(Animation, NewWithTheComputerAsDarkShowsItsFirstMoveAtOnce) {
    open(1, 0);
    new_game_cb(nullptr, nullptr);
    EXPECT_EQ(game().discs, 5);
    EXPECT_EQ(game().anim_step, 0);
    EXPECT_EQ(shown_now(), cells_now());
    EXPECT_EQ(message(), "Light's move");
    EXPECT_EQ(score(), "black:04 white:01");
    auto shown = cells_now();
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(cells_now(), shown);
    EXPECT_EQ(game().side, LIGHT);
}

// Something that happens during a tick's hand-over, after the last frame has been copied to
// the screen and before pending ticks are cancelled.
enum class intrusion {
    press,        // a person presses a legal square for Dark
    nested_tick,  // another pending tick falls due (an animation running on two timers)
    engine_move,  // any other start of an animation
};

struct hand_over_case {
    const char* name;
    intrusion what;
    int32_t side_at_last_tick;  // whose turn it is while the intruded animation ends
};

void PrintTo(const hand_over_case& c, std::ostream* os) { *os << c.name; }

class HandOver : public GuiTest, public ::testing::WithParamInterface<hand_over_case> {
protected:
    std::function<void()> intrude;
    static void run_intrusion(void* p) { (*static_cast<std::function<void()>*>(p))(); }
};

TEST_P(HandOver, NoAnimationIsLeftWithoutATick) {
    const hand_over_case& c = GetParam();
    open(0, 1);
    bool armed = true, fired = false, fired_in_hand_over = false;
    int press_col = -1, press_row = -1;
    intrude = [&] {
        fired = true;
        fired_in_hand_over = game().anim_step == 0 && shown_now() == cells_now();
        switch (c.what) {
            case intrusion::press: {
                int sq = first_legal_square();
                press_col = column_of(sq);
                press_row = row_of(sq);
                press_square(press_col, press_row);
                break;
            }
            case intrusion::nested_tick:
                animation_tick(the_board);
                break;
            case intrusion::engine_move:
                game().computer_move(1);
                break;
        }
    };
    // The last tick draws its final in-between frame with anim_step already 0; a zero timeout
    // set then runs in the next check, which is the hand-over's.
    main.window->after_draw = [&] {
        if (!armed || game().anim_step != 0 || shown_now() == cells_now() ||
            game().side != c.side_at_last_tick)
            return;
        armed = false;
        Fl::add_timeout(0.0, run_intrusion, &intrude);
    };
    press_square(3, 2);
    bool stuck = false;
    run_until([&] {
        stuck = stuck || (game().anim_step != 0 && !Fl::has_timeout(animation_tick, the_board));
        return !Fl::has_timeout(animation_tick, the_board);
    });
    ASSERT_TRUE(fired_in_hand_over) << (fired ? "intrusion came too early" : "never intruded");
    EXPECT_FALSE(stuck);
    EXPECT_EQ(game().anim_step, 0) << "an animation was left without a pending tick";
    EXPECT_EQ(shown_now(), cells_now());
    // Whatever intruded, Light has replied once and the board waits for Dark.
    EXPECT_EQ(game().side, DARK);
    EXPECT_EQ(game().discs, 6);
    if (c.what == intrusion::press) {
        EXPECT_EQ(cell(cells_now(), press_col, press_row), EMPTY) << "press in the hand-over";
        press_square(press_col, press_row);
        EXPECT_EQ(cell(cells_now(), press_col, press_row), DARK) << "press after the hand-over";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Intrusions, HandOver,
    ::testing::Values(hand_over_case{"PressAfterLightsReply", intrusion::press, DARK},
                      hand_over_case{"SecondTickAfterDarksMove", intrusion::nested_tick, LIGHT},
                      hand_over_case{"MoveStartedAfterDarksMove", intrusion::engine_move, LIGHT}),
    case_name());

// Game/New again and again in the middle of a self-play game: between ticks, as an animation
// begins and inside a tick's check; then the last game is played to its end.
TEST_F(SelfPlay, RepeatedNewKeepsTheTicksBounded) {
    begin(3, 3);
    choose_new();
    for (int round = 0; round < 9; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        int32_t discs = 8 + 2 * round;
        ASSERT_TRUE(run_watched([&] { return game().discs >= discs; }, 120)) << broken;
        switch (round % 3) {
            case 0:  // somewhere in the middle of an animation
                ASSERT_TRUE(run_watched(
                    [&] { return std::abs(std::abs(game().anim_step) - 15) <= 5; }, 60));
                choose_new();
                break;
            case 1:  // the pair has just been played and its animation has hardly begun
                ASSERT_TRUE(run_watched([&] { return game().anim_step <= -29; }, 60));
                choose_new();
                break;
            default:
                ASSERT_TRUE(run_in_tick([this] { choose_new(false); })) << broken;
                break;
        }
        ASSERT_EQ(broken, "");
    }
    play_to_the_end();
}

// A person's press taken in the check of the tick that ends a pair's animation, which runs on
// two ticks: that tick goes on with the press's animation, which keeps at most two.
TEST_F(SelfPlay, PressInTheLastTickOfAPairAddsNoThirdTick) {
    begin(3, 3);
    choose_new();
    ASSERT_TRUE(run_watched([&] { return game().discs >= 10 && game().anim_step <= -29; }, 60));
    int32_t discs = game().discs;  // the pair is on the record already
    int sq = -1;
    ASSERT_TRUE(run_in_tick(
        [&] {
            now.irregular = true;
            joining = true;
            sq = first_legal_square();
            press_index(sq);
            joining = false;
            observe("a press in a tick", false);
        },
        true))
        << broken;
    ASSERT_GE(sq, 0);
    EXPECT_EQ(game().discs, discs + 1) << "the press was played";
    EXPECT_EQ(cell(cells_now(), column_of(sq), row_of(sq)), DARK);
    play_to_the_end();
}

// The About box and the Options window opened from inside a tick's check. The About box runs
// its own loop there and holds that tick on the call stack until it is closed; the Options
// window only shows itself. Either way the animation must go on to its hand-over afterwards,
// and the board must take the next press.
struct dialog_case {
    const char* name;
    bool about;
    int32_t dark, light;
};

void PrintTo(const dialog_case& c, std::ostream* os) { *os << c.name; }

class DialogInATick : public SelfPlay, public ::testing::WithParamInterface<dialog_case> {};

TEST_P(DialogInATick, AnimationGoesOnAndTheBoardTakesPresses) {
    const dialog_case& c = GetParam();
    begin(c.dark, c.light);
    if (c.dark == 0)
        press_square(3, 2);
    else
        choose_new();
    ASSERT_TRUE(run_watched([&] { return std::abs(std::abs(game().anim_step) - 20) <= 3; }, 60));
    about_probe probe;
    int32_t step_in_dialog = 0, step_at_open = 0;
    int pending_at_open = -1;
    ASSERT_TRUE(run_in_tick([&] {
        step_at_open = game().anim_step;
        pending_at_open = animation_ticks_pending();
        if (c.about) {
            // Long enough for the rest of a two-tick animation whose other tick is pending.
            Fl::add_timeout(0.4, read_about_box, &probe);
            main.menu_bar->picked(main.menu_bar->find_item("About"));
            Fl::remove_timeout(read_about_box, &probe);
        } else {
            main.menu_bar->picked(main.menu_bar->find_item("Options"));
        }
        step_in_dialog = game().anim_step;
        observe("the dialog", false);
    })) << broken;
    if (c.dark == 0) {
        // The one tick is on the call stack and has not registered its next one yet.
        EXPECT_EQ(pending_at_open, 0);
    } else {
        // Two ticks: the other one is pending, or on the call stack too when it ran inside
        // this one's check.
        EXPECT_LE(pending_at_open, 1);
    }
    if (c.about) {
        ASSERT_TRUE(probe.closed);
        if (c.dark == 0) {
            EXPECT_EQ(step_in_dialog, step_at_open) << "no tick ran while the box was up";
        }
    } else {
        ASSERT_TRUE(options_window && options_window->shown());
        // The animation runs on under the modal window.
        ASSERT_TRUE(run_watched([&] { return game().anim_step != step_in_dialog; }, 10));
        close_cb(options_window->child(2), nullptr);
    }
    if (c.dark == 0) {
        ASSERT_TRUE(run_watched([&] { return board_idle(); }, 60)) << broken;
        EXPECT_EQ(game().discs, 6) << "Dark's move and the computer's reply";
        EXPECT_EQ(ended(), animations);
        EXPECT_EQ(shown_now(), cells_now());
        int sq = first_legal_square();
        press_index(sq);
        EXPECT_EQ(game().discs, 7) << "the board takes the next press";
        EXPECT_NE(game().anim_step, 0);
        ASSERT_TRUE(run_watched([&] { return board_idle(); }, 60)) << broken;
        EXPECT_EQ(broken, "");
    } else {
        play_to_the_end();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogInATick,
                         ::testing::Values(dialog_case{"AboutOneTick", true, 0, 1},
                                           dialog_case{"AboutTwoTicks", true, 3, 3},
                                           dialog_case{"OptionsOneTick", false, 0, 1},
                                           dialog_case{"OptionsTwoTicks", false, 3, 3}),
                         case_name());

// The pace on this display: two people play a few moves, every one a single-timeout animation,
// and each tick is timed at the draw that shows its new step. Prints a figure, asserts no time.
TEST_F(Animation, PaceFigure) {
    using clock = std::chrono::steady_clock;
    auto ms = [](clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    // With an alpha channel, as the game's own strip has: an opaque strip is drawn with copies
    // that send the program an event per disc, and those events wake the loop early.
    write_bytes(dir.sprite_path(), coded_strip(SQUARE_PIXELS * STRIP_FRAMES, SQUARE_PIXELS, true));
    open(0, 0);
    clock::time_point last_tick, pressed;
    int32_t last_step = 0;
    int steps_seen = 0;
    bool ended = false;
    std::vector<double> ticks, moves;
    main.window->after_draw = [&] {
        auto t = clock::now();
        if (game().anim_step != last_step) {
            ticks.push_back(ms(t - last_tick));
            last_tick = t;
            last_step = game().anim_step;
            steps_seen++;
        } else if (!ended && game().anim_step == 0 && shown_now() == cells_now()) {
            ended = true;
            moves.push_back(ms(t - pressed));
        }
    };
    for (int move = 0; move < 12; move++) {
        int sq = first_legal_square();
        ASSERT_GE(sq, 0);
        pressed = last_tick = clock::now();
        press_index(sq);
        last_step = game().anim_step;
        int32_t start = last_step;
        steps_seen = 0;
        ended = false;
        // Waiting as Fl::run does, for the next timeout or event: a loop that wakes up sooner
        // than a tick is due would hide a tick that waits longer than it asked for.
        for (int turn = 0; turn < 2000 && !board_idle(); turn++) Fl::wait(0.05);
        ASSERT_TRUE(board_idle());
        // One timeout: every tick draws exactly one new step.
        ASSERT_EQ(steps_seen, start < 0 ? -start : start) << "move " << move;
        ASSERT_TRUE(ended) << "move " << move;
    }
    main.window->after_draw = nullptr;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf(
        "pace: median tick %.1f ms over %zu ticks, move animation %.0f ms (median of %zu)\n",
        median(ticks), ticks.size(), median(moves), moves.size());
    std::fflush(stdout);
}

}  // namespace
