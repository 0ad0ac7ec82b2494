// The flip animation: frames per tick, the hand-over of the turn, Game/New during an animation
// and the hand-over window in which an animation could otherwise lose its timer.
#include "gui_fixture.h"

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
                         [](const auto& info) { return std::string(info.param.name); });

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

TEST_F(Animation, TwoComputerPlayersFinishTheGame) {
    open(3, 3);
    new_game_cb(nullptr, nullptr);
    ASSERT_TRUE(run_until([this] { return game().running == 0 && board_idle(); }, 240));
    EXPECT_EQ(game().side, 0);
    EXPECT_EQ(game().dark_count + game().light_count, game().discs);
    EXPECT_EQ(final_display_fault(), "");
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
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
