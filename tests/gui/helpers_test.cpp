// The computer's turns in helper processes, through the real window and timers: whole games are
// the same with and without them, move for move and array for array, against a person, between
// two computers and through passes; helpers run only for the computer's turns and the endgame
// replies prepared for a person, the window takes no press while the computer thinks, and
// Game/New, a level change, Exit and closing the window end every helper, a stopped one too.
#include "helpers.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "child_processes.h"
#include "choice.h"
#include "gui_fixture.h"
#include "position.h"
#include "search.h"

namespace {

// What the engine's plan makes of a turn; PlanFollowsTheGame states the squares independently.
bool endgame_search(int32_t level, int32_t empties) {
    int32_t mode = plan_for(level, empties).mode;
    return mode == MODE_WLD || mode == MODE_EXACT;
}
bool random_move_at(int32_t level, int32_t empties) { return plan_for(level, empties).mode == 0; }

// One game as it was played: the moves, and the whole engine state after each.
struct game_record {
    std::string transcript;
    std::vector<engine_snapshot> states;
    long slow_replies = 0;    // the computer's endgame searches that answered a person's move
    long computer_turns = 0;  // the computer's turns that searched (not at random)
    long prepared_rests = 0;  // the person's turns at which the replies were being prepared
    int most_prepared = 0;    // the most replies prepared at one of them
    std::string broken;       // the first time helpers ran when they should not
    int passes = 0;           // moves of a side that moved last too
    int32_t last_mover = 0;
};

game_record* recording = nullptr;
bool person_moved_last = false;
bool pressing = false;  // the test presses a square: a person's move, whatever the levels say

void record_move() {
    rev_board& g = the_board->game;
    int32_t mover = opponent(g.side);  // a move always hands the turn on
    recording->passes += mover == recording->last_mover;
    recording->last_mover = mover;
    recording->transcript += square_name(square_order[g.discs - 1]);
    recording->states.push_back(engine_snapshot::take(g));
    show_status();
}

// Where helpers may be alive: while the computer thinks; while a person's move is shown, for
// the reply; at rest on a person's turn, before an endgame reply. Never after the end, never
// without the computer, never while the computer's own move is being shown.
void check_helpers(game_record& r, const char* when) {
    const rev_board& g = the_board->game;
    if (helper_jobs() == 0 || !r.broken.empty()) return;
    int32_t mover = level_of(g, g.side), other = level_of(g, opponent(g.side));
    int32_t empties = 64 - g.discs;
    std::string why;
    if (g.running == 0)
        why = "after the end";
    else if (mover == 0 && other == 0)
        why = "without the computer";
    else if (computer_thinking())
        why = mover == 0 ? "thinking on a person's turn" : "";
    else if (mover != 0 && other != 0)
        why = "between the computer's turns";
    else if (mover == 0 && g.anim_step != 0)
        why = "while the computer's move is shown";
    else if (mover == 0 && !endgame_search(other, empties - 1))
        why = "before a midgame reply";
    else if (mover != 0 && random_move_at(mover, empties))
        why = "before a random reply";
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
        set_helper_limit(helpers);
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

    // Plays a new game to its end with the levels in force. People play the random opening,
    // and the levels come into force after it. The person presses what person_move chooses after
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
            if (computer_moved && !pressing &&
                !random_move_at(level_of(g, opponent(g.side)), 64 - g.discs + 1))
                recording->computer_turns++;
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
                EXPECT_EQ(helper_jobs(), helper_limit() > 0 ? list_moves(g, legal) : 0)
                    << "a reply prepared for each of the person's moves";
                r.prepared_rests++;
                r.most_prepared = std::max(r.most_prepared, helper_jobs());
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
            pressing = true;
            press_index(square);
            pressing = false;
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
            ASSERT_EQ(first_difference(helped.states[k], plain.states[k]), "")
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
    EXPECT_EQ(helper_stats().started, 0);
    EXPECT_EQ(plain.broken, "");

    restart(c.dark, c.light, c.helpers);
    game_record helped = play(c.think, c.animated_from);
    ASSERT_EQ(game().running, 0);
    EXPECT_EQ(helped.broken, "");
    expect_same_game(plain, helped);
    EXPECT_GT(helped.slow_replies, 3);
    EXPECT_EQ(helper_stats().served, helped.computer_turns) << "every search in a helper";
    EXPECT_EQ(helper_stats().died + helper_stats().joined + helper_stats().in_window, 0);
    EXPECT_GT(helped.prepared_rests, 3);
    EXPECT_GT(helped.most_prepared, 3) << "the person had a choice of moves";
    EXPECT_TRUE(helper_pids().empty());
    EXPECT_EQ(final_display_fault(), "");
}

INSTANTIATE_TEST_SUITE_P(Runs, SameGame,
                         ::testing::Values(run_case{"LevelOneNoThinking", 0, 1, 0, 0, -1},
                                           run_case{"LevelOneThinking", 0, 1, 0.2, 0, -1},
                                           run_case{"LevelOneAnimatedEndgame", 0, 1, 0, 20, -1},
                                           run_case{"LevelTwoTwoHelpers", 0, 2, 0.05, 0, 2},
                                           run_case{"LevelThreeOneHelper", 0, 3, 0.05, 0, 1},
                                           run_case{"ComputerDarkLevelOne", 1, 0, 0.1, 0, -1}),
                         case_name());

// People on both sides: no helper ever starts.
TEST_F(Helpers, NoneBetweenPeople) {
    restart(0, 0, -1);
    game_record people = play(0, 0);
    EXPECT_EQ(game().running, 0);
    EXPECT_EQ(helper_stats().started, 0);
    EXPECT_EQ(people.broken, "");
}

// What the engine tool's play prints for one game: the moves, a space, the count.
std::string tool_game(int32_t dark, int32_t light, unsigned seed) {
    std::string command = std::string("'") + ENGINE_TOOL + "' play --dark " + std::to_string(dark) +
                          " --light " + std::to_string(light) + " --seed " + std::to_string(seed);
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return "cannot run " + command;
    char line[512] = {};
    std::string out = std::fgets(line, sizeof line, p) ? line : "";
    pclose(p);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

class ComputerGame : public Helpers, public ::testing::WithParamInterface<int32_t> {
protected:
    // A game of the computer against itself to its end, after an opening of four moves
    // ("d3c3f5e3") that people play. The levels come into force with the last of them, as a
    // level change in Options would make them.
    game_record play_itself(int32_t level, int helpers, const std::string& opening) {
        restart(0, 0, helpers);
        game_record r;
        recording = &r;
        game().on_status = record_move;
        main.window->after_draw = [&r] { check_helpers(r, "a redraw"); };
        the_board->animate = false;
        new_game_cb(nullptr, nullptr);
        for (size_t k = 0; k + 1 < opening.size(); k += 2) {
            EXPECT_TRUE(run_until(board_idle));
            press_square(opening[k] - 'a', opening[k + 1] - '1');
        }
        game().dark_level = game().light_level = level;
        EXPECT_TRUE(run_until(
            [this, &r] {
                check_helpers(r, "a turn of the loop");
                return game().running == 0 && board_idle();
            },
            240));
        main.window->after_draw = nullptr;
        recording = nullptr;
        r.transcript +=
            " " + std::to_string(game().dark_count) + "-" + std::to_string(game().light_count);
        return r;
    }
};

// The computer against itself in the window, its turns in helpers: the game the engine tool
// plays for the same levels from the same opening, and state for state the game without
// helpers.
TEST_P(ComputerGame, IsTheEngineToolsGame) {
    int32_t level = GetParam();
    std::string tool = tool_game(level, level, 7);
    ASSERT_GT(tool.size(), 8u) << tool;
    std::string opening = tool.substr(0, 8);
    game_record plain = play_itself(level, 0, opening);
    EXPECT_EQ(helper_stats().started, 0);
    game_record helped = play_itself(level, -1, opening);
    EXPECT_EQ(helped.broken, "");
    EXPECT_EQ(helped.transcript, tool);
    expect_same_game(plain, helped);
    // Every pair after the opening from one helper.
    EXPECT_GT(helper_stats().served, 10);
    EXPECT_EQ(helper_stats().started, helper_stats().served);
    EXPECT_EQ(final_display_fault(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, ComputerGame, ::testing::Values(1, 2, 3));

long window_draws = 0;
long draws_before_third_move = -1;
void record_move_after_draws() {
    record_move();
    if (recording->transcript.size() == 6) draws_before_third_move = window_draws;
}

// The computer's random opening in the window is the one its seed gives the engine tool,
// though the window draws its text between the moves and something draws from the C
// library's rand() at every redraw, as the X libraries' text drawing does.
TEST_F(Helpers, RandomOpeningIsTheSeedsWhateverElseDraws) {
    const unsigned seed = 7;
    std::string tool = tool_game(2, 2, seed);
    ASSERT_GT(tool.size(), 8u) << tool;
    restart(0, 0, -1);
    fixed_seed = seed;
    game().dark_level = game().light_level = 2;
    game_record r;
    recording = &r;
    game().on_status = record_move_after_draws;
    window_draws = 0;
    draws_before_third_move = -1;
    main.window->after_draw = [] {
        std::rand();
        window_draws++;
    };
    new_game_cb(nullptr, nullptr);
    EXPECT_TRUE(run_until([&r] { return r.transcript.size() >= 8; }, 60));
    main.window->after_draw = nullptr;
    recording = nullptr;
    EXPECT_GT(draws_before_third_move, 0) << "no redraw between the second and the third move";
    EXPECT_EQ(r.transcript.substr(0, 8), tool.substr(0, 8)) << "the tool's game: " << tool;
}

// A position at 18 empty squares with Light, Level one, to move.
std::string light_at_18() {
    uint32_t state = 41;
    std::string position;
    rev_board scratch;
    do position = random_position(scratch, 18, state);
    while (position.back() != 'O');
    return position;
}

class StoppedHelper : public Helpers {
protected:
    // The position on the board and the computer's turn handed over, as at the end of an
    // animation; with helpers, the one doing it stopped from outside, and its pid.
    pid_t think_at(const std::string& position, int helpers, double patience_ms = 0) {
        restart(0, 1, helpers);
        set_helper_patience(patience_ms);
        std::string error;
        EXPECT_TRUE(set_position(game(), position, error)) << error;
        game().sync_cells();
        the_board->show_cells_at_once();
        computer_turn_in_window();
        if (helpers == 0) return 0;
        EXPECT_TRUE(computer_thinking());
        std::vector<pid_t> pids = helper_pids();
        EXPECT_EQ(pids.size(), 1u);
        if (pids.size() != 1) return 0;
        kill(pids[0], SIGSTOP);
        return pids[0];
    }
};

// The computer's turn handed to a helper that is then stopped from outside: the window takes
// no press meanwhile, the helper holds no descriptor of the window's (its X connection
// included), and after the helper's patience a fresh one plays the turn the game plays
// without helpers.
TEST_F(StoppedHelper, AFreshOnePlaysTheTurn) {
    std::string position = light_at_18();
    think_at(position, 0);
    engine_snapshot plain = engine_snapshot::take(game());

    pid_t pid = think_at(position, -1, 300);
    ASSERT_GT(pid, 0);
    std::vector<std::string> held;
    for (int k = 0; k < 100 && held.size() != 1; k++) {
        held = descriptors(pid);
        if (held.size() != 1) {
            kill(pid, SIGCONT), usleep(1000), kill(pid, SIGSTOP);
        }
    }
    EXPECT_EQ(held.size(), 1u) << ::testing::PrintToString(held);
    std::array<int32_t, 64> before = cells_now();
    int32_t legal = first_legal_square();
    ASSERT_GT(legal, 0);
    press_index(legal);
    EXPECT_EQ(cells_now(), before) << "no press is taken while the computer thinks";
    ASSERT_TRUE(run_until([] { return !computer_thinking(); }, 30));
    // On a loaded machine the fresh helper may outlast its own patience and be joined in turn.
    EXPECT_GE(helper_stats().joined, 1);
    EXPECT_TRUE(gone(pid));
    EXPECT_EQ(first_difference(engine_snapshot::take(game()), plain), "");
}

// Game/Exit while the computer thinks and its helper is stopped: the window goes at once, and
// the helper with it.
TEST_F(StoppedHelper, ExitEndsTheGameAndTheHelper) {
    pid_t pid = think_at(light_at_18(), -1);
    ASSERT_GT(pid, 0);
    const Fl_Menu_Item* exit_item = main.menu_bar->find_item("Game/Exit");
    ASSERT_NE(exit_item, nullptr);
    auto t0 = std::chrono::steady_clock::now();
    main.menu_bar->picked(exit_item);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("cancel: Game/Exit with a stopped helper thinking: the window gone in %.2f ms\n",
                ms);
    EXPECT_FALSE(main.window->shown());
    EXPECT_TRUE(gone(pid));
    EXPECT_FALSE(computer_thinking());
}

// Light can take h8, the last empty square, and Dark cannot.
const std::string ONLY_LIGHT_H8 =
    "OOOOOOOOOOOOOOOOOOOOOOOOOOOOXOOOOOOXOOOOOOOOOOOOOOOOOOOXOOOOOOX-";

// When helpers run, from the game as it stands: the replies at rest before an endgame reply,
// the reply itself while the person's move is shown (not a random one), nothing else.
TEST_F(Helpers, PlanFollowsTheGame) {
    enum expect { NONE, REPLIES, ONE };
    struct Case {
        const char* name;
        int32_t empties;
        int32_t mover_level, other_level;  // of the side to move and of the other side
        int32_t anim_step;
        int limit;
        expect want;
    } cases[] = {
        {"person at rest, Level one next at 18", 19, 0, 1, 0, -1, REPLIES},
        {"person at rest, Level one next at 19 (midgame)", 20, 0, 1, 0, -1, NONE},
        {"person at rest, Level three next at 16", 17, 0, 3, 0, -1, REPLIES},
        {"person at rest, Level three next at 17 (midgame)", 18, 0, 3, 0, -1, NONE},
        {"the computer's move being shown", 19, 0, 1, -30, -1, NONE},
        {"the person's move being shown, Level one at 18", 18, 1, 0, 29, -1, ONE},
        {"the person's move being shown, Level one at 30", 30, 1, 0, 29, -1, ONE},
        {"the person's move being shown, Level two at 17", 17, 2, 0, -30, -1, ONE},
        {"the person's move being shown, a random reply", 57, 1, 0, 29, -1, NONE},
        {"the computer to move at rest", 18, 1, 0, 0, -1, NONE},
        {"two people", 16, 0, 0, 0, -1, NONE},
        {"two computers", 16, 1, 1, 29, -1, NONE},
        {"two computers at rest", 16, 1, 1, 0, -1, NONE},
        {"helpers switched off", 19, 0, 1, 0, 0, NONE},
    };
    restart(0, 1, -1);
    uint32_t state = 21;
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(set_position(game(), random_position(game(), c.empties, state), error));
        (game().side == DARK ? game().dark_level : game().light_level) = c.mover_level;
        (game().side == DARK ? game().light_level : game().dark_level) = c.other_level;
        game().anim_step = c.anim_step;
        set_helper_limit(c.limit);
        plan_helpers(game());
        int32_t moves[64];
        int want = c.want == NONE ? 0 : c.want == ONE ? 1 : list_moves(game(), moves);
        EXPECT_EQ(helpers_running() + helpers_queued(), want) << c.name;
        cancel_helpers();
    }
    // A computer that must pass, and a game that has ended, ask for no search.
    std::string error;
    ASSERT_TRUE(set_position(game(), ONLY_LIGHT_H8 + " X", error)) << error;
    game().dark_level = 1;
    game().light_level = 0;
    game().anim_step = -30;
    set_helper_limit(-1);
    plan_helpers(game());
    EXPECT_EQ(helpers_running() + helpers_queued(), 0) << "the computer passes";
    ASSERT_TRUE(set_position(game(), random_position(game(), 19, state), error));
    game().dark_level = game().side == DARK ? 0 : 1;
    game().light_level = game().side == DARK ? 1 : 0;
    game().anim_step = 0;
    game().running = 0;
    plan_helpers(game());
    EXPECT_EQ(helpers_running() + helpers_queued(), 0) << "no game running";
    game().anim_step = 0;
}

// A person who must pass: the computer moves again at once, in a helper, and the game is the
// one without helpers. Dark plays the move that leaves it fewest moves, so it soon must pass.
TEST_F(Helpers, PassesAgainstTheComputer) {
    auto play_passing = [this](int helpers) -> game_record {
        // People play the random opening, Level one Light from then on.
        restart(0, 0, helpers);
        game_record r;
        recording = &r;
        game().on_status = record_move;
        the_board->animate = false;
        new_game_cb(nullptr, nullptr);
        for (int moves = 0; moves < 64 && game().running; moves++) {
            EXPECT_TRUE(run_until(board_idle));
            rev_board& g = game();
            if (g.running == 0) break;
            if (g.discs == 8) g.light_level = 1;
            int32_t legal[64], best = 0, fewest = 99, mover = g.side;
            int32_t n = list_moves(g, legal);
            for (int32_t i = 0; i < n; i++) {
                engine_snapshot at = engine_snapshot::take(g);
                g.make_move(legal[i]);
                g.side = mover;
                if (g.count_moves() < fewest) fewest = g.count_moves(), best = legal[i];
                at.restore(g);
            }
            if (best == 0) {
                ADD_FAILURE() << "a running game at rest offers no move";
                break;
            }
            press_index(best);
        }
        recording = nullptr;
        return r;
    };
    game_record plain = play_passing(0);
    game_record helped = play_passing(-1);
    EXPECT_GT(helped.passes, 0) << "Dark had to pass: " << helped.transcript;
    expect_same_game(plain, helped);
    EXPECT_GT(helper_stats().served, 10);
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
        plan_helpers(game());
        return helper_pids();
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
    case_name());

}  // namespace
