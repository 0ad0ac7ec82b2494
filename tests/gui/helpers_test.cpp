// The computer's endgame searches in helper processes, through the real window and timers:
// whole games are the same with and without them, move for move and array for array; helpers
// run only before the computer's endgame searches against a person, and Game/New, a level
// change, Exit and closing the window leave none behind.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "background.h"
#include "child_processes.h"
#include "engine_snapshot.h"
#include "gui_fixture.h"
#include "position.h"

namespace {

int32_t level_of(const rev_board& g, int32_t side) {
    return side == DARK ? g.dark_level : side == LIGHT ? g.light_level : 0;
}

// Levels one, two and three search to the end from 18, 17 and 16 empty squares on.
bool endgame_search(int32_t level, int32_t empties) { return empties <= 19 - level; }

// One game as it was played: the moves, and the whole engine state after each.
struct game_record {
    std::string transcript;
    std::vector<engine_snapshot> states;
    long slow_replies = 0;    // the computer's endgame searches that answered a person's move
    long prepared_rests = 0;  // the person's turns at which the replies were being prepared
    int most_prepared = 0;    // the most replies prepared at one of them
    std::string broken;       // the first time helpers ran when they should not
};

game_record* recording = nullptr;
bool person_moved_last = false;

void record_move() {
    rev_board& g = the_board->game;
    recording->transcript += square_name(square_order[g.discs - 1]);
    recording->states.push_back(engine_snapshot::take(g));
    show_status();
}

// Where helpers may be alive: a person against the computer, with the computer's next search
// an endgame one, and not while the computer's own move is being shown.
void check_helpers(game_record& r, const char* when) {
    const rev_board& g = the_board->game;
    if (background_jobs() == 0 || !r.broken.empty()) return;
    int32_t mover = level_of(g, g.side), other = level_of(g, opponent(g.side));
    int32_t empties = 64 - g.discs;
    std::string why;
    if (g.running == 0)
        why = "after the end";
    else if ((mover == 0) == (other == 0))
        why = "without exactly one person";
    else if (mover == 0 && g.anim_step != 0)
        why = "while the computer's move is shown";
    else if (!endgame_search(mover == 0 ? other : mover, mover == 0 ? empties - 1 : empties))
        why = "before a midgame search";
    if (!why.empty())
        r.broken = std::string("helpers ") + why + " (" + when + ", " + std::to_string(empties) +
                   " empties)";
}

class Helpers : public GuiTest {
protected:
    // Reopens the window on a fresh engine, as a new run of the program.
    void restart(int32_t dark, int32_t light, int helpers) {
        main.close();
        fresh_engine();
        set_background_limit(helpers);
        open(dark, light);
    }

    // The person's move: in the opening a legal square drawn by a generator of the test's own,
    // then Level three's choice, searched on the engine and the engine then put back exactly,
    // so that the game goes on from the state it had.
    int32_t person_move(std::mt19937& person) {
        rev_board& g = game();
        if (g.discs >= 8) {
            engine_snapshot before = engine_snapshot::take(g);
            move_choice c = choose_move(g, 3);
            before.restore(g);
            return c.square;
        }
        int32_t legal[64];
        int32_t n = list_moves(g, legal);
        return n > 0 ? legal[person() % n] : 0;
    }

    // Plays a new game to its end with the levels in force. The text drawing library draws
    // from rand() too, at moments of its own, so people play the random opening, and the
    // levels come into force after it. The person presses what person_move chooses after
    // thinking `think` seconds with the event loop running; the moves are shown at once until
    // `animated_from` empty squares are left.
    game_record play(double think, int animated_from) {
        game_record r;
        recording = &r;
        person_moved_last = false;
        std::mt19937 person(777);
        int32_t dark = game().dark_level, light = game().light_level;
        game().dark_level = game().light_level = 0;
        game().on_status = [] {
            rev_board& g = the_board->game;
            // The mover is the opponent of the side now to move.
            bool computer_moved = level_of(g, opponent(g.side)) != 0;
            if (computer_moved && person_moved_last &&
                endgame_search(level_of(g, opponent(g.side)), 64 - g.discs + 1))
                recording->slow_replies++;
            person_moved_last = !computer_moved;
            record_move();
        };
        main.window->after_draw = [&r] { check_helpers(r, "a redraw"); };
        the_board->animate = false;
        new_game_cb(nullptr, nullptr);
        for (int moves = 0; moves < 100; moves++) {
            if (!run_until([&r] {
                    check_helpers(r, "a turn of the loop");
                    return board_idle();
                }))
                break;
            if (game().running == 0) break;
            rev_board& g = game();
            if (g.discs == 8) {
                g.dark_level = dark;
                g.light_level = light;
            }
            int32_t computer = level_of(g, opponent(g.side));
            if (computer != 0 && endgame_search(computer, 64 - g.discs - 1)) {
                int32_t legal[64];
                EXPECT_EQ(background_jobs(), background_limit() > 0 ? list_moves(g, legal) : 0)
                    << "a reply prepared for each of the person's moves";
                r.prepared_rests++;
                r.most_prepared = std::max(r.most_prepared, background_jobs());
            }
            if (think > 0)
                run_until(
                    [&r] {
                        check_helpers(r, "the person's thinking");
                        return false;
                    },
                    think);
            the_board->animate = 64 - g.discs <= animated_from;
            int32_t square = person_move(person);
            if (square <= 0) {
                ADD_FAILURE() << "a running game at rest offers no move";
                break;
            }
            press_index(square);
            check_helpers(r, "the person's move");
        }
        main.window->after_draw = nullptr;
        recording = nullptr;
        return r;
    }

    void expect_same_game(const game_record& plain, const game_record& helped) {
        EXPECT_EQ(helped.transcript, plain.transcript);
        ASSERT_EQ(helped.states.size(), plain.states.size());
        for (size_t k = 0; k < plain.states.size(); k++)
            ASSERT_EQ(snapshot_difference(helped.states[k], plain.states[k]), "")
                << "after move " << k + 1 << " of " << plain.transcript;
    }
};

struct run_case {
    const char* name;
    int32_t dark, light;
    double think;
    int animated_from;  // empty squares left when the moves start to be animated
    int helpers;        // at once; -1 the default
};

void PrintTo(const run_case& c, std::ostream* os) { *os << c.name; }

class SameGame : public Helpers, public ::testing::WithParamInterface<run_case> {};

// The same game, move for move and state for state, with the searches done by helpers; every
// endgame reply to a person's move came from a helper.
TEST_P(SameGame, WithAndWithoutHelpers) {
    const run_case& c = GetParam();
    restart(c.dark, c.light, 0);
    game_record plain = play(0, 0);
    ASSERT_EQ(game().running, 0);
    EXPECT_EQ(background_stats.started, 0);
    EXPECT_EQ(plain.broken, "");

    restart(c.dark, c.light, c.helpers);
    game_record helped = play(c.think, c.animated_from);
    ASSERT_EQ(game().running, 0);
    EXPECT_EQ(helped.broken, "");
    expect_same_game(plain, helped);
    EXPECT_GT(helped.slow_replies, 3);
    EXPECT_EQ(background_stats.served, helped.slow_replies);
    EXPECT_EQ(background_stats.fell_back, 0);
    EXPECT_GT(helped.prepared_rests, 3);
    EXPECT_GT(helped.most_prepared, 3) << "the person had a choice of moves";
    EXPECT_TRUE(background_pids().empty());
    EXPECT_EQ(final_display_fault(), "");
}

INSTANTIATE_TEST_SUITE_P(Runs, SameGame,
                         ::testing::Values(run_case{"LevelOneNoThinking", 0, 1, 0, 0, -1},
                                           run_case{"LevelOneThinking", 0, 1, 0.2, 0, -1},
                                           run_case{"LevelOneAnimatedEndgame", 0, 1, 0, 20, -1},
                                           run_case{"LevelTwoTwoHelpers", 0, 2, 0.05, 0, 2},
                                           run_case{"LevelThreeOneHelper", 0, 3, 0.05, 0, 1},
                                           run_case{"ComputerDarkLevelOne", 1, 0, 0.1, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// People on both sides, or the computer on both: no helper ever starts.
TEST_F(Helpers, NoneWithoutAPersonAgainstTheComputer) {
    restart(0, 0, -1);
    game_record people = play(0, 0);
    EXPECT_EQ(game().running, 0);
    EXPECT_EQ(background_stats.started, 0);
    EXPECT_EQ(people.broken, "");

    restart(3, 3, -1);
    new_game_cb(nullptr, nullptr);
    the_board->animate = false;
    ASSERT_TRUE(run_until([this] { return game().running == 0 && board_idle(); }, 240));
    EXPECT_EQ(background_stats.started, 0);
}

struct stop_case {
    const char* name;
    void (*act)(window_under_test&);
};

void PrintTo(const stop_case& c, std::ostream* os) { *os << c.name; }

void pick(window_under_test& w, const char* item) {
    w.menu_bar->picked(w.menu_bar->find_item(item));
}

// The Options column of the side the computer plays.
int computer_column() { return the_board->game.dark_level != 0 ? DARKS : LIGHTS; }

class StopsHelpers : public Helpers, public ::testing::WithParamInterface<stop_case> {
protected:
    // The default set-up at 19 empty squares: the person, Dark, to move against Level one,
    // the replies being prepared.
    std::vector<pid_t> person_thinking() {
        uint32_t state = 29;
        std::string error;
        do EXPECT_TRUE(set_position(game(), random_position(game(), 19, state), error)) << error;
        while (game().side != DARK);
        game().dark_level = 0;
        game().light_level = 1;
        game().sync_cells();
        the_board->show_cells_at_once();
        plan_background(game());
        return background_pids();
    }

    // The action, with helpers at work or none, then the next game played to its end.
    game_record act_then_play(int helpers, const stop_case& c, std::string& left) {
        restart(0, 1, helpers);
        std::vector<pid_t> pids = person_thinking();
        if (helpers != 0) {
            EXPECT_GT(pids.size(), 1u) << "the replies are being searched";
        }
        c.act(main);
        for (pid_t pid : pids)
            if (!gone(pid)) left += " " + std::to_string(pid);
        left += children_in_proc();
        // After Exit or a close, the next game is a new run of the program.
        if (main.window == nullptr || !main.window->shown()) {
            main.close();
            open(0, 1);
        }
        return play(0, 0);
    }
};

// Each way of leaving the game kills every helper before it returns, and the game after it is
// the one that would have been played had no helper run.
TEST_P(StopsHelpers, AndTheNextGameIsUnaffected) {
    const stop_case& c = GetParam();
    std::string left_plain, left;
    game_record plain = act_then_play(0, c, left_plain);
    // Several helpers at once whatever the machine: the default is one on two processors.
    game_record helped = act_then_play(4, c, left);
    EXPECT_EQ(left, "") << "helpers left after " << c.name;
    expect_same_game(plain, helped);
    EXPECT_EQ(helped.broken, "");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StopsHelpers,
    ::testing::Values(stop_case{"GameNew", [](window_under_test& w) { pick(w, "Game/New"); }},
                      stop_case{"LevelToHuman",
                                [](window_under_test& w) {
                                    pick(w, "Options");
                                    click_level(computer_column(), 0);
                                    click(options_window, 160, 212);  // Close
                                }},
                      stop_case{"LevelTwo",
                                [](window_under_test& w) {
                                    pick(w, "Options");
                                    click_level(computer_column(), 2);
                                    options_window->hide();
                                }},
                      stop_case{"Exit", [](window_under_test& w) { pick(w, "Game/Exit"); }},
                      // The title bar's close button: FLTK's default callback hides the window, the
                      // event loop returns and main() destroys the window.
                      stop_case{"CloseWindow",
                                [](window_under_test& w) {
                                    w.window->do_callback();
                                    w.close();
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
