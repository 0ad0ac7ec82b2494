// Headless front end to the engine: perft, self-play, single choices, evaluation, bench.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board.h"
#include "choice.h"
#include "escape.h"
#include "gtp.h"
#include "nboard.h"
#include "perft.h"
#include "position.h"
#include "search.h"
#include "search_root.h"
#include "session_game.h"
#include "state.h"
#include "tool_commands.h"

namespace {

const char* USAGE =
    "usage: kaltora-engine COMMAND ...\n"
    "  perft POSITION DEPTH     move sequences of DEPTH plies, 0 to 60 (a pass is a ply)\n"
    "  play [OPTION...]         the computer against itself, one line per game: the moves\n"
    "                           and the final count Dark-Light\n"
    "    --dark L, --light L    the two sides' levels, 1 and 1 by default\n"
    "    --mixed                all nine pairs of levels in turn, in place of --dark, --light\n"
    "    --games N              N games, 1 (the default) to 100000000\n"
    "    --seed S               seed every game with S, 1 to 4294967295\n"
    "    --seeds S              seed game k, counting from 0, with S + k (without either,\n"
    "                           S is read from the clock and --stats shows it)\n"
    "    --stats                on stderr a line per computer move, and at the end the\n"
    "                           moves, the slowest and the 99.9th percentile of their times\n"
    "                           (the percentile to within 1 % above)\n"
    "    --check                check the engine after every move and search; a fault ends\n"
    "                           the run with status 1 and a command that replays it\n"
    "  solve POSITION [--level L] [--max-nodes N] [--build B]\n"
    "                           the computer's choice there, not played; a search past N\n"
    "                           nodes stops with status 3 and no move\n"
    "  endgame POSITION... | --file FILE [--wld] [--threads N] [--hash MB] [--build B]\n"
    "                           the exact value of each position by the endgame solver,\n"
    "                           the empty squares going to the winner: the best move, the\n"
    "                           value, nodes, seconds and line, then the total\n"
    "    --file FILE            the positions of FILE, one a line (blank lines and lines\n"
    "                           starting with # skipped, columns after the side ignored)\n"
    "    --wld                  win (1), draw (0) or loss (-1) only\n"
    "    --threads N            N threads, 1 to 1024 (the processor's cores by default)\n"
    "    --hash MB              a table of MB megabytes, 128 by default\n"
    "  eval POSITION            evaluate, frontier, weights and moves for the side to move\n"
    "  bench [--build B]        fixed workload: the build, nodes, seconds, nodes per second\n"
    "    --build B              the search's build B (generic, avx2, avx512) if this\n"
    "                           processor runs it, in place of the widest it runs\n"
    "  gtp [--level L] [--seed S]\n"
    "                           the computer player in the Go Text Protocol, one game\n"
    "                           record for the session, played as the window plays it\n"
    "  nboard [--level L] [--seed S]\n"
    "                           the same in the NBoard protocol\n"
    "  match [OPTION...] -- COMMAND [ARG...]\n"
    "                           gtp against the GTP engine COMMAND from the 60 distinct\n"
    "                           four-move openings, each with both colours, every move\n"
    "                           checked; a table of the results\n"
    "    --level L              Kaltora's level, 1 by default\n"
    "    --seed S               seed game k, counting from 0, with S + k\n"
    "    --openings N           the first N openings, 1 to 60 (60 by default)\n"
    "    --jobs N               N games at once, 1 (the default) to 256\n"
    "    --timeout T            T seconds at most for each answer, 60 by default\n"
    "    --list                 a line per game: opening, colour, disc lead, moves\n"
    "  --help                   this text\n"
    "  --version                the version\n"
    "POSITION is 'start' or 64 squares a1 b1 .. h1 a2 .. h8 of X (Dark), O (Light) or -,\n"
    "then the side to move X or O (one space before it allowed; one argument or two).\n"
    "Levels: 1 (strongest) to 3. Each game of a run starts from the order of squares that\n"
    "the game before it left, as in the window: game k of a run is replayed by the same\n"
    "options with --games k, not by a seed alone.\n"
    "Options may stand before or after the position; after -- every argument is taken as\n"
    "it stands. An option is given once at most; --seed and --seeds exclude each other, and\n"
    "--mixed excludes --dark and --light.\n"
    "Exit status: 0 done; 1 output could not be written, --check found a fault, or a match\n"
    "game failed; 2 bad input; 3 solve stopped at --max-nodes; 130 endgame stopped by\n"
    "Ctrl-C (SIGINT). A reader that has gone ends the tool by SIGPIPE, as any command in a\n"
    "pipe, unless SIGPIPE is ignored: then the status is 1.\n";

void discard_message(const char*) {}
void discard_event() {}

std::string choice_square(int32_t square) {
    return square == 0 ? "pass" : square == -1 ? "none" : square_name(square);
}

}  // namespace

int refuse(const std::string& why) {
    std::fprintf(stderr, "kaltora-engine: %s\n", why.c_str());
    return 2;
}

bool take_number(const std::string& s, long lo, long hi, long& out) {
    // strtol alone would also take leading spaces and a sign.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    // Leading zeros say nothing of the size; 19 digits are past every limit, and soon past
    // what a long holds.
    size_t first = std::min(s.find_first_not_of('0'), s.size() - 1);
    if (s.size() - first > 18) return false;
    long v = std::strtol(s.c_str() + first, nullptr, 10);
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

int no_more(const std::vector<std::string>& operands) {
    return operands.empty() ? 0 : refuse("unexpected argument " + quoted(operands[0]));
}

tool_options& tool_options::flag(const std::string& name) {
    entries.push_back({name, false, 0, 0, 0, false});
    return *this;
}

tool_options& tool_options::number(const std::string& name, long lo, long hi) {
    entries.push_back({name, true, lo, hi, 0, false});
    return *this;
}

int tool_options::index_of(const std::string& name) const {
    for (size_t k = 0; k < entries.size(); k++)
        if (entries[k].name == name) return static_cast<int>(k);
    return -1;
}

namespace {

// Positions start with dashes too, but never with two and a lower-case letter.
bool looks_like_option(const std::string& a) {
    return a.size() > 2 && a.compare(0, 2, "--") == 0 && a[2] >= 'a' && a[2] <= 'z';
}

}  // namespace

int tool_options::take(const std::vector<std::string>& args, std::vector<std::string>& operands) {
    operands.clear();
    for (size_t k = 0; k < args.size(); k++) {
        const std::string& a = args[k];
        if (a == "--") {
            operands.insert(operands.end(), args.begin() + k + 1, args.end());
            break;
        }
        if (!looks_like_option(a)) {
            operands.push_back(a);
            continue;
        }
        int found = index_of(a);
        if (found < 0) return refuse("unknown option " + quoted(a));
        entry* e = &entries[found];
        if (e->given) return refuse(a + " given twice");
        e->given = true;
        if (!e->numeric) continue;
        std::string range =
            a + " takes a number from " + std::to_string(e->lo) + " to " + std::to_string(e->hi);
        if (k + 1 >= args.size()) return refuse(range);
        if (!take_number(args[++k], e->lo, e->hi, e->value))
            return refuse("bad option " + quoted(a + " " + args[k]) + ": " + range);
    }
    return 0;
}

int tool_options::take(const std::vector<std::string>& args) {
    std::vector<std::string> operands;
    if (int status = take(args, operands)) return status;
    return no_more(operands);
}

int tool_options::exclusive(const std::string& a, const std::string& b) const {
    return given(a) && given(b) ? refuse(a + " and " + b + " exclude each other") : 0;
}

bool tool_options::given(const std::string& name) const {
    int k = index_of(name);
    return k >= 0 && entries[k].given;
}

long tool_options::value(const std::string& name, long otherwise) const {
    return given(name) ? entries[index_of(name)].value : otherwise;
}

int lost_output() {
    static bool reported = false;
    errno = 0;
    bool lost = std::fflush(stdout) != 0 || std::ferror(stdout) || std::ferror(stderr);
    if (!lost) return 0;
    if (!reported)
        std::fprintf(stderr, "kaltora-engine: cannot write output: %s\n",
                     errno != 0 ? std::strerror(errno) : "write error");
    reported = true;
    return 1;
}

int unwritable_output() {
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags != -1 && (flags & O_ACCMODE) != O_RDONLY) return 0;
    // What a write would report: a closed descriptor and a read-only one alike.
    std::fprintf(stderr, "kaltora-engine: cannot write output: %s\n", std::strerror(EBADF));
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

int take_position(tool_options& options, const std::vector<std::string>& args,
                  std::vector<std::string>& rest) {
    if (int status = options.take(args, rest)) return status;
    std::string error;
    return take_position(tool_game(), rest, error) ? 0 : refuse(error);
}

int cmd_perft(std::vector<std::string> args) {
    tool_options options;
    std::vector<std::string> operands;
    if (int status = take_position(options, args, operands)) return status;
    long depth;
    if (operands.empty()) return refuse("perft needs POSITION and a DEPTH of 0 to 60");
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
    if (int status = take_build_option(args, build)) return status;
    tool_options options;
    options.number("--level", 1, 3).number("--max-nodes", 1, 999999999999999999L);
    std::vector<std::string> operands;
    if (int status = take_position(options, args, operands)) return status;
    if (int status = no_more(operands)) return status;
    rev_board& game = tool_game();
    long level = options.value("--level", 1);
    uint64_t most = static_cast<uint64_t>(options.value("--max-nodes", 0));
    if (most) search_node_limit = search_nodes + most;
    chosen_search_build = build;
    srand(1);
    move_choice c = choose_move(game, level);
    search_node_limit = NO_NODE_LIMIT;
    if (most && c.nodes > most) {
        std::fprintf(
            stderr, "kaltora-engine: solve stopped after %llu nodes, past --max-nodes %llu\n",
            static_cast<unsigned long long>(c.nodes), static_cast<unsigned long long>(most));
        return 3;
    }
    // In the random opening a search does not tell a pass from a finished game.
    if (c.square == 0) {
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
    std::printf("evaluate %d frontier %d weights %d moves %d\n", game.evaluate(),
                game.frontier_total(), game.weighted_discs(), game.count_moves());
    return 0;
}

int run_gtp(session_game& game) {
    gtp_session session(game);
    std::string line;
    bool too_long;
    // Far longer than any command; a longer line is refused without being kept whole.
    constexpr size_t MOST = 4096;
    while (read_input_line(line, MOST, too_long)) {
        std::string out = session.answer(line, too_long);
        if (out.empty()) continue;
        std::fputs(out.c_str(), stdout);
        if (int status = lost_output()) return status;
        if (session.quit) return 0;
    }
    return 0;
}

int run_nboard(session_game& game) {
    nboard_session session(game);
    std::string line;
    bool too_long;
    constexpr size_t MOST = 1 << 16;  // a whole game record fits many times over
    while (read_input_line(line, MOST, too_long)) {
        std::string out, err;
        if (too_long)
            err = "kaltora-engine: a line too long ignored\n";
        else
            session.take(line, out, err);
        std::fputs(err.c_str(), stderr);
        std::fputs(out.c_str(), stdout);
        if (int status = lost_output()) return status;
        if (session.quit) return 0;
    }
    return 0;
}

// GTP and NBoard: one session's game, Game -> New seeded as the window seeds it unless --seed
// fixes the seed of every new game.
int cmd_session(std::vector<std::string> args, int (*run_session)(session_game&)) {
    tool_options options;
    options.number("--level", 1, 3).number("--seed", 1, 4294967295L);
    if (int status = options.take(args)) return status;
    if (int status = unwritable_output()) return status;
    session_game game(tool_game());
    game.level = static_cast<int32_t>(options.value("--level", 1));
    if (options.given("--seed")) {
        seed_fixed = true;
        fixed_seed = static_cast<unsigned>(options.value("--seed", 1));
    }
    game.new_game();
    return run_session(game);
}

int run_tool(std::vector<std::string> args) {
    if (args.empty()) return refuse("missing COMMAND; try --help");
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (command == "--version") {
        std::puts("kaltora-engine " KALTORA_VERSION);
        return 0;
    }
    if (command == "perft") return cmd_perft(args);
    if (command == "play") return cmd_play(args);
    if (command == "solve") return cmd_solve(args);
    if (command == "eval") return cmd_eval(args);
    if (command == "bench") return cmd_bench(args);
    if (command == "gtp") return cmd_session(args, run_gtp);
    if (command == "nboard") return cmd_session(args, run_nboard);
    if (command == "match") return cmd_match(args);
    if (command == "endgame") return cmd_endgame(args);
    return refuse("unknown command " + quoted(command) + "; try --help");
}
