// A whole game of two computer players through the real window, its ticks driven one at a
// time; the games on real timers are animation_test's WholeGame.

#include "gui_fixture.h"

namespace {

using TicksOneAtATime = GuiTest;

int moves_started = 0;
void count_and_show_status() {
    moves_started++;
    show_status();
}

// Ticks driven one at a time: every hand-over at which Dark is to move plays Dark's move and
// Light's reply together (from one helper, once the random opening is over), and their one
// animation runs from Light's start value.
TEST_F(TicksOneAtATime, TwoComputerPlayersMoveInPairsOneAnimationEach) {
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

}  // namespace
