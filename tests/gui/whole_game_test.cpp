// Whole games through the real window to their end: on real timers (WholeGame), and two
// computer players with their ticks driven one at a time.
#include <string>
#include <vector>

#include "self_play.h"

namespace {

// Whole games to their end: the computer against itself at each level, watched as SelfPlay
// watches, and two people who each press the first legal square in reading order, a line of
// play with passes in it. Every game ends in the packed display and takes no press after it.
struct whole_game_case {
    const char* name;
    int32_t level;  // of both sides; 0 for two people
};

void PrintTo(const whole_game_case& c, std::ostream* os) { *os << c.name; }

class WholeGame : public SelfPlay, public ::testing::WithParamInterface<whole_game_case> {
protected:
    static int moves_shown;
    static void count_and_show_status() {
        moves_shown++;
        show_status();
    }
};
int WholeGame::moves_shown = 0;

TEST_P(WholeGame, EndsInThePackedDisplayAndTakesNoMorePresses) {
    const whole_game_case& c = GetParam();
    if (c.level == 0) {
        open(0, 0);
        std::vector<std::string> messages;
        ASSERT_TRUE(play_first_squares_to_the_end([&] {
            if (messages.empty() || messages.back() != message()) messages.push_back(message());
        }));
        int passes = 0;
        for (const std::string& m : messages)
            passes += m == "Light must pass, Dark's move" || m == "Dark must pass, Light's move";
        EXPECT_GT(passes, 0) << "this line of play was chosen because it has a pass";
        EXPECT_EQ(message(), "Light player wins!");
        EXPECT_EQ(cells_text(), FIRST_SQUARES_END);
        EXPECT_EQ(shown_text(), FIRST_SQUARES_END);
        EXPECT_EQ(score(), "black:19 white:45");
    } else {
        begin(c.level, c.level);
        game().on_status = count_and_show_status;
        moves_shown = 0;
        choose_new();
        play_to_the_end();
        EXPECT_EQ(moves_shown, game().discs - 4) << "every move was played once";
    }
    ASSERT_EQ(game().running, 0);
    EXPECT_EQ(game().side, 0);
    EXPECT_EQ(game().dark_count + game().light_count, game().discs);
    EXPECT_EQ(final_display_fault(), "");

    auto cells = cells_now();
    std::string score_before = score(), result = message();
    int32_t dark = game().dark_count, light = game().light_count;
    for (int k = 0; k < 64; k++) press_index(reading_square(k));
    run_until([] { return false; }, 0.05);
    EXPECT_EQ(cells_now(), cells) << "presses after the end change nothing";
    EXPECT_EQ(shown_now(), cells);
    EXPECT_EQ(game().dark_count, dark);
    EXPECT_EQ(game().light_count, light);
    EXPECT_EQ(score(), score_before);
    EXPECT_EQ(message(), result);
    EXPECT_TRUE(board_idle());
}

INSTANTIATE_TEST_SUITE_P(Players, WholeGame,
                         ::testing::Values(whole_game_case{"People", 0},
                                           whole_game_case{"LevelOne", 1},
                                           whole_game_case{"LevelTwo", 2},
                                           whole_game_case{"LevelThree", 3}),
                         case_name());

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
