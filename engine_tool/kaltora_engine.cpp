// The engine tool's dispatcher: its usage text, --help, --version, and each command by name.
#include <cstdio>
#include <string>
#include <vector>

#include "escape.h"
#include "tool_commands.h"

namespace {

// Nothing ties this text to the code, so a changed limit or default has to be changed here as
// well: the levels 1 to 3, perft's 0 to 60 and endgame's 128 megabytes are written again where the
// commands parse their options, and so are the statuses 3 and 130. The pieces are joined into one
// string by the compiler, so each needs its own newline, and a line is best kept within the width
// of its neighbours.
const char* USAGE =
    "usage: kaltora-engine COMMAND ...\n"
    "  perft POSITION DEPTH     move sequences of DEPTH plies, 0 to 60 (a pass is a ply)\n"
    "  play [OPTION...]         the computer against itself, one line per game: the moves\n"
    "                           and the final count Dark-Light\n"
    "    --dark L, --light L    the two sides' levels, 1 and 1 by default, or strong\n"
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
    "  solve POSITION --strong [--depth D] [STRONG...]\n"
    "                           the strong player's choice, with its time; --depth D: D\n"
    "                           moves deep in the middle game, no time limit unless\n"
    "                           --move-time is given\n"
    "  endgame POSITION... | --file FILE [--wld] [--threads N] [--hash MB]\n"
    "          [--weights FILE] [--build B]\n"
    "                           the exact value of each position by the endgame solver,\n"
    "                           the empty squares going to the winner: the best move, the\n"
    "                           value, nodes, seconds and line, then the total\n"
    "    --file FILE            the positions of FILE, one a line (blank lines and lines\n"
    "                           starting with # skipped, columns after the side ignored)\n"
    "    --wld                  win (1), draw (0) or loss (-1) only\n"
    "    --threads N            N threads, 1 to 1024 (the processor's cores by default)\n"
    "    --hash MB              a table of MB megabytes, 128 by default\n"
    "    --weights FILE         moves ordered by the evaluation in FILE (by default the\n"
    "                           installed weights; without them the same values, slower)\n"
    "  eval POSITION            evaluate, frontier, weights and moves for the side to move\n"
    "  bench [--build B]        fixed workload: the build, nodes, seconds, nodes per second\n"
    "    --build B              the search's build B (generic, avx2, avx512) if this\n"
    "                           processor runs it, in place of the widest it runs\n"
    "  gtp [--level L] [--seed S] [--strong [STRONG...]]\n"
    "                           the computer player in the Go Text Protocol, one game\n"
    "                           record for the session, played as the window plays it\n"
    "  nboard [--level L] [--seed S] [--strong [STRONG...]]\n"
    "                           the same in the NBoard protocol\n"
    "  match [OPTION...] -- COMMAND [ARG...]\n"
    "                           gtp against the GTP engine COMMAND from the 60 distinct\n"
    "                           four-move openings, each with both colours, every move\n"
    "                           checked; a table of the results\n"
    "    --level L              Kaltora's level, 1 by default\n"
    "    --strong [STRONG...]   the strong player in place of a level (the cores shared\n"
    "                           among the --jobs games unless --threads is given)\n"
    "    --seed S               seed game k, counting from 0, with S + k\n"
    "    --openings N           the first N openings, 1 to 60 (60 by default)\n"
    "    --jobs N               N games at once, 1 (the default) to 256\n"
    "    --timeout T            T seconds at most for each answer, 60 by default\n"
    "    --dir DIR              the opponent of game k (from 1) runs in DIR/k\n"
    "    --list                 a line per game: opening, colour, disc lead, moves\n"
    "STRONG, the strong player's options (and play's with a strong side):\n"
    "    --move-time MS         MS milliseconds a move, 1000 by default (a GTP client's\n"
    "                           clock, when it sends one, gives a share of its time)\n"
    "    --threads N            N threads, 1 to 1024 (the processor's cores by default)\n"
    "    --hash MB              tables of MB megabytes, 64 by default\n"
    "    --weights FILE         the evaluation's weights, the installed file by default\n"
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
    "game failed or could not start; 2 bad input; 3 solve stopped at --max-nodes; 130\n"
    "endgame stopped by Ctrl-C (SIGINT). A reader that has gone ends the tool by SIGPIPE, as\n"
    "any command in a pipe, unless SIGPIPE is ignored: then the status is 1.\n";

}  // namespace

// Expects the arguments without the program's name, so args[0] is the command. What it returns
// follows the exit statuses listed at the end of the usage text. The list is taken by value, so
// the erase below does not touch the caller's copy.
int run_tool(std::vector<std::string> args) {
    if (args.empty()) return refuse("missing COMMAND; try --help");
    std::string command = args[0];
    // The name is removed so that a command finds only its own options and operands; cmd_perft,
    // for example, would otherwise meet the word perft where it looks for the position.
    args.erase(args.begin());
    // Help is recognised only as the first word, and whatever follows it is ignored. In "solve
    // --help" the option goes to cmd_solve with the other arguments.
    if (command == "--help" || command == "-h" || command == "help") {
        // Written with fputs because the text holds a percent sign, in "1 % above", which printf
        // would take for the start of a conversion.
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (command == "--version") {
        // The two strings are joined at compile time, so KALTORA_VERSION has to expand to a quoted
        // string; puts adds the newline.
        std::puts("kaltora-engine " KALTORA_VERSION);
        return 0;
    }
    // Names are compared exactly, so Perft or an abbreviation falls through to the refusal at the
    // end. Each command parses its own copy of args and its status is passed on unchanged. A new
    // command needs a line here, a declaration and an entry in the usage text.
    if (command == "perft") return cmd_perft(args);
    if (command == "play") return cmd_play(args);
    if (command == "solve") return cmd_solve(args);
    if (command == "eval") return cmd_eval(args);
    if (command == "bench") return cmd_bench(args);
    if (command == "gtp") return cmd_gtp(args);
    if (command == "nboard") return cmd_nboard(args);
    if (command == "match") return cmd_match(args);
    if (command == "endgame") return cmd_endgame(args);
    // The word is shown through quoted, as the other refusals show what was typed, so a stray
    // space or an empty argument can be seen in the message.
    return refuse("unknown command " + quoted(command) + "; try --help");
}
