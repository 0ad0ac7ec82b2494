#include "generate.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "board.h"
#include "child_process.h"
#include "choice.h"
#include "player.h"
#include "search_root.h"
#include "solver.h"
#include "state.h"

namespace {

void no_message(const char*) {}
void nothing() {}

uint64_t game_seed(uint64_t seed, uint32_t game) {
    rng r(seed);
    return r.next() ^ (static_cast<uint64_t>(game) * 0xd1342543de82ef95ULL);
}

void read_position(const rev_board& g, uint64_t& own, uint64_t& other) {
    own = other = 0;
    for (int k = 0; k < 64; k++) {
        int32_t v = board[reading_square(k)];
        if (v == g.side) own |= 1ULL << k;
        if (v == opponent(g.side)) other |= 1ULL << k;
    }
}

}  // namespace

std::vector<sample> play_game(uint64_t seed, uint32_t game, int fewest_random, int most_random,
                              const labeller& labels) {
    rng r(game_seed(seed, game));
    // The search breaks ties by the order the engine keeps its squares in, which a game
    // changes; each game starts from the program's start, so it is the same in any worker.
    reset_engine_state();
    rev_board g;
    g.on_message = no_message;
    g.on_status = nothing;
    g.on_animate = nothing;
    g.dark_level = g.light_level = 0;
    g.new_game();
    // Short openings more often than long ones, so the early stages have positions too.
    const double u = r.uniform();
    const int random_plies =
        fewest_random + static_cast<int>((most_random - fewest_random + 1) * u * u);
    std::vector<sample> kept;
    std::vector<int32_t> movers;
    while (g.running) {
        g.next_turn();
        if (!g.running) break;
        int32_t square;
        if (g.discs - 4 < random_plies) {
            int32_t moves[64];
            int32_t n = list_moves(g, moves);
            square = moves[r.below(static_cast<uint32_t>(n))];
        } else {
            sample s;
            read_position(g, s.own, s.other);
            s.game = game;
            s.exact = 64 - g.discs <= 16 ? 1 : 0;  // Level one plays exactly from here on
            kept.push_back(s);
            movers.push_back(g.side);
            square = choose_move(g, 1).square;
            if (square <= 0) break;
        }
        g.play(column_of(square), row_of(square));
    }
    // The empty squares of a finished game go to its winner.
    int d = g.dark_count - g.light_count, empty = 64 - g.dark_count - g.light_count;
    d += d > 0 ? empty : d < 0 ? -empty : 0;
    std::vector<bool> dark(movers.size());
    for (size_t k = 0; k < movers.size(); k++) dark[k] = movers[k] == DARK;
    label_game(kept, dark, d, labels);
    return kept;
}

void label_game(std::vector<sample>& kept, const std::vector<bool>& dark_moves, int final_dark,
                const labeller& labels) {
    int d = final_dark;
    for (size_t k = 0; k < kept.size(); k++)
        kept[k].label = static_cast<int8_t>(dark_moves[k] ? d : -d);
    if (!labels.exact_value) return;
    // Exact values at the end, the first of them backed up to the positions before it.
    bool backed = false;
    for (size_t k = kept.size(); k-- > 0;) {
        sample& s = kept[k];
        int v = 0, empties = 64 - __builtin_popcountll(s.own | s.other);
        if (empties <= labels.exact_empties && labels.exact_value(s.own, s.other, v)) {
            s.label = static_cast<int8_t>(v);
            s.exact = 1;
            backed = true;
            d = dark_moves[k] ? v : -v;  // for Dark, to back up
        } else if (backed) {
            s.label = static_cast<int8_t>(dark_moves[k] ? d : -d);
            s.exact = 0;
        }
    }
}

std::vector<sample> play_pattern_game(uint64_t seed, uint32_t game, int most_random, int depth,
                                      const pattern::evaluator& e, const labeller& labels) {
    rng r(game_seed(seed, game));
    // Mostly openings of 4 or more random moves, short ones more often than long; now and
    // then one of 1 to 3, so that the first stage has positions too.
    int random_plies;
    if (r.below(10) == 0) {
        random_plies = 1 + static_cast<int>(r.below(3));
    } else {
        const double u = r.uniform();
        random_plies = 4 + static_cast<int>((std::max(most_random, 4) - 4 + 1) * u * u);
    }
    pattern_player player(e, depth);
    uint64_t own = 0x0000000810000000ULL, other = 0x0000001008000000ULL;  // Dark to move
    bool dark = true;
    std::vector<sample> kept;
    std::vector<bool> movers;
    for (int plies = 0;; plies++) {
        uint64_t moves = pattern::legal_moves(own, other);
        if (moves == 0) {
            if (pattern::legal_moves(other, own) == 0) break;
            std::swap(own, other);
            dark = !dark;
            moves = pattern::legal_moves(own, other);
        }
        int square;
        if (plies < random_plies) {
            int pick =
                static_cast<int>(r.below(static_cast<uint32_t>(__builtin_popcountll(moves))));
            for (; pick > 0; pick--) moves &= moves - 1;
            square = __builtin_ctzll(moves);
        } else {
            sample s;
            s.own = own;
            s.other = other;
            s.game = game;
            kept.push_back(s);
            movers.push_back(dark);
            square = player.choose(own, other);
        }
        const uint64_t f = flips(own, other, square);
        const uint64_t next_own = other & ~f;
        other = own | f | 1ULL << square;
        own = next_own;
        dark = !dark;
    }
    const int d = final_score(own, other);
    label_game(kept, movers, dark ? d : -d, labels);
    return kept;
}

labeller solver_labeller(int exact_empties) {
    labeller l;
    l.exact_empties = exact_empties;
    // Made on first use, in the worker that solves: one thread and a small table of its own.
    auto solver = std::make_shared<std::unique_ptr<solver::endgame_solver>>();
    l.exact_value = [solver](uint64_t own, uint64_t other, int& value) {
        if (!*solver) {
            auto s = std::make_unique<solver::endgame_solver>();
            std::string error;
            if (!s->configure(1, 16, current_search_build().name, error)) return false;
            *solver = std::move(s);
        }
        solver::position p;
        p.player = own;
        p.opponent = other;
        const solver::result r = (*solver)->solve(p, false);
        if (r.stopped) return false;
        value = r.value;
        return true;
    };
    return l;
}

bool generate(const generate_options& o, std::vector<sample>& out, std::string& error,
              FILE* progress) {
    const int jobs = std::max(1, o.jobs);
    std::vector<pid_t> workers;
    auto part = [&](int j) { return o.scratch + ".part" + std::to_string(j); };
    for (int j = 0; j < jobs; j++) {
        // The pipe goes unused: each worker writes a file of its own, so that none waits on
        // the parent's reading another's; the fork brings the death with the parent.
        std::fflush(nullptr);
        int fd = -1;
        pid_t pid = fork_with_pipe(fd, true);
        if (pid < 0) {
            error = std::string("cannot start a worker process: ") + std::strerror(errno);
            break;
        }
        close(fd);
        if (pid == 0) {
            std::string bytes;
            for (long k = j; k < o.games; k += jobs) {
                const uint32_t game = static_cast<uint32_t>(o.first_game + k);
                append_records(
                    bytes, o.player != nullptr
                               ? play_pattern_game(o.seed, game, o.most_random, o.depth, *o.player,
                                                   o.labels)
                               : play_game(o.seed, game, o.fewest_random, o.most_random, o.labels));
                if (j == 0 && progress != nullptr && (k / jobs + 1) % 500 == 0)
                    std::fprintf(progress, "generate: about %ld of %ld games\n", k + 1, o.games);
            }
            FILE* f = std::fopen(part(j).c_str(), "wb");
            bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            if (f != nullptr && std::fclose(f) != 0) ok = false;
            std::_Exit(ok ? 0 : 1);
        }
        workers.push_back(pid);
    }
    bool ok = error.empty();
    for (size_t j = 0; j < workers.size(); j++) {
        int status = wait_child(workers[j]);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ok = false;
            if (error.empty()) error = "worker " + std::to_string(j) + " failed";
        }
    }
    out.clear();
    for (size_t j = 0; ok && j < workers.size(); j++) {
        std::string bytes;
        FILE* f = std::fopen(part(static_cast<int>(j)).c_str(), "rb");
        char buf[1 << 16];
        size_t n;
        while (f != nullptr && (n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        if (f == nullptr || !parse_records(bytes, out)) {
            ok = false;
            error = "cannot read the part " + part(static_cast<int>(j));
        }
        if (f != nullptr) std::fclose(f);
    }
    for (size_t j = 0; j < workers.size(); j++) std::remove(part(static_cast<int>(j)).c_str());
    // Game order, whatever the number of workers.
    std::stable_sort(out.begin(), out.end(),
                     [](const sample& a, const sample& b) { return a.game < b.game; });
    return ok;
}
