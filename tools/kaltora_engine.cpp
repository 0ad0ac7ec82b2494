// Headless front end to the engine: perft, self-play, single choices, evaluation, bench.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board.h"
#include "choice.h"
#include "position.h"
#include "search.h"
#include "state.h"
#include "tool_commands.h"

namespace {

const char* USAGE =
    "usage: kaltora-engine COMMAND ...\n"
    "  perft POSITION DEPTH      count move sequences of DEPTH plies (a pass is a ply)\n"
    "  play [--dark L] [--light L] [--seed S] [--games N] [--stats] [--check]\n"
    "                            computer self-play, one line per game: moves and Dark-Light\n"
    "  solve POSITION [--level L] the computer's choice there, not played\n"
    "  eval POSITION             evaluate, frontier, weights and moves for the side to move\n"
    "  bench                     fixed workload: nodes, seconds, nodes per second\n"
    "POSITION is 'start' or 64 squares a1 b1 .. h1 a2 .. h8 of X (Dark), O (Light) or -,\n"
    "then the side to move X or O (one space before it allowed; one argument or two).\n"
    "Levels: 1 (strongest) to 3.\n";

// Empty hooks, since a command prints its own result and the engine's messages would mix with it.
void discard_message(const char*) {}
void discard_event() {}

// 0 is a pass and -1 a finished game; other values are board indices for square_name.
std::string choice_square(int32_t square) {
    return square == 0 ? "pass" : square == -1 ? "none" : square_name(square);
}

}  // namespace

// Returns the exit status for bad usage, so a command can report and leave in one statement.
int refuse(const std::string& why) {
    std::fprintf(stderr, "kaltora-engine: %s\n", why.c_str());
    return 2;
}

// Leaves `out` alone on failure, so a caller's default survives. Only digits pass: "007" gives 7,
// "+7" is refused. The limit of 18 digits keeps the value below 2^63, so strtol cannot overflow a
// 64-bit long.
bool take_number(const std::string& s, long lo, long hi, long& out) {
    // strtol alone would also take leading spaces and a sign.
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    long v = std::strtol(s.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// Flushes first, because a failed write may show only when the buffer is emptied. cmd_play calls
// this after each game and main once more at the end, so the static flag keeps the message to one
// line while the status stays 1.
int lost_output() {
    static bool reported = false;
    // The stream's error flag outlives the call that set it. With errno cleared, a failure left
    // from an earlier write prints "write error" instead of an unrelated reason.
    errno = 0;
    bool lost = std::fflush(stdout) != 0 || std::ferror(stdout) || std::ferror(stderr);
    if (!lost) return 0;
    if (!reported)
        std::fprintf(stderr, "kaltora-engine: cannot write output: %s\n",
                     errno != 0 ? std::strerror(errno) : "write error");
    reported = true;
    return 1;
}

// F_GETFL fails on a descriptor that is not open, so a long perft or a series of games is refused
// before the work starts.
int closed_output() {
    if (fcntl(STDOUT_FILENO, F_GETFL) != -1) return 0;
    std::fprintf(stderr, "kaltora-engine: cannot write output: %s\n", std::strerror(errno));
    return 1;
}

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

// One record serves the whole process. The hooks are set on the first call only, so later calls
// keep what a command has changed, such as cmd_play's levels and on_status.
rev_board& tool_game() {
    static rev_board game;
    static bool hooked = false;
    if (!hooked) {
        game.dark_level = game.light_level = 0;
        game.on_message = discard_message;
        game.on_status = discard_event;
        game.on_animate = discard_event;
        hooked = true;
    }
    return game;
}

int cmd_perft(std::vector<std::string> args) {
    rev_board& game = tool_game();
    std::string error;
    if (!take_position(game, args, error)) return refuse(error);
    long depth;
    // take_position has taken its own words off `args`, so the depth must be all that remains.
    // `depth` has no value until take_number succeeds, and each failure returns before it is read.
    if (args.size() != 1 || !take_number(args[0], 0, 60, depth))
        return refuse("perft needs POSITION and a DEPTH of 0 to 60");
    if (int status = closed_output()) return status;
    std::printf("%llu\n", static_cast<unsigned long long>(perft(game, depth)));
    return 0;
}

int cmd_solve(std::vector<std::string> args) {
    rev_board& game = tool_game();
    std::string error;
    if (!take_position(game, args, error)) return refuse(error);
    long level = 1;
    if (args.size() == 2 && args[0] == "--level") {
        if (!take_number(args[1], 1, 3, level)) return refuse("--level takes 1, 2 or 3");
    } else if (!args.empty()) {
        return refuse("unexpected argument " + quoted(args[0]));
    }
    // A fixed seed makes any choice that draws on rand the same from run to run.
    srand(1);
    move_choice c = choose_move(game, level);
    // In the random opening a search does not tell a pass from a finished game.
    if (c.square == 0) {
        // The side to move has no move here, so the opponent's moves decide: none means the game
        // is over and "none" is printed, otherwise "pass" stands. The side is switched back so
        // that the record is left as it was set up.
        game.side = opponent(game.side);
        if (game.count_moves() == 0) c.square = -1;
        game.side = opponent(game.side);
    }
    std::printf("move %s mode %s depth %d value %d nodes %llu\n", choice_square(c.square).c_str(),
                mode_name(c.mode), c.depth, c.value, static_cast<unsigned long long>(c.nodes));
    return 0;
}

int cmd_eval(std::vector<std::string> args) {
    rev_board& game = tool_game();
    std::string error;
    if (!take_position(game, args, error)) return refuse(error);
    if (!args.empty()) return refuse("unexpected argument " + quoted(args[0]));
    std::printf("evaluate %d frontier %d weights %d moves %d\n", game.evaluate(),
                game.frontier_total(), game.weighted_discs(), game.count_moves());
    return 0;
}

int run(std::vector<std::string> args) {
    if (args.empty()) return refuse("missing COMMAND; try --help");
    std::string command = args[0];
    // With the command's name removed, each handler sees only its own arguments.
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (command == "perft") return cmd_perft(args);
    if (command == "play") return cmd_play(args);
    if (command == "solve") return cmd_solve(args);
    if (command == "eval") return cmd_eval(args);
    if (command == "bench") return cmd_bench(args);
    return refuse("unknown command " + quoted(command) + "; try --help");
}

int main(int argc, char** argv) {
    reset_engine_state();
    // The first argument is the program's name, so the list starts at argv + 1.
    int status = run(std::vector<std::string>(argv + 1, argv + argc));
    int lost = lost_output();
    // A command's own failure outranks lost output: 2 from a refusal stays 2, while a successful
    // command whose output was lost ends with 1.
    return status != 0 ? status : lost;
}
