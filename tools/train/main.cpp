// kaltora-train: makes the pattern evaluation's weights file from self-play.
//   generate --games N --seed S [--jobs J] [--random LO-HI] [--exact E]
//            [--weights W [--depth D]] --out SAMPLES
//   fit SAMPLES --seed S [--epochs E] [--rate R] [--decay D] [--jobs J] --out WEIGHTS
//   run: Level one's games (--first N), a fit, then --generations times the pattern player's
//        games (--games N) with the weights fitted so far and a fit on every sample so far
//        (--samples keeps the positions)
//   measure SAMPLES WEIGHTS
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fit.h"
#include "generate.h"
#include "notation.h"
#include "pattern_eval.h"

namespace {

// Returns 2 so that main can print this and leave in one statement. A number out of range also
// ends with 2, while fail gives 1.
int usage() {
    std::fprintf(stderr,
                 "usage: kaltora-train generate --games N --seed S [--jobs J] [--random LO-HI] "
                 "[--exact E] [--weights W [--depth D]] --out SAMPLES\n"
                 "       kaltora-train fit SAMPLES --seed S [--epochs E] [--rate R] [--decay D] "
                 "[--jobs J] --out WEIGHTS\n"
                 "       kaltora-train run --games N --seed S [--jobs J] [--random LO-HI] "
                 "[--exact E] [--first N] [--generations G] [--depth D] [--epochs E] [--rate R] "
                 "[--decay D] --out WEIGHTS [--samples SAMPLES]\n"
                 "       kaltora-train measure SAMPLES WEIGHTS\n");
    return 2;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "kaltora-train: %s\n", why.c_str());
    return 1;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// --name value pairs after the command, and the plain arguments.
bool take(int argc, char** argv, std::map<std::string, std::string>& named,
          std::vector<std::string>& plain) {
    // argv[1] is the command, so the pairs and plain arguments start at 2.
    for (int k = 2; k < argc; k++) {
        if (std::strncmp(argv[k], "--", 2) == 0) {
            // An option in last place has no value to take; false makes main print the usage.
            if (k + 1 >= argc) return false;
            // The next argument is the value whatever it looks like, and a repeated option keeps
            // its last value.
            named[argv[k]] = argv[k + 1];
            k++;
        } else {
            plain.push_back(argv[k]);
        }
    }
    return true;
}

// An absent option returns true and leaves v alone, so whatever the caller put in v is the
// default. A bad value prints its own message here, and the caller only has to stop.
bool number(const std::map<std::string, std::string>& named, const char* name, double lo, double hi,
            double& v) {
    auto it = named.find(name);
    if (it == named.end()) return true;
    char* end = nullptr;
    v = std::strtod(it->second.c_str(), &end);
    // Only the rates take fractions.
    const bool whole = std::strcmp(name, "--rate") != 0 && std::strcmp(name, "--decay") != 0;
    // The whole text must parse: "12x" stops at the x and an empty value parses nothing, so both
    // are refused. "1e3" passes as 1000, while 2.5 is refused for --games but accepted for --rate.
    if (end == it->second.c_str() || *end != '\0' || v < lo || v > hi ||
        (whole && v != std::floor(v))) {
        std::fprintf(stderr, "kaltora-train: %s wants a%s number from %.10g to %.10g, not %s\n",
                     name, whole ? " whole" : "", lo, hi, it->second.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    std::map<std::string, std::string> named;
    std::vector<std::string> plain;
    if (!take(argc, argv, named, plain)) return usage();
    // One list serves all commands: a misspelt name is caught here, but an option that only
    // another command reads passes without effect.
    for (const auto& [name, value] : named) {
        static const char* known[] = {
            "--games",   "--seed",  "--jobs",  "--random",      "--out",   "--epochs", "--rate",
            "--samples", "--decay", "--exact", "--generations", "--depth", "--first",  "--weights"};
        bool ok = false;
        for (const char* k : known) ok = ok || name == k;
        if (!ok) return fail("unknown option " + name);
    }
    fit_options f;
    // These are doubles because number() writes doubles; they are cast once their ranges have been
    // checked. The fit's defaults come from fit_options itself.
    double games = 1000, seed = 1, jobs = 1, epochs = f.epochs, rate = f.rate, decay = f.decay;
    // -1 marks --first as not given, which no accepted value can do since the least is 1.
    double exact = 20, generations = 2, depth = 6, first = -1;
    if (!number(named, "--games", 1, 1e8, games) || !number(named, "--seed", 1, MOST_SEED, seed) ||
        !number(named, "--exact", 0, 24, exact) ||
        !number(named, "--generations", 0, 20, generations) ||
        !number(named, "--depth", 1, 12, depth) || !number(named, "--first", 1, 1e8, first) ||
        !number(named, "--jobs", 1, 64, jobs) || !number(named, "--epochs", 1, 1000, epochs) ||
        !number(named, "--rate", 1e-6, 2, rate) || !number(named, "--decay", 0, 0.9, decay))
        return 2;
    generate_options g;
    g.games = static_cast<long>(games);
    g.seed = static_cast<uint64_t>(seed);
    g.jobs = static_cast<int>(jobs);
    g.depth = static_cast<int>(depth);
    // With --exact 0 no solver is installed and g.labels stays as generate_options made it.
    if (exact > 0) g.labels = solver_labeller(static_cast<int>(exact));
    // "10-20" fills both bounds; "10" converts only one number and is refused. Without the option
    // the bounds of generate_options stand.
    if (named.count("--random") &&
        (std::sscanf(named["--random"].c_str(), "%d-%d", &g.fewest_random, &g.most_random) != 2 ||
         g.fewest_random < 4 || g.most_random < g.fewest_random || g.most_random > 50))
        return fail("--random wants LO-HI with 4 <= LO <= HI <= 50");
    // One seed serves both the games and the fit.
    f.seed = g.seed;
    f.decay = decay;
    f.epochs = static_cast<int>(epochs);
    f.rate = rate;
    f.jobs = g.jobs;
    // Empty stands for not given; generate, run and fit each refuse it below.
    const std::string out = named.count("--out") ? named["--out"] : "";
    std::string error;
    std::vector<sample> samples;
    auto start = std::chrono::steady_clock::now();

    pattern::weight_set w;
    std::vector<stage_report> report;
    if (command == "generate") {
        if (out.empty() || !plain.empty()) return usage();
        pattern::evaluator e;
        if (named.count("--weights")) {
            if (!pattern::load_weights(named["--weights"], w, error)) return fail(error);
            // g.player points at e, so e has to outlive the call to generate. Without --weights
            // the player stays as generate_options set it.
            e.set_weights(w);
            g.player = &e;
        }
        g.scratch = out;
        if (!generate(g, samples, error, stderr)) return fail(error);
        std::fprintf(stderr, "generate: %ld games, %zu positions in %.1f s on %d processes\n",
                     g.games, samples.size(), seconds_since(start), g.jobs);
        return write_samples(out, samples, error) ? 0 : fail(error);
    }
    if (command == "run") {
        // The weights that play in a run are its own, so giving some is an error.
        if (out.empty() || !plain.empty() || named.count("--weights")) return usage();
        // The lookup yields an empty string when --samples is absent, which below means that the
        // samples are not kept.
        const std::string keep = named["--samples"];
        g.scratch = keep.empty() ? out : keep;
        // Level one's games first, then each generation's with the weights of all before it.
        pattern::evaluator e;
        // g.games is overwritten in every round, so the --games count is saved first.
        const long pattern_games = g.games;
        // Round 0 comes on top of the generations: --generations 2 makes three rounds of games and
        // three fits, and 0 makes just Level one's games and one fit.
        for (int gen = 0; gen <= static_cast<int>(generations); gen++) {
            std::vector<sample> more;
            auto gen_start = std::chrono::steady_clock::now();
            // With --first 5000 --games 1000 --generations 2 the rounds play 5000, 1000 and 1000
            // games; without --first the first round plays 1000 too.
            g.games =
                gen == 0 ? (first > 0 ? static_cast<long>(first) : pattern_games) : pattern_games;
            // A null player selects Level one. From round 1 on, e holds the weights set at the end
            // of the round before.
            g.player = gen == 0 ? nullptr : &e;
            if (!generate(g, more, error, stderr)) return fail(error);
            std::fprintf(stderr,
                         "generate %d: %ld games of %s, %zu positions in %.1f s on %d processes\n",
                         gen, g.games, gen == 0 ? "Level one" : "the pattern player", more.size(),
                         seconds_since(gen_start), g.jobs);
            // Game numbers run on across rounds. Starting again would give games of different
            // rounds the same number, and the held-out split goes by that number.
            g.first_game += static_cast<uint32_t>(g.games);
            // Samples pile up, so each fit sees the positions of all rounds so far, not just the
            // newest.
            samples.insert(samples.end(), more.begin(), more.end());
            auto fit_start = std::chrono::steady_clock::now();
            fit(samples, f, w, report, nullptr);
            std::fprintf(stderr, "fit %d: %zu samples, %d epochs in %.1f s on %d threads\n", gen,
                         samples.size(), f.epochs, seconds_since(fit_start), f.jobs);
            // The last round's report is left to the print on stdout after the loop, so it does
            // not appear twice.
            if (gen < static_cast<int>(generations)) print_report(stderr, report);
            // This must follow the fit and precede the next round's generate, which plays through
            // e.
            e.set_weights(w);
        }
        std::fprintf(stderr, "run: %.1f s\n", seconds_since(start));
        print_report(stdout, report);
        // The samples go out before the weights; if they cannot be written, the run ends with 1
        // and saves no weights.
        if (!keep.empty() && !write_samples(keep, samples, error)) return fail(error);
        return pattern::save_weights(out, w, error) ? 0 : fail(error);
    }
    // Only these two commands are left, so anything else is an unknown command.
    if (command != "fit" && command != "measure") return usage();
    // fit takes SAMPLES and needs --out; measure takes SAMPLES and WEIGHTS and writes no file.
    if (plain.size() != (command == "fit" ? 1u : 2u) || (command == "fit" && out.empty()))
        return usage();
    if (!read_samples(plain[0], samples, error)) return fail(error);
    if (command == "measure") {
        if (!pattern::load_weights(plain[1], w, error)) return fail(error);
        // No option changes held_out, so this is the same setting that a fit is given.
        measure(samples, f.held_out, w, report);
        print_report(stdout, report);
        return 0;
    }
    auto fit_start = std::chrono::steady_clock::now();
    fit(samples, f, w, report, stderr);
    std::fprintf(stderr, "fit: %zu samples, %d epochs in %.1f s on %d threads\n", samples.size(),
                 f.epochs, seconds_since(fit_start), f.jobs);
    // Reports go to stdout and timings to stderr, so redirecting the output keeps the report
    // alone.
    print_report(stdout, report);
    if (!pattern::save_weights(out, w, error)) return fail(error);
    return 0;
}
