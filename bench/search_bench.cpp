// The engine's search against the plain mailbox walk on the same positions and plans: both
// build the same tree (the tests check that), so nodes per second compare like with like.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board.h"
#include "choice.h"
#include "position.h"
#include "reference_search.h"
#include "search.h"
#include "search_root.h"
#include "state.h"

namespace {

struct workload {
    std::vector<std::string> positions;
    int32_t level;
};

rev_board& bench_game() {
    static rev_board g;
    g.dark_level = g.light_level = 0;
    return g;
}

// Level one's choices at these numbers of empty squares, in random positions.
workload make_workload(std::vector<int> empties) {
    workload w{{}, 1};
    uint32_t state = 4242;
    for (int e : empties) w.positions.push_back(random_position(bench_game(), e, state));
    return w;
}

// Workloads are made on first use, after the engine state has been reset, never at start-up.
const workload& midgame() {
    static const workload w = make_workload({50, 46, 42, 38, 34, 30, 26, 22});
    return w;
}
const workload& endgame() {
    static const workload w = make_workload({18, 17, 16, 18, 17, 16});
    return w;
}

enum path { PLAIN, DISPATCHED, GENERIC };

template <path how>
void run(benchmark::State& st, const workload& (*make)()) {
    reset_engine_state();
    const workload& w = make();
    rev_board& g = bench_game();
    uint64_t nodes = 0;
    for (auto _ : st) {
        for (const std::string& p : w.positions) {
            std::string error;
            set_position(g, p, error);
            search_plan plan = plan_for(w.level, 64 - g.discs);
            if (how == PLAIN) {
                search_mode = plan.mode;
                move_stack[0].square = -1;
                reference_nodes = 0;
                benchmark::DoNotOptimize(reference_search(g, plan.depth, plan.alpha, plan.beta));
                nodes += reference_nodes;
            } else {
                uint64_t before = search_nodes;
                benchmark::DoNotOptimize(
                    search_from_root(g, plan.mode, plan.depth, plan.alpha, plan.beta,
                                     how == GENERIC ? search_root_generic : nullptr));
                nodes += search_nodes - before;
            }
        }
    }
    st.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
    st.counters["nodes"] = double(nodes) / double(st.iterations());
}

// The engine as the game runs it, and its build for any x86-64 on the same processor.
void midgame_plain(benchmark::State& s) { run<PLAIN>(s, midgame); }
void midgame_engine(benchmark::State& s) { run<DISPATCHED>(s, midgame); }
void midgame_generic(benchmark::State& s) { run<GENERIC>(s, midgame); }
void endgame_plain(benchmark::State& s) { run<PLAIN>(s, endgame); }
void endgame_engine(benchmark::State& s) { run<DISPATCHED>(s, endgame); }
void endgame_generic(benchmark::State& s) { run<GENERIC>(s, endgame); }

}  // namespace

BENCHMARK(midgame_plain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(midgame_engine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(midgame_generic)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(endgame_plain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(endgame_engine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(endgame_generic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
