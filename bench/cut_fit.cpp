// Measures what the strong player's selective cut needs (strong/search_core.cpp): how well a
// shallow search predicts a deep one. Self-play games of the strong player at a small fixed
// depth, from openings of random moves, give positions of every stage; each is searched
// exactly (player::search, no cut) to every depth up to the deepest; each pair of a depth and
// its shallow depth is fitted, by depth and by band of empty squares, as
//   deep = a * shallow + b + e,  sigma the spread of e,
// by least squares. Values in discs. Not a test: a tool, run by hand with the weights to fit.
//   cut_fit WEIGHTS [GAMES [THREADS [DEEPEST [SEED]]]]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bitboard.h"
#include "strong.h"

namespace {

constexpr int BANDS = strong::CUT_BANDS;

struct sample {
    int empties;
    std::vector<int> values;  // by depth, from 1
};

solver::position start() {
    return solver::position_from_squares(
        "---------------------------OX------XO---------------------------X");
}

int empties(const solver::position& p) { return 64 - bb::popcount(p.player | p.opponent); }

// One game's positions: `random_plies` random moves, then the player at `depth`.
std::vector<solver::position> game(strong::player& p, std::mt19937& random, int random_plies,
                                   int depth) {
    std::vector<solver::position> out;
    solver::position pos = start();
    strong::limits l;
    l.move_ms = 0;
    l.depth = depth;
    l.selective = false;
    for (int ply = 0;; ply++) {
        uint64_t moves = solver::legal_moves(pos);
        if (!moves) {
            if (!bb::mobility(pos.opponent, pos.player)) break;
            pos = solver::after_move(pos, solver::PASS);
            continue;
        }
        if (ply >= random_plies) out.push_back(pos);
        int move;
        if (ply < random_plies) {
            std::vector<int> list;
            for (; moves; moves &= moves - 1) list.push_back(__builtin_ctzll(moves));
            move = list[random() % list.size()];
        } else {
            move = p.choose(pos, l).move;
        }
        pos = solver::after_move(pos, move);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cut_fit WEIGHTS [GAMES [THREADS [DEEPEST [SEED]]]]\n");
        return 2;
    }
    const std::string weights = argv[1];
    const int games = argc > 2 ? std::atoi(argv[2]) : 40;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 4;
    const int deepest = argc > 4 ? std::atoi(argv[4]) : 10;
    const unsigned seed = argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 1;
    std::vector<sample> samples;
    std::mutex lock;
    int next_game = 0;
    std::vector<std::thread> crew;
    for (int t = 0; t < threads; t++)
        crew.emplace_back([&] {
            strong::player p;
            std::string error;
            if (!p.configure(1, 64, weights, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                std::exit(2);
            }
            for (;;) {
                int g;
                {
                    std::lock_guard<std::mutex> hold(lock);
                    g = next_game++;
                }
                if (g >= games) return;
                std::mt19937 random(seed * 7919 + static_cast<unsigned>(g));
                for (const solver::position& pos : game(p, random, 6 + g % 5, 4)) {
                    // The solver's part of the game needs no cut.
                    if (empties(pos) < 14) continue;
                    sample s{empties(pos), {}};
                    for (int d = 1; d <= deepest; d++) {
                        int move;
                        s.values.push_back(p.search(pos, d, move));
                    }
                    std::lock_guard<std::mutex> hold(lock);
                    samples.push_back(s);
                }
            }
        });
    for (std::thread& t : crew) t.join();
    // Every position's values, for fitting other pairs of depths: CUT_FIT_VALUES=FILE.
    if (const char* path = std::getenv("CUT_FIT_VALUES"))
        if (FILE* f = std::fopen(path, "w")) {
            for (const sample& s : samples) {
                std::fprintf(f, "%d", s.empties);
                for (int v : s.values) std::fprintf(f, " %d", v);
                std::fprintf(f, "\n");
            }
            std::fclose(f);
        }
    std::printf("# %zu positions of %d games, depths 1 to %d\n", samples.size(), games, deepest);
    std::printf("# depth shallow band empties n a b sigma (discs)\n");
    for (int d = strong::CUT_MIN_DEPTH; d <= deepest; d++) {
        const int ds = strong::cut_shallow_depth(d);
        for (int band = 0; band < BANDS; band++) {
            double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
            std::vector<std::pair<double, double>> xy;
            for (const sample& s : samples) {
                if (strong::cut_band(s.empties) != band || s.empties <= d) continue;
                double x = s.values[ds - 1] / double(strong::SCALE);
                double y = s.values[d - 1] / double(strong::SCALE);
                xy.push_back({x, y});
                n++, sx += x, sy += y, sxx += x * x, sxy += x * y;
            }
            if (n < 20) continue;
            double a = (n * sxy - sx * sy) / (n * sxx - sx * sx), b = (sy - a * sx) / n;
            double ss = 0;
            for (auto& [x, y] : xy) ss += (y - a * x - b) * (y - a * x - b);
            double sigma = std::sqrt(ss / (n - 2));
            int lo = 14 + band * 10;
            std::printf("%2d %2d %d %2d-%2d %5.0f %.3f %+.2f %.2f\n", d, ds, band, lo, lo + 9, n, a,
                        b, sigma);
        }
    }
    return 0;
}
