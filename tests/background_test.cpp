// Searches in helper processes: each result is the plain search's, node for node and array for
// array; a result for another position is never used; helpers die when they are not wanted.
#include "background.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "child_processes.h"
#include "engine_snapshot.h"
#include "position.h"
#include "test_support.h"

namespace {

class Background : public logged_game {
protected:
    void TearDown() override {
        cancel_background();
        logged_game::TearDown();
    }

    // The plain call from snapshot `from`; the engine is left as that call leaves it.
    move_choice plain_choice(const engine_snapshot& from, int32_t level, engine_snapshot& after) {
        from.restore(game);
        move_choice c = choose_move(game, level);
        after = engine_snapshot::take(game);
        return c;
    }

    // A random position with `empties` empty squares; its moves into `moves`, and how many.
    int32_t set_random(int empties, uint32_t seed, int32_t moves[64]) {
        uint32_t state = seed;
        set(random_position(game, empties, state));
        return list_moves(game, moves);
    }

    // The hand-over's choice with a helper's result, from the state as it stands.
    void expect_served(int32_t level, const move_choice& plain, const engine_snapshot& after,
                       const std::string& where) {
        long served = background_stats.served;
        move_choice c{};
        ASSERT_TRUE(take_background_choice(game, level, c)) << where;
        EXPECT_EQ(background_stats.served, served + 1);
        EXPECT_EQ(c.square, plain.square) << where;
        EXPECT_EQ(c.mode, plain.mode) << where;
        EXPECT_EQ(c.depth, plain.depth) << where;
        EXPECT_EQ(c.value, plain.value) << where;
        EXPECT_EQ(c.nodes, plain.nodes) << where;
        EXPECT_EQ(snapshot_difference(engine_snapshot::take(game), after), "") << where;
        EXPECT_TRUE(background_pids().empty()) << "the hand-over leaves no helper, " << where;
    }
};

// Searches of every kind and level, a root pass among them: the helper gives the plain call's
// move, value, mode, depth and nodes, and leaves the engine exactly as the plain call does.
TEST_F(Background, HelperResultIsThePlainCall) {
    uint32_t state = 4;
    struct Case {
        int32_t level, empties;
    } cases[] = {{1, 18}, {1, 17}, {1, 16}, {1, 12}, {2, 17}, {2, 15},
                 {3, 16}, {3, 14}, {3, 5},  {1, 30}, {1, 2}};
    std::vector<std::string> positions;
    for (const Case& c : cases) positions.push_back(random_position(game, c.empties, state));
    positions.push_back(ONLY_LIGHT_TAKES_H8 + " X");  // Dark must pass at the root
    for (size_t i = 0; i < positions.size(); i++) {
        int32_t level = i < std::size(cases) ? cases[i].level : 1;
        std::string where = positions[i] + " level " + std::to_string(level);
        set(positions[i]);
        // Earlier searches leave their traces in the move stack and the order; so do these.
        engine_snapshot before = engine_snapshot::take(game), after;
        move_choice plain = plain_choice(before, level, after);
        before.restore(game);
        search_ahead(game, level);
        ASSERT_EQ(background_pids().size(), 1u) << where;
        EXPECT_EQ(snapshot_difference(engine_snapshot::take(game), before), "")
            << "starting a helper changes nothing, " << where;
        expect_served(level, plain, after, where);
        after.restore(game);  // the next position starts from what this search left
    }
}

// The computer's reply to each of the person's moves, prepared before the move: the hand-over
// after the move keeps the helper prepared for it, starts none, and gets the plain result.
TEST_F(Background, PreparedReplyForEachMove) {
    int32_t moves[64];
    int32_t n = set_random(19, 99, moves);
    ASSERT_GT(n, 1);
    engine_snapshot start = engine_snapshot::take(game);
    set_background_limit(n);
    int replies = 0;
    for (int32_t i = 0; i < n; i++) {
        std::string where = "move " + square_name(moves[i]);
        start.restore(game);
        game.make_move(moves[i]);
        if (game.count_moves() == 0) continue;  // the computer passes: nothing to search
        engine_snapshot after_move = engine_snapshot::take(game), after;
        move_choice plain = plain_choice(after_move, 1, after);

        start.restore(game);
        prepare_replies(game, 1);
        EXPECT_EQ(background_running(), n) << where;
        long started = background_stats.started;
        game.make_move(moves[i]);  // as play() makes the person's move
        search_ahead(game, 1);
        EXPECT_EQ(background_stats.started, started) << "the prepared helper is kept, " << where;
        EXPECT_EQ(background_jobs(), 1) << "the others are gone, " << where;
        expect_served(1, plain, after, where);
        replies++;
    }
    EXPECT_GT(replies, 1);
}

// With room for one helper at a time the replies queue up and start as others finish; a reply
// that has finished before the move is served without a new helper.
TEST_F(Background, QueuedRepliesStartAsOthersFinish) {
    int32_t moves[64];
    int32_t n = set_random(15, 5, moves);
    ASSERT_GT(n, 2);
    engine_snapshot start = engine_snapshot::take(game);
    set_background_limit(1);
    prepare_replies(game, 1);
    EXPECT_EQ(background_running(), 1);
    EXPECT_EQ(background_queued(), n - 1);
    for (int turns = 0; turns < 100000 && background_running() + background_queued() > 0; turns++) {
        EXPECT_LE(background_running(), 1);
        pump_background(100);
    }
    EXPECT_EQ(background_running() + background_queued(), 0);
    EXPECT_EQ(background_stats.started, n);
    EXPECT_TRUE(background_pids().empty()) << "finished helpers are reaped";

    int32_t last = moves[n - 1];
    engine_snapshot after;
    game.make_move(last);
    engine_snapshot after_move = engine_snapshot::take(game);
    move_choice plain = plain_choice(after_move, 1, after);
    start.restore(game);
    prepare_replies(game, 1);  // the same position: nothing is started again
    EXPECT_EQ(background_stats.started, n);
    game.make_move(last);
    if (game.count_moves() == 0) GTEST_SKIP() << "the computer passes after the last move";
    search_ahead(game, 1);
    EXPECT_EQ(background_stats.started, n);
    expect_served(1, plain, after, "the last move");
}

// A helper's result stands only for the exact position, order, move stack and level it was
// computed from: after any change the hand-over searches itself, and applies nothing stale.
TEST_F(Background, MismatchedKeyFallsBack) {
    struct Case {
        const char* name;
        void (*change)();
        int32_t take_level;
    } cases[] = {
        {"two empty squares exchanged in the order",
         [] { std::swap(square_order[62], square_order[63]); }, 1},
        {"a key left in the move stack", [] { move_stack[MOVE_STACK_SIZE - 1].score ^= 1; }, 1},
        {"another level", [] {}, 2},
        {"a disc turned", [] { board[square_order[5]] = opponent(board[square_order[5]]); }, 1},
        {"a node limit set", [] { search_node_limit = search_nodes + 1000; }, 1},
    };
    uint32_t state = 3;
    std::string position = random_position(game, 17, state);
    for (const Case& c : cases) {
        set(position);
        search_ahead(game, 1);
        ASSERT_EQ(background_pids().size(), 1u) << c.name;
        c.change();
        engine_snapshot changed = engine_snapshot::take(game);
        long fell_back = background_stats.fell_back;
        move_choice got{};
        EXPECT_FALSE(take_background_choice(game, c.take_level, got)) << c.name;
        EXPECT_EQ(background_stats.fell_back, fell_back + 1) << c.name;
        EXPECT_EQ(snapshot_difference(engine_snapshot::take(game), changed), "")
            << "nothing applied, " << c.name;
        EXPECT_TRUE(background_pids().empty()) << c.name;
        search_node_limit = NO_NODE_LIMIT;
    }
    // Through the game's own hand-over: the move played is the plain call's.
    set(position);
    engine_snapshot start = engine_snapshot::take(game);
    std::swap(square_order[62], square_order[63]);
    game.computer_move(1);
    engine_snapshot plain = engine_snapshot::take(game);
    start.restore(game);
    search_ahead(game, 1);
    std::swap(square_order[62], square_order[63]);
    game.computer_move(1);
    EXPECT_EQ(snapshot_difference(engine_snapshot::take(game), plain), "");
}

// A helper that dies before it has written its result leaves the hand-over to search itself.
TEST_F(Background, HelperThatDiesFallsBack) {
    uint32_t state = 9;
    set(random_position(game, 18, state));
    engine_snapshot start = engine_snapshot::take(game), after;
    move_choice plain = plain_choice(start, 1, after);
    start.restore(game);
    search_ahead(game, 1);
    ASSERT_EQ(background_pids().size(), 1u);
    pid_t pid = background_pids()[0];
    kill(pid, SIGKILL);
    move_choice got{};
    EXPECT_FALSE(take_background_choice(game, 1, got));
    EXPECT_TRUE(gone(pid));
    EXPECT_EQ(snapshot_difference(engine_snapshot::take(game), start), "");
    game.computer_move(1);  // no helper now: the plain search
    EXPECT_EQ(square_order[game.discs - 1], plain.square);
}

// Cancelling kills and reaps every helper before it returns, running or queued.
TEST_F(Background, CancelLeavesNoHelper) {
    int32_t moves[64];
    int32_t n = set_random(19, 13, moves);
    ASSERT_GT(n, 2);
    set_background_limit(n - 1);  // all but one at work, one queued
    prepare_replies(game, 1);
    std::vector<pid_t> pids = background_pids();
    ASSERT_EQ(pids.size(), static_cast<size_t>(n - 1));
    EXPECT_EQ(background_queued(), 1);
    EXPECT_NE(children_in_proc(), "");
    auto t0 = std::chrono::steady_clock::now();
    cancel_background();
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("cancel: %zu helpers killed and reaped in %.2f ms\n", pids.size(), ms);
    for (pid_t pid : pids) EXPECT_TRUE(gone(pid)) << pid;
    EXPECT_EQ(children_in_proc(), "");
    EXPECT_EQ(background_running() + background_queued(), 0);
    pump_background(0);
    EXPECT_TRUE(background_pids().empty()) << "nothing queued starts after a cancel";
}

// A helper never outlives the game, even one that is killed: it dies with its parent. This
// search takes about a second, far longer than the game below lives once it has started it.
TEST_F(Background, HelpersDieWithTheGame) {
    set("--X-O-X--XXXXXXX--XXXOOOXOXOXOOXXOOOOO--XXXXXOOO--XX-XX-OOO-X-X- O");
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // orphans come back to this process
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t game_pid = fork();
    ASSERT_GE(game_pid, 0);
    if (game_pid == 0) {
        search_ahead(game, 1);
        // Asked again for the same position, it keeps the helper once the helper has told its
        // position: by then the helper is searching.
        search_ahead(game, 1);
        std::vector<pid_t> pids = background_pids();
        pid_t helper = pids.size() == 1 ? pids[0] : 0;
        if (write(fds[1], &helper, sizeof helper) != sizeof helper) _exit(1);
        kill(getpid(), SIGKILL);
    }
    close(fds[1]);
    pid_t helper = 0;
    ASSERT_EQ(read(fds[0], &helper, sizeof helper), static_cast<ssize_t>(sizeof helper));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(game_pid, &status, 0), game_pid);
    ASSERT_GT(helper, 0);
    ASSERT_EQ(waitpid(helper, &status, 0), helper);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    // Killed with the game: not left to finish its search and find nobody to tell.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

// When helpers run, from the game as it stands: only for the slow searches, only with a
// person against the computer, and never while the computer's own move is being shown.
TEST_F(Background, PlanOnlyForSlowSearchesAgainstAPerson) {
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
        {"the person's move being shown, Level one at 19", 19, 1, 0, 29, -1, NONE},
        {"the person's move being shown, Level two at 17", 17, 2, 0, -30, -1, ONE},
        {"the computer to move at rest", 18, 1, 0, 0, -1, NONE},
        {"two people", 16, 0, 0, 0, -1, NONE},
        {"two computers", 16, 1, 1, 29, -1, NONE},
        {"two computers at rest", 16, 1, 1, 0, -1, NONE},
        {"helpers switched off", 19, 0, 1, 0, 0, NONE},
    };
    uint32_t state = 21;
    for (const Case& c : cases) {
        set(random_position(game, c.empties, state));
        (game.side == DARK ? game.dark_level : game.light_level) = c.mover_level;
        (game.side == DARK ? game.light_level : game.dark_level) = c.other_level;
        game.anim_step = c.anim_step;
        set_background_limit(c.limit);
        plan_background(game);
        int32_t moves[64];
        int helpers = background_running() + background_queued();
        int want = c.want == NONE ? 0 : c.want == ONE ? 1 : list_moves(game, moves);
        EXPECT_EQ(helpers, want) << c.name;
        cancel_background();
    }
    // A computer that must pass, and a game that has ended, ask for no search.
    set(ONLY_LIGHT_TAKES_H8 + " X");
    game.dark_level = 1;
    game.light_level = 0;
    game.anim_step = -30;
    set_background_limit(-1);
    plan_background(game);
    EXPECT_EQ(background_running() + background_queued(), 0) << "the computer passes";
    uint32_t again = 21;
    set(random_position(game, 19, again));
    game.dark_level = game.side == DARK ? 0 : 1;
    game.light_level = game.side == DARK ? 1 : 0;
    game.anim_step = 0;
    game.running = 0;
    plan_background(game);
    EXPECT_EQ(background_running() + background_queued(), 0) << "no game running";
}

// A reset ends the helpers too: a test or a tool never inherits another one's.
TEST_F(Background, ResetEndsTheHelpers) {
    uint32_t state = 23;
    set(random_position(game, 18, state));
    search_ahead(game, 1);
    std::vector<pid_t> pids = background_pids();
    ASSERT_EQ(pids.size(), 1u);
    reset_engine_state();
    EXPECT_TRUE(gone(pids[0]));
    EXPECT_EQ(background_stats.started, 0);
}

}  // namespace
