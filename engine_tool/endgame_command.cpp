// endgame: exact values of positions by the solver, which runs beside the levels' search and
// touches none of the engine's state.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "escape.h"
#include "pattern_eval.h"
#include "position.h"
#include "search_root.h"
#include "solver.h"
#include "strong_options.h"
#include "tool_commands.h"

namespace {

// Shared by the signal handler and the solver, which is given its address. Nothing here sets it
// back to 0, so one interrupt ends the whole run and not just the current position.
int interrupted = 0;

// A signal handler may do very little, so it just stores the flag; the message and the exit status
// are left to cmd_endgame once solve has returned.
void on_interrupt(int) { __atomic_store_n(&interrupted, 1, __ATOMIC_RELAXED); }

struct named_position {
    solver::position pos;
    std::string where;  // for the progress lines: "position 3" or "FILE line 12"
};

// The operands: positions of one argument, or of the 64 squares and the side in two.
int take_positions(std::vector<std::string> operands, std::vector<named_position>& out) {
    while (!operands.empty()) {
        std::string text = operands[0];
        operands.erase(operands.begin());
        // Only an argument of exactly 64 characters can have its side in the next one. The length
        // is counted in characters, not bytes, so squares written with multi-byte characters are
        // measured properly.
        if (characters(text).size() == 64 && !operands.empty()) {
            std::vector<text_char> side = characters(operands[0]);
            // The side may come as "X" or " X"; either way the text ends up as the squares, one
            // space and X. Any other argument is left in place and read as the next position.
            if (side.size() == 1 || (side.size() == 2 && side[0].bytes == " ")) {
                text += side.size() == 1 ? " " + operands[0] : operands[0];
                operands.erase(operands.begin());
            }
        }
        std::string squares, error;
        if (!read_position(text, squares, error)) return refuse(error);
        // The number is taken before the position is added, so the first one, with out still
        // empty, is called position 1.
        out.push_back(
            {solver::position_from_squares(squares), "position " + std::to_string(out.size() + 1)});
    }
    return 0;
}

// Lines of the squares and the side, the squares first, as the FFO file writes them; further
// columns are left alone, blank lines and those starting with # skipped.
int read_positions(const std::string& file, std::vector<named_position>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return refuse("cannot read " + quoted(file) + ": " + std::strerror(errno));
    std::string line;
    // Skipped lines are counted too, so the number in a message is the one a text editor shows.
    for (long number = 1; std::getline(in, line); number++) {
        // The file is opened in binary, so a line ending in CR LF still has its CR here; left in
        // place it could end up as part of the position.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string where = quoted(file) + " line " + std::to_string(number);
        size_t end = line.find_first_of(" \t", first);
        // When nothing follows the first column, end is npos and the length is a huge number,
        // which substr cuts at the end of the line. The side's column below relies on the same.
        std::string text = line.substr(first, end - first);
        // The second column is joined on only after 64 squares: a line of squares, X and a score
        // gives the squares and " X", and the score is dropped. A first column of another length
        // goes to read_position alone.
        if (end != std::string::npos && characters(text).size() == 64) {
            size_t side = line.find_first_not_of(" \t", end);
            if (side != std::string::npos)
                text += " " + line.substr(side, line.find_first_of(" \t", side) - side);
        }
        std::string squares, error;
        if (!read_position(text, squares, error)) return refuse(where + ": " + error);
        out.push_back({solver::position_from_squares(squares), where});
    }
    // getline stops at a read error just as it does at the end of the file. Without this test, a
    // file that failed halfway would pass for a shorter one.
    if (in.bad()) return refuse("cannot read " + quoted(file) + ": " + std::strerror(errno));
    if (out.empty()) return refuse(quoted(file) + " holds no position");
    return 0;
}

}  // namespace

int cmd_endgame(std::vector<std::string> args) {
    const search_build* build;
    if (int status = take_build_option(args, build)) return status;
    std::string weights;
    if (int status = take_weights_option(args, weights)) return status;
    tool_options options;
    options.flag("--wld").flag("--file").number("--threads", 1, 1024).number("--hash", 1, 1L << 40);
    std::vector<std::string> operands;
    if (int status = options.take(args, operands)) return status;
    std::vector<named_position> positions;
    if (options.given("--file")) {
        // With --file the one operand is the file's name, so a position beside it is refused, not
        // quietly ignored.
        if (operands.size() != 1)
            return refuse(operands.empty() ? "--file needs a FILE"
                                           : "--file takes one FILE and no POSITION, got " +
                                                 quoted(operands[1]));
        if (int status = read_positions(operands[0], positions)) return status;
    } else {
        if (operands.empty()) return refuse("endgame needs a POSITION or --file FILE");
        if (int status = take_positions(operands, positions)) return status;
    }
    unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the number is not known; one thread is used then.
    int threads = static_cast<int>(options.value("--threads", cores ? cores : 1));
    uint64_t hash = static_cast<uint64_t>(options.value("--hash", 128));
    if (int status = unwritable_output()) return status;

    solver::endgame_solver solver;
    std::string error;
    if (!solver.configure(threads, hash, (build ? *build : current_search_build()).name, error))
        return refuse(error);
    // The evaluation only orders the moves: without the installed weights the values are the
    // same, found more slowly; weights named on the line must be good.
    pattern::weight_set w;
    // The solver is handed the address of eval, so eval has to stay in place until the last
    // position is solved.
    pattern::evaluator eval;
    // A failed load has two outcomes: a file named with --weights refuses the command, while
    // missing installed weights cost a line on stderr and the run goes on.
    if (pattern::load_weights(weights.empty() ? pattern::installed_weights_path() : weights, w,
                              error)) {
        eval.set_weights(w);
        solver.set_evaluation(pattern::evaluator::evaluate_at, &eval);
    } else if (!weights.empty()) {
        return refuse("--weights refused: " + error);
    } else {
        std::fprintf(stderr, "kaltora-engine: endgame without the weights (%s): slower\n",
                     error.c_str());
    }

    // The handler goes in only after the set-up, so until then Ctrl-C acts as it did before. The
    // former action is kept in before and put back after the loop.
    struct sigaction stop = {}, before = {};
    stop.sa_handler = on_interrupt;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, &before);
    const bool wld = options.given("--wld");
    uint64_t nodes = 0;
    double seconds = 0;
    int status = 0;
    size_t done = 0;
    for (const named_position& p : positions) {
        // Progress goes to stderr, which leaves stdout with nothing but the result lines and the
        // total.
        auto report = [&](const solver::progress& at) {
            std::fprintf(stderr,
                         "kaltora-engine: %s: value %d to %d so far, nodes %llu, time %.1f\n",
                         p.where.c_str(), at.lower, at.upper,
                         static_cast<unsigned long long>(at.nodes), at.seconds);
        };
        solver::result r =
            solver.solve(p.pos, wld, solver::scoring::empties_to_winner, &interrupted, report);
        // An interrupted position prints no result and is not counted in done. 130 is the shell's
        // usual status for SIGINT: 128 plus signal 2.
        if (r.stopped) {
            std::fprintf(stderr, "kaltora-engine: endgame interrupted at %s\n", p.where.c_str());
            status = 130;
            break;
        }
        std::string pv;
        // Each move brings its own leading space, so f5 and d6 print as "pv f5 d6" and an empty
        // line as a bare "pv".
        for (int m : r.pv) pv += " " + solver::move_name(m);
        std::printf("move %s value %d nodes %llu time %.3f pv%s\n",
                    solver::move_name(r.move).c_str(), r.value,
                    static_cast<unsigned long long>(r.nodes), r.seconds, pv.c_str());
        // The total adds up the times the solver reports, so reading the positions and loading the
        // weights are not in it.
        nodes += r.nodes;
        seconds += r.seconds;
        done++;
        if (int lost = lost_output()) {
            status = lost;
            break;
        }
    }
    sigaction(SIGINT, &before, nullptr);
    // Status 1 means the output is lost, so a total would be pointless. An interrupt still gets
    // one: stopped in the third of five positions, the run reports 2 positions and ends with 130.
    if (status == 1) return status;
    std::printf("total positions %zu nodes %llu time %.3f\n", done,
                static_cast<unsigned long long>(nodes), seconds);
    if (int lost = lost_output()) return lost;
    return status;
}
