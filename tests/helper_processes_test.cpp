// The computer's turns in helper processes: each turn taken from a helper is the one the game
// plays by itself, move for move and array for array; a result for another position is never
// used; a helper that dies or stops is replaced; helpers hold nothing but their pipe and die
// when they are not wanted.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "child_processes.h"
#include "choice.h"
#include "helpers.h"
#include "position.h"
#include "test_support.h"

namespace {

class HelperProcesses : public logged_game {
protected:
    void TearDown() override {
        cancel_helpers();
        logged_game::TearDown();
    }

    // The turn as the game plays it without helpers, from snapshot `from`: the state after it
    // in `after`, the hooks it called in `events`.
    void plain_turn(const engine_snapshot& from, engine_snapshot& after,
                    std::vector<std::string>& events) {
        from.restore(game);
        log.events.clear();
        game.computer_turn();
        after = engine_snapshot::take(game);
        events = log.events;
        from.restore(game);
    }

    // take_turn until it has played the turn, the pipes read as an event loop would.
    bool finish_turn(double guard_seconds = 30) {
        log.events.clear();
        auto t0 = std::chrono::steady_clock::now();
        while (!take_turn(game)) {
            if (std::chrono::steady_clock::now() - t0 >
                std::chrono::duration<double>(guard_seconds))
                return false;
            pump_helpers(20);
        }
        return true;
    }

    void expect_plain(const engine_snapshot& after, const std::vector<std::string>& events,
                      const std::string& where) {
        EXPECT_EQ(first_difference(engine_snapshot::take(game), after), "") << where;
        EXPECT_EQ(log.events, events) << where;
        EXPECT_TRUE(helper_pids().empty()) << "a finished turn leaves no helper, " << where;
    }

    // Level one to move in a random position: the state there and after the plain turn, which
    // leaves the engine at `start` again.
    struct plain_case {
        engine_snapshot start, after;
        std::vector<std::string> events;
    };
    plain_case level_one_at(int empties, uint32_t seed) {
        return level_one_in(random_position(game, empties, seed));
    }
    plain_case level_one_in(const std::string& position) {
        set(position);
        levels(1);
        plain_case p;
        p.start = engine_snapshot::take(game);
        plain_turn(p.start, p.after, p.events);
        return p;
    }

    // A random position with `empties` empty squares; its moves into `moves`, and how many.
    int32_t set_random(int empties, uint32_t seed, int32_t moves[64]) {
        uint32_t state = seed;
        set(random_position(game, empties, state));
        return list_moves(game, moves);
    }

    // The side to move at `level`; the other a person, or the computer at `other`.
    void levels(int32_t level, int32_t other = 0) {
        (game.side == DARK ? game.dark_level : game.light_level) = level;
        (game.side == DARK ? game.light_level : game.dark_level) = other;
    }
};

// Turns of every kind and level, a pair of both computers' moves and a root pass among them: the
// helper's turn plays the plain turn's moves, calls the same hooks and leaves the engine exactly
// as the plain turn does, node count and move stack included.
TEST_F(HelperProcesses, HelperTurnIsThePlainTurn) {
    uint32_t state = 4;
    struct Case {
        int32_t level, other, empties;
    } cases[] = {{1, 0, 18}, {1, 0, 17}, {1, 0, 16}, {1, 0, 12}, {2, 0, 17},
                 {2, 0, 15}, {3, 0, 16}, {3, 0, 14}, {3, 0, 5},  {1, 0, 30},
                 {1, 0, 2},  {2, 3, 20}, {1, 1, 17}, {3, 3, 40}};
    std::vector<std::string> positions;
    for (const Case& c : cases) positions.push_back(random_position(game, c.empties, state));
    int pairs = 0;
    for (size_t i = 0; i < positions.size(); i++) {
        const Case& c = cases[i];
        std::string where =
            positions[i] + " levels " + std::to_string(c.level) + "/" + std::to_string(c.other);
        set(positions[i]);
        levels(c.level, c.other);
        // Earlier turns leave their traces in the move stack and the order; so do these.
        engine_snapshot before = engine_snapshot::take(game), after;
        std::vector<std::string> events;
        plain_turn(before, after, events);
        long served = helper_stats().served;
        ASSERT_TRUE(start_turn(game)) << where;
        EXPECT_EQ(first_difference(engine_snapshot::take(game), before), "")
            << "starting a helper changes nothing, " << where;
        ASSERT_TRUE(finish_turn()) << where;
        EXPECT_EQ(helper_stats().served, served + 1) << where;
        expect_plain(after, events, where);
        if (c.other != 0 && before.side == DARK) {
            EXPECT_EQ(events.size(), 4u) << "Dark's move and Light's reply, " << where;
            pairs++;
        }
    }
    EXPECT_GT(pairs, 0);
    // Both sides the computer's: Dark's move ends the game, and Light's search still runs; Dark
    // must pass at the root, and nothing is played.
    for (const std::string& position : {ONLY_DARK_TAKES_H8 + " X", ONLY_LIGHT_TAKES_H8 + " X"}) {
        set(position);
        game.dark_level = game.light_level = 1;
        engine_snapshot before = engine_snapshot::take(game), after;
        std::vector<std::string> events;
        plain_turn(before, after, events);
        ASSERT_TRUE(start_turn(game)) << position;
        ASSERT_TRUE(finish_turn()) << position;
        expect_plain(after, events, position);
    }
}

// The computer's reply to each of the person's moves, prepared before the move: the turn after
// the move keeps the helper prepared for it, starts none, and plays the plain turn.
TEST_F(HelperProcesses, PreparedReplyForEachMove) {
    int32_t moves[64];
    int32_t n = set_random(19, 99, moves);
    ASSERT_GT(n, 1);
    levels(0, 1);
    engine_snapshot start = engine_snapshot::take(game);
    set_helper_limit(n);
    int replies = 0;
    for (int32_t i = 0; i < n; i++) {
        std::string where = "move " + square_name(moves[i]);
        start.restore(game);
        game.play(column_of(moves[i]), row_of(moves[i]));
        if (game.count_moves() == 0) continue;  // the computer passes: nothing to search
        engine_snapshot after_move = engine_snapshot::take(game), after;
        std::vector<std::string> events;
        plain_turn(after_move, after, events);

        start.restore(game);
        prepare_replies(game);
        EXPECT_EQ(helpers_running(), n) << where;
        long started = helper_stats().started;
        game.play(column_of(moves[i]), row_of(moves[i]));
        ASSERT_TRUE(start_turn(game)) << where;
        EXPECT_EQ(helper_stats().started, started) << "the prepared helper is kept, " << where;
        EXPECT_EQ(helper_jobs(), 1) << "the others are gone, " << where;
        ASSERT_TRUE(finish_turn()) << where;
        EXPECT_EQ(helper_stats().started, started) << where;
        expect_plain(after, events, where);
        replies++;
    }
    EXPECT_GT(replies, 1);
}

// With room for one helper at a time the replies queue up and start as others finish; a reply
// that has finished before the move is taken without a new helper.
TEST_F(HelperProcesses, QueuedRepliesStartAsOthersFinish) {
    int32_t moves[64];
    int32_t n = set_random(15, 5, moves);
    ASSERT_GT(n, 2);
    levels(0, 1);
    set_helper_limit(1);
    prepare_replies(game);
    EXPECT_EQ(helpers_running(), 1);
    EXPECT_EQ(helpers_queued(), n - 1);
    for (int turns = 0; turns < 100000 && helpers_running() + helpers_queued() > 0; turns++) {
        EXPECT_LE(helpers_running(), 1);
        pump_helpers(100);
    }
    EXPECT_EQ(helpers_running() + helpers_queued(), 0);
    EXPECT_EQ(helper_stats().started, n);
    EXPECT_TRUE(helper_pids().empty()) << "finished helpers are reaped";
    prepare_replies(game);  // the same position: nothing is started again
    EXPECT_EQ(helper_stats().started, n);

    int32_t last = moves[n - 1];
    game.play(column_of(last), row_of(last));
    if (game.count_moves() == 0) GTEST_SKIP() << "the computer passes after the last move";
    engine_snapshot after_move = engine_snapshot::take(game), after;
    std::vector<std::string> events;
    plain_turn(after_move, after, events);
    ASSERT_TRUE(start_turn(game));
    log.events.clear();
    ASSERT_TRUE(take_turn(game)) << "the result was there before the move";
    EXPECT_EQ(helper_stats().started, n);
    expect_plain(after, events, "the last move");
}

// A helper's result stands only for the exact position, order, move stack and levels it was
// computed from: after any change the helper's result is dropped, a fresh helper does the
// turn for the state as it is, and the game plays the plain turn of that state.
TEST_F(HelperProcesses, AnotherPositionsTurnIsNotTaken) {
    struct Case {
        const char* name;
        void (*change)(rev_board&);
    } cases[] = {
        {"two empty squares exchanged in the order",
         [](rev_board&) { std::swap(square_order[62], square_order[63]); }},
        {"a key left in the move stack",
         [](rev_board&) { move_stack[MOVE_STACK_SIZE - 1].score ^= 1; }},
        {"another level",
         [](rev_board& g) { (g.side == DARK ? g.dark_level : g.light_level) = 2; }},
        {"the other side the computer's too",
         [](rev_board& g) { (g.side == DARK ? g.light_level : g.dark_level) = 3; }},
        {"a disc turned",
         [](rev_board&) { board[square_order[5]] = opponent(board[square_order[5]]); }},
        {"a node limit set", [](rev_board&) { search_node_limit = search_nodes + 100000000; }},
    };
    uint32_t state = 3;
    std::string position = random_position(game, 17, state);
    for (const Case& c : cases) {
        set(position);
        levels(1);
        ASSERT_TRUE(start_turn(game)) << c.name;
        while (helpers_running() > 0) pump_helpers(100);  // its result is there, but stale
        c.change(game);
        engine_snapshot changed = engine_snapshot::take(game), after;
        std::vector<std::string> events;
        plain_turn(changed, after, events);
        long served = helper_stats().served, started = helper_stats().started;
        ASSERT_TRUE(finish_turn()) << c.name;
        EXPECT_EQ(helper_stats().started, started + 1) << "a fresh helper, " << c.name;
        EXPECT_EQ(helper_stats().served, served + 1) << c.name;
        expect_plain(after, events, c.name);
        search_node_limit = NO_NODE_LIMIT;
    }
}

// A helper that dies before it has written its result is replaced; after three deaths the turn
// is played here. Either way the game gets the plain turn.
TEST_F(HelperProcesses, DeadHelpersAreReplaced) {
    plain_case plain = level_one_at(18, 9);
    for (int deaths : {1, 3}) {
        plain.start.restore(game);
        helper_counts before = helper_stats();
        ASSERT_TRUE(start_turn(game));
        for (int k = 0; k < deaths; k++) {
            std::vector<pid_t> pids = helper_pids();
            ASSERT_EQ(pids.size(), 1u) << k;
            kill(pids[0], SIGKILL);
            // The death is seen through the pipe, as the event loop would see it.
            for (int t = 0; t < 100 && helper_stats().died == before.died + k; t++)
                pump_helpers(100);
            EXPECT_TRUE(gone(pids[0]));
            if (k + 1 < deaths) {
                EXPECT_FALSE(take_turn(game)) << "a fresh helper, " << k;
            }
        }
        ASSERT_TRUE(finish_turn());
        EXPECT_EQ(helper_stats().died, before.died + deaths);
        EXPECT_EQ(helper_stats().in_window, before.in_window + (deaths == 3));
        expect_plain(plain.after, plain.events, std::to_string(deaths) + " deaths");
    }
}

// A helper stopped from outside holds nothing up for long: a fresh one joins it once it has
// been silent past its patience, and the stopped one goes when the turn is taken. The search
// is long enough (5·10^7 nodes) that no helper can have written its result before the stop,
// however slowly this process gets to send it.
TEST_F(HelperProcesses, StoppedHelperIsJoinedByAFreshOne) {
    plain_case plain = level_one_in(HARDEST_ENDGAME);
    set_helper_patience(200);
    ASSERT_TRUE(start_turn(game));
    std::vector<pid_t> stopped = helper_pids();
    ASSERT_EQ(stopped.size(), 1u);
    ASSERT_EQ(kill(stopped[0], SIGSTOP), 0);
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(finish_turn());
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 190) << "the stopped helper had its patience";
    // A fresh helper slower than its own, doubled patience (a sanitizer build) is joined in turn.
    EXPECT_GE(helper_stats().joined, 1);
    EXPECT_TRUE(gone(stopped[0]));
    expect_plain(plain.after, plain.events, "after a stopped helper");
}

// The bench's hardest endgame, 5·10^7 nodes: a helper searching it is still there to be
// looked at.
const std::string SLOW_LIGHT = HARDEST_ENDGAME;

// A helper keeps only its own pipe's write end: not the game's other descriptors (a file and
// a socket here, the X connection in the window), nor the pipe of the helper before it.
TEST_F(HelperProcesses, HelperHoldsOnlyItsPipe) {
    int file = open("/dev/null", O_RDONLY);  // without close-on-exec, as a library might
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    set(SLOW_LIGHT);
    levels(1);
    set_helper_patience(1);
    ASSERT_TRUE(start_turn(game));
    usleep(2000);
    EXPECT_FALSE(take_turn(game)) << "a second helper joins the first, after its patience";
    std::vector<pid_t> pids = helper_pids();
    ASSERT_EQ(pids.size(), 2u);
    for (pid_t pid : pids) {
        std::vector<std::string> held;
        // The helper closes them right after it starts; it may not have got there yet.
        for (int k = 0; k < 1000 && held.size() != 1; k++) {
            held = descriptors(pid);
            if (held.size() != 1) usleep(1000);
        }
        ASSERT_EQ(held.size(), 1u)
            << "helper " << pid << " holds " << ::testing::PrintToString(held);
        EXPECT_NE(held[0].find("pipe:["), std::string::npos) << held[0];
    }
    cancel_helpers();
    close(file);
    close(sockets[0]);
    close(sockets[1]);
}

// Cancelling kills and reaps every helper before it returns, running, stopped or queued.
TEST_F(HelperProcesses, CancelLeavesNoHelper) {
    int32_t moves[64];
    int32_t n = set_random(19, 13, moves);
    ASSERT_GT(n, 2);
    levels(0, 1);
    set_helper_limit(n - 1);  // all but one at work, one queued
    prepare_replies(game);
    std::vector<pid_t> pids = helper_pids();
    ASSERT_EQ(pids.size(), static_cast<size_t>(n - 1));
    EXPECT_EQ(helpers_queued(), 1);
    kill(pids[0], SIGSTOP);
    EXPECT_NE(children_in_proc(), "");
    auto t0 = std::chrono::steady_clock::now();
    cancel_helpers();
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("cancel: %zu helpers killed and reaped in %.2f ms\n", pids.size(), ms);
    for (pid_t pid : pids) EXPECT_TRUE(gone(pid)) << pid;
    EXPECT_EQ(children_in_proc(), "");
    EXPECT_EQ(helpers_running() + helpers_queued(), 0);
    pump_helpers(0);
    EXPECT_TRUE(helper_pids().empty()) << "nothing queued starts after a cancel";
}

// A helper never outlives the game, even one that is killed: it dies with its parent. This
// search is far longer than the game below lives once it has started it.
TEST_F(HelperProcesses, HelpersDieWithTheGame) {
    set(SLOW_LIGHT);
    levels(1);
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // orphans come back to this process
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t game_pid = fork();
    ASSERT_GE(game_pid, 0);
    if (game_pid == 0) {
        start_turn(game);
        std::vector<pid_t> pids = helper_pids();
        pid_t helper = pids.size() == 1 ? pids[0] : 0;
        usleep(50000);  // by then it has tied its life to the game's and is searching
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

// A reset ends the helpers too: a test or a tool never inherits another one's.
TEST_F(HelperProcesses, ResetEndsTheHelpers) {
    uint32_t state = 23;
    set(random_position(game, 18, state));
    levels(1);
    ASSERT_TRUE(start_turn(game));
    std::vector<pid_t> pids = helper_pids();
    ASSERT_EQ(pids.size(), 1u);
    reset_engine_state();
    EXPECT_TRUE(gone(pids[0]));
    EXPECT_EQ(helper_stats().started, 0);
}

// KALTORA_HELPERS: blanks around a plain decimal number, capped at the most that can run;
// anything else switches the helpers off. Unset, one fewer than the processors.
TEST(HelperCount, FromTheEnvironment) {
    struct Case {
        const char* value;
        int processors, want;
    } cases[] = {
        {nullptr, 15, 14},
        {nullptr, 2, 1},
        {nullptr, 1, 1},
        {nullptr, 200, 64},
        {"3", 15, 3},
        {" 3", 15, 3},
        {"3 ", 15, 3},
        {"\t3\t", 15, 3},
        {"007", 15, 7},
        {"0", 15, 0},
        {"64", 15, 64},
        {"65", 15, 64},
        {"99999999999999999999999", 15, 64},
        {"", 15, 0},
        {"  ", 15, 0},
        {"+3", 15, 0},
        {"-1", 15, 0},
        {"1e3", 15, 0},
        {"0x10", 15, 0},
        {"3.5", 15, 0},
        {"3 4", 15, 0},
        {"three", 15, 0},
        {"3\n", 15, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(helpers_from(c.value, c.processors), c.want)
            << (c.value ? "'" + std::string(c.value) + "'" : "unset") << " on " << c.processors;
    // The same through the environment, as the game reads it.
    for (const Case& c : cases) {
        if (c.value == nullptr) continue;
        setenv("KALTORA_HELPERS", c.value, 1);
        set_helper_limit(-1);
        EXPECT_EQ(helper_limit(), c.want) << "KALTORA_HELPERS='" << c.value << "'";
    }
    unsetenv("KALTORA_HELPERS");
    set_helper_limit(-1);
}

}  // namespace
