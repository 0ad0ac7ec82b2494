// The engine tool's short commands (perft, solve, eval) and its protocol sessions (gtp,
// nboard), all of them through one session loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "board.h"
#include "choice.h"
#include "escape.h"
#include "gtp.h"
#include "nboard.h"
#include "notation.h"
#include "perft.h"
#include "search.h"
#include "search_root.h"
#include "session_game.h"
#include "strong_options.h"
#include "tool_commands.h"

// A mode outside the three cases prints as random, so a new search mode needs its own case here or
// the solve line would misreport it.
const char* mode_name(int32_t mode) {
    switch (mode) {
        case MODE_MIDGAME:
            return "midgame";
        case MODE_EXACT:
            return "exact";
        case MODE_WLD:
            return "wld";
        default:
            return "random";
    }
}

namespace {

// 0 and -1 are not squares, so both are caught before square_name is asked. The -1 is set by
// cmd_solve when neither side can move.
std::string choice_square(int32_t square) {
    return square == 0 ? "pass" : square == -1 ? "none" : square_name(square);
}

const char* strong_mode_name(strong::mode m) {
    return m == strong::mode::exact ? "exact" : m == strong::mode::wld ? "wld" : "midgame";
}

// solve --strong: the strong player's choice, in the levels' form, with the time it took;
// the value in discs (a midgame value to two places).
int solve_strong(const strong_setup& setup, int depth) {
    // Tested before the player is started, so that no search time is spent on an answer that could
    // not be printed.
    if (int status = unwritable_output()) return status;
    strong::player player;
    if (int status = start_strong(setup, player)) return status;
    strong::limits l;
    // A depth given without --move-time sets the time to 0, which stands for no time limit. So
    // --depth 12 alone searches to its depth however long it takes, --depth 12 --move-time 500
    // keeps both limits, and without --depth the setup's time holds.
    l.move_ms = depth > 0 && !setup.move_ms_given ? 0 : setup.move_ms;
    l.depth = depth;
    strong::choice c = player.choose(strong_position(tool_game()), l);
    char value[32];
    // The value counts in parts of a disc, SCALE to the disc. A middle-game value of one and a
    // half SCALE prints as 1.50; the exact and wld values go through an integer division, which
    // drops any fraction.
    if (c.how == strong::mode::midgame)
        std::snprintf(value, sizeof value, "%.2f", static_cast<double>(c.value) / strong::SCALE);
    else
        std::snprintf(value, sizeof value, "%d", c.value / strong::SCALE);
    std::printf("move %s mode %s depth %d value %s nodes %llu time %.3f\n",
                strong_move_name(c.move).c_str(), strong_mode_name(c.how), c.depth, value,
                static_cast<unsigned long long>(c.nodes), c.ms / 1000);
    return 0;
}

}  // namespace

int cmd_perft(std::vector<std::string> args) {
    tool_options options;
    std::vector<std::string> operands;
    if (int status = take_position(options, args, operands)) return status;
    long depth;
    if (operands.empty()) return refuse("perft needs POSITION and a DEPTH of 0 to 60");
    // take_position has already taken the position out of the arguments, so the first operand left
    // is DEPTH. It is checked and then removed, which leaves no_more to refuse whatever follows
    // it.
    if (!take_number(operands[0], 0, 60, depth))
        return refuse("bad DEPTH " + quoted(operands[0]) + ": perft takes 0 to 60");
    operands.erase(operands.begin());
    if (int status = no_more(operands)) return status;
    if (int status = unwritable_output()) return status;
    std::printf("%llu\n", static_cast<unsigned long long>(perft(tool_game(), depth)));
    return 0;
}

int cmd_solve(std::vector<std::string> args) {
    const search_build* build;
    // --build and --weights are not declared in the options below, so they have to be taken out of
    // args before take_position parses the rest.
    if (int status = take_build_option(args, build)) return status;
    std::string weights;
    if (int status = take_weights_option(args, weights)) return status;
    tool_options options;
    // The largest --max-nodes has 18 digits, which fits a 64-bit long and leaves ample room in
    // uint64_t for the addition to search_nodes further down.
    options.number("--level", 1, 3).number("--max-nodes", 1, 999999999999999999L);
    declare_strong_options(options);
    options.number("--depth", 1, 60);
    std::vector<std::string> operands;
    if (int status = take_position(options, args, operands)) return status;
    if (int status = no_more(operands)) return status;
    strong_setup setup;
    if (int status = read_strong_options(options, weights, setup)) return status;
    if (setup.on) {
        if (int status = options.exclusive("--strong", "--max-nodes")) return status;
        // build is null when --build was not given; the setup then keeps the build it came with.
        if (build) setup.build = build->name;
        return solve_strong(setup, static_cast<int>(options.value("--depth", 0)));
    }
    // Parsing happens before it is known whether --strong is on, so --depth is declared for both
    // forms of solve and refused here for the levels.
    if (options.given("--depth")) return refuse("--depth is an option of --strong");
    rev_board& game = tool_game();
    long level = options.value("--level", 1);
    uint64_t most = static_cast<uint64_t>(options.value("--max-nodes", 0));
    // The limit is an absolute reading of the running counter, not a budget: with 500 nodes
    // already counted, --max-nodes 1000 sets it to 1500. A most of 0 means the option was not
    // given, since its smallest value is 1.
    if (most) search_node_limit = search_nodes + most;
    chosen_search_build = build;
    // A constant seed makes the random choices repeat, so the same command gives the same move
    // from run to run.
    seed_random(1);
    move_choice c = choose_move(game, level);
    // The limit is a global and would also bind a later search, so it is lifted as soon as this
    // one returns.
    search_node_limit = NO_NODE_LIMIT;
    // A count past the limit is the sign that the search was cut short. Its move is then not
    // printed, and status 3 tells the caller so.
    if (most && c.nodes > most) {
        std::fprintf(
            stderr, "kaltora-engine: solve stopped after %llu nodes, past --max-nodes %llu\n",
            static_cast<unsigned long long>(c.nodes), static_cast<unsigned long long>(most));
        return 3;
    }
    // In the random opening a search does not tell a pass from a finished game.
    if (c.square == 0) {
        // The other side's moves are counted by handing it the turn for a moment. If it has none
        // either, the game is over and the square becomes -1, printed as none; otherwise it is a
        // true pass. The second flip gives the turn back.
        game.side = opponent(game.side);
        if (game.count_moves() == 0) c.square = -1;
        game.side = opponent(game.side);
    }
    std::printf("move %s mode %s depth %d value %d nodes %llu\n", choice_square(c.square).c_str(),
                mode_name(c.mode), c.depth, c.value, static_cast<unsigned long long>(c.nodes));
    return 0;
}

int cmd_eval(std::vector<std::string> args) {
    tool_options options;
    std::vector<std::string> operands;
    if (int status = take_position(options, args, operands)) return status;
    if (int status = no_more(operands)) return status;
    rev_board& game = tool_game();
    // All four figures come straight from the position as given, with no search and no move made.
    std::printf("evaluate %d frontier %d weights %d moves %d\n", game.evaluate(),
                game.frontier_total(), game.weighted_discs(), game.count_moves());
    return 0;
}

namespace {

// The one loop of every protocol: a line in, its answer out, until input ends or the
// protocol says goodbye.
int run_session(protocol_session& session) {
    std::string line;
    bool too_long;
    while (read_input_line(line, session.longest_line(), too_long)) {
        std::string out, err;
        // A line that was cut is still passed on with too_long set, so the session itself decides
        // how to refuse it.
        session.respond(line, too_long, out, err);
        std::fputs(err.c_str(), stderr);
        std::fputs(out.c_str(), stdout);
        // Checked after each answer, so a session whose reader has gone ends there instead of
        // running on to the end of the input.
        if (int status = lost_output()) return status;
        // Tested after the writing, so the answer to the closing command still goes out.
        if (session.quit) return 0;
    }
    return 0;
}

// GTP and NBoard: one session's game, Game -> New seeded as the window seeds it unless --seed
// fixes the seed of every new game.
template <class session_type>
int cmd_session(std::vector<std::string> args) {
    std::string weights;
    if (int status = take_weights_option(args, weights)) return status;
    tool_options options;
    options.number("--level", 1, 3).number("--seed", 1, MOST_SEED);
    declare_strong_options(options);
    if (int status = options.take(args)) return status;
    strong_setup setup;
    if (int status = read_strong_options(options, weights, setup)) return status;
    if (int status = unwritable_output()) return status;
    session_game game(tool_game());
    game.level = static_cast<int32_t>(options.value("--level", 1));
    // Declared outside the if because game.strong keeps its address: the player has to live as
    // long as the session.
    strong::player player;
    if (setup.on) {
        if (int status = start_strong(setup, player)) return status;
        game.strong = &player;
        // Every clock gets the same move time, together with the mark that tells a time named on
        // the command line from the default.
        for (strong::game_clock& c : game.clocks) {
            c.move_ms = setup.move_ms;
            c.move_ms_given = setup.move_ms_given;
        }
    }
    // The seed must be in place before new_game below, or the first game of the session would
    // start without it.
    if (options.given("--seed")) {
        seed_fixed = true;
        fixed_seed = static_cast<unsigned>(options.value("--seed", 1));
    }
    game.new_game();
    session_type session(game);
    return run_session(session);
}

}  // namespace

int cmd_gtp(std::vector<std::string> args) { return cmd_session<gtp_session>(std::move(args)); }
int cmd_nboard(std::vector<std::string> args) {
    return cmd_session<nboard_session>(std::move(args));
}
