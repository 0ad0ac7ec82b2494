// The match command's command line: its options, the games they ask for, and the exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board.h"
#include "escape.h"
#include "notation.h"
#include "openings.h"
#include "report.h"
#include "scheduler.h"
#include "strong_options.h"
#include "tool_commands.h"

// Splits the arguments in stages: everything after the first -- is the opponent's command, --dir
// and the weights option are handled next, and tool_options takes the rest. From those it builds
// the list of games and a closure that gives the engine's argument vector for game k. play_games
// gets both, with a callback that reports single games, and the table and exit status are drawn
// from the results. Bad input is refused before play_games is called, so a usage error costs no
// playing time.
int cmd_match(std::vector<std::string> args) {
    auto dashes = std::find(args.begin(), args.end(), "--");
    // Also refuses a -- that comes last, so other[0] exists wherever it is read below.
    if (dashes == args.end() || dashes + 1 == args.end())
        return refuse("match needs -- and the opponent's command line after its options");
    std::vector<std::string> other(dashes + 1, args.end());
    // Comes after the copy into other, because erasing invalidates dashes.
    args.erase(dashes, args.end());
    // --dir DIR: the opponent of game k plays in DIR/k, so that what an engine writes where
    // it runs (Edax's book at quit) is its game's alone.
    std::string dir;
    bool dir_given = false;
    // k stays put after an erase, since the next unread argument has moved into its place.
    for (size_t k = 0; k < args.size();) {
        if (args[k] != "--dir") {
            k++;
            continue;
        }
        if (dir_given) return refuse("--dir given twice");
        if (k + 1 >= args.size() || args[k + 1].empty()) return refuse("--dir takes a folder");
        dir = args[k + 1];
        dir_given = true;
        args.erase(args.begin() + static_cast<long>(k), args.begin() + static_cast<long>(k) + 2);
    }
    if (dir_given) {
        struct stat st;
        if (stat(dir.c_str(), &st) != 0)
            return refuse("--dir " + quoted(dir) + ": " + std::strerror(errno));
        if (!S_ISDIR(st.st_mode)) return refuse("--dir " + quoted(dir) + " is no folder");
        // A command named by a path relative to here is still this one from the game's folder.
        char here[4096];
        // A bare name is left alone for the PATH lookup. From /w, ./eng/x becomes /w/eng/x.
        if (other[0].find('/') != std::string::npos && other[0][0] != '/' &&
            getcwd(here, sizeof here))
            other[0] = std::string(here) + "/" +
                       (other[0].compare(0, 2, "./") == 0 ? other[0].substr(2) : other[0]);
    }
    std::string weights;
    if (int status = take_weights_option(args, weights)) return status;
    tool_options options;
    options.number("--level", 1, 3).number("--seed", 1, MOST_SEED);
    declare_strong_options(options);
    options.number("--openings", 1, 60).number("--jobs", 1, 256).number("--timeout", 1, 86400);
    options.flag("--list");
    if (int status = options.take(args)) return status;
    strong_setup setup;
    if (int status = read_strong_options(options, weights, setup)) return status;
    if (setup.on) {
        // Refused here, once, rather than by every game's engine.
        pattern::weight_set w;
        std::string error;
        // w is dropped at the end of this block: the load only tests the file, and the engines are
        // given its path.
        if (!pattern::load_weights(setup.weights, w, error))
            return refuse("--strong refused: " + error);
        // Each game's engine may run in a folder of its own.
        char here[4096];
        if (setup.weights[0] != '/' && getcwd(here, sizeof here))
            setup.weights = std::string(here) + "/" + setup.weights;
    }
    long level = options.value("--level", 1);
    // Games side by side share the cores unless --threads says otherwise.
    if (setup.on && !options.given("--threads"))
        setup.threads = std::max(1, setup.threads / static_cast<int>(options.value("--jobs", 1)));
    double timeout_s = static_cast<double>(options.value("--timeout", 60));
    size_t jobs = static_cast<size_t>(options.value("--jobs", 1));
    bool list = options.given("--list");
    std::vector<std::vector<int32_t>> openings = distinct_openings(4);
    // The upper limit of --openings must not exceed what distinct_openings(4) returns, or resize
    // would pad the list with empty openings.
    openings.resize(static_cast<size_t>(options.value("--openings", 60)));
    std::vector<match_game> games;
    // Each opening is played twice, once with each colour, so 60 openings make 120 games.
    for (const std::vector<int32_t>& o : openings)
        for (int32_t side : {DARK, LIGHT}) games.push_back({o, side});
    // 0 means no seed was given, as the option's range starts at 1.
    long seed = options.value("--seed", 0);
    // Game k gets seed + k, so with 120 games the highest seed accepted is 4294967295 - 119 =
    // 4294967176.
    if (seed > MOST_SEED - static_cast<long>(games.size() - 1))
        return refuse("--seed S needs S + games - 1 <= " + std::to_string(MOST_SEED));

    char self[4096];
    // readlink writes no terminating zero, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return refuse(std::string("cannot find this program: ") + std::strerror(errno));
    self[n] = 0;
    if (int status = unwritable_output()) return status;

    auto kaltora = [&](size_t k) {
        std::vector<std::string> argv = {self, "gtp", "--level", std::to_string(level)};
        if (setup.on)
            argv = {self,
                    "gtp",
                    "--strong",
                    "--move-time",
                    std::to_string(static_cast<long>(setup.move_ms)),
                    "--threads",
                    std::to_string(setup.threads),
                    "--hash",
                    std::to_string(setup.hash_mb),
                    "--weights",
                    setup.weights};
        // Applies to both forms of the command line: with --seed 10, the game at index 3 gets 13.
        if (seed) {
            argv.push_back("--seed");
            argv.push_back(std::to_string(seed + static_cast<long>(k)));
        }
        return argv;
    };
    std::vector<game_result> results;
    // The callback reads results[k], so play_games must have filled that entry before calling it.
    std::string failed = play_games(games, jobs, kaltora, other, dir, timeout_s, results,
                                    [&](size_t k) { report_game(k, games[k], results[k], list); });
    if (!failed.empty()) {
        // No bad input, but a match that could not go on.
        std::fprintf(stderr, "kaltora-engine: match: %s\n", failed.c_str());
        return 1;
    }
    report_table(setup.on ? "Strong, " + std::to_string(static_cast<long>(setup.move_ms)) +
                                " ms a move, " + std::to_string(setup.threads) + " threads"
                          : level_name(static_cast<int>(level)),
                 other, results);
    // Lost output decides the exit status ahead of failed games.
    if (int status = lost_output()) return status;
    return failed_games(results) ? 1 : 0;
}
