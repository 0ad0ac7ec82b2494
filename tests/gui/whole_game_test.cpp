// Whole games through the real window: two computer players paced by the animation, and two
// people clicking until the end, with passes and the packed final display.
#include <algorithm>
#include <vector>

#include "gui_fixture.h"

namespace {

using WholeGame = GuiTest;

int moves_started = 0;
void count_and_show_status() {
    moves_started++;
    show_status();
}

// Moves whose animation starts while another is still running join it; a run that gathers
// more than Dark's move and Light's reply means the turn was handed on twice.
int run_starts = 0, longest_run = 0;
void count_and_start_animation() {
    if (the_board->game.anim_step == 0) run_starts = 0;
    longest_run = std::max(longest_run, ++run_starts);
    start_animation();
}

// Ticks driven one at a time: every hand-over at which Dark is to move plays Dark's move and
// Light's reply together (from one helper, once the random opening is over), and their one
// animation runs from Light's start value.
TEST_F(WholeGame, TwoComputerPlayersMoveInPairsOneAnimationEach) {
    open(3, 3);
    game().on_status = count_and_show_status;
    moves_started = 0;
    new_game_cb(nullptr, nullptr);
    take_over_ticks();
    EXPECT_EQ(moves_started, 2) << "Dark's first move and Light's reply at once";
    // New showed them at once; the tick it left pending hands over to the next pair.
    EXPECT_EQ(game().anim_step, 0);
    tick_once();
    EXPECT_EQ(moves_started, 4);
    int hand_overs = 0, pairs = 0;
    while ((game().running || game().anim_step != 0) && hand_overs < 70) {
        ASSERT_NE(game().anim_step, 0) << "a computer move must start an animation";
        int ticks = 0, before = moves_started;
        int32_t start = game().anim_step;
        for (int32_t last = start; last != 1 && last != -1; ticks++) {
            last = game().anim_step;
            tick_once();  // the tick that takes the step to 0 hands over
        }
        ASSERT_TRUE(await_computer()) << "the helper's turn is played";
        hand_overs++;
        // 29 ticks after a Dark move (or the final display), 30 after Light's, then the
        // hand-over in the same tick.
        EXPECT_EQ(ticks, start < 0 ? -start : start);
        int played = moves_started - before;
        EXPECT_LE(played, 2) << "one hand-over plays at most Dark's move and Light's reply";
        if (played == 2) {
            pairs++;
            EXPECT_EQ(game().anim_step, -30) << "Light's start value stands";
            EXPECT_EQ(game().side, DARK);
        }
    }
    EXPECT_GT(pairs, 20);
    EXPECT_EQ(game().running, 0);
    EXPECT_EQ(moves_started, game().discs - 4) << "every move was played once";
}

// With real timers the pair's animation runs on two timeouts; the game still hands over once
// per animation and reaches its packed final display.
TEST_F(WholeGame, TwoComputerPlayersReachThePackedDisplay) {
    open(3, 3);
    game().on_status = count_and_show_status;
    game().on_animate = count_and_start_animation;
    moves_started = longest_run = 0;
    new_game_cb(nullptr, nullptr);
    ASSERT_TRUE(run_until([this] { return game().running == 0 && board_idle(); }, 240));
    EXPECT_EQ(moves_started, game().discs - 4);
    EXPECT_EQ(longest_run, 2) << "one hand-over per animation";
    EXPECT_EQ(final_display_fault(), "");
}

// Two people, each clicking the first legal square in reading order, play a game that has
// passes in it; every pass is announced and the game ends in the packed display.
TEST_F(WholeGame, PeoplePlayToTheEndThroughPasses) {
    open(0, 0);
    std::vector<std::string> messages;
    ASSERT_TRUE(play_first_squares_to_the_end([&] {
        if (messages.empty() || messages.back() != message()) messages.push_back(message());
    }));
    ASSERT_EQ(game().running, 0);
    int passes = 0;
    for (const std::string& m : messages)
        passes += m == "Light must pass, Dark's move" || m == "Dark must pass, Light's move";
    EXPECT_GT(passes, 0) << "this line of play was chosen because it has a pass";
    EXPECT_EQ(message(), "Light player wins!");
    EXPECT_EQ(cells_text(), FIRST_SQUARES_END);
    EXPECT_EQ(shown_text(), FIRST_SQUARES_END);
    EXPECT_EQ(score(), "black:19 white:45");
    auto before = cells_now();
    press_square(0, 0);
    press_square(7, 7);
    EXPECT_EQ(cells_now(), before) << "presses after the end change nothing";
}

}  // namespace
