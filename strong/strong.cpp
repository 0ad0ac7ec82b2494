// The strong player's driver: threads that share one table, each deepening its own search
// (search_core.cpp, in the build this processor runs; the helpers a ply ahead in turn), the
// main thread's clock ending them all; near the end the solver.
#include "strong.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "bitboard.h"
#include "builds.h"

namespace strong {

namespace {

using clock_type = std::chrono::steady_clock;

constexpr uint64_t bit(int x) { return uint64_t(1) << x; }

double ms_since(clock_type::time_point t) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t).count();
}

const core* core_named(const std::string& name) {
    for (const core* c : {SEARCH_BUILD_ENTRIES(&CORE)})
        if (name == c->name) return c;
    return nullptr;
}

// The share of an iteration's time that its first move takes, for the clock: about half.
constexpr double ITERATION_FIRST_SHARE = 0.5;

int64_t deadline_after(double ms) { return monotonic_ns() + static_cast<int64_t>(ms * 1e6); }

}  // namespace

int64_t monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// One thread's search: its state and the build that runs it.
struct player::worker {
    search_state s;
    const core* search;

    worker(const player& p, table* t, const int* stop) : search(p.core_) {
        s.eval = p.eval.view();
        s.tt = t;
        s.stop = stop;
    }
    int pvs(uint64_t p, uint64_t o, int depth, int alpha, int beta) {
        return search->pvs(s, p, o, depth, alpha, beta);
    }
    int root(uint64_t p, uint64_t o, int depth, int alpha, int beta, std::vector<int>& moves,
             std::vector<int>& values) {
        return search->root(s, p, o, depth, alpha, beta, moves.data(), values.data(),
                            static_cast<int>(moves.size()));
    }

    // The value at `depth` in an aspiration window around `guess`, widened until it holds.
    int aspirated(uint64_t p, uint64_t o, int depth, int guess, bool aspire,
                  std::vector<int>& moves, std::vector<int>& values) {
        if (!aspire) return root(p, o, depth, -INFINITE, INFINITE, moves, values);
        int width = 2 * SCALE;
        int alpha = std::max(-INFINITE, guess - width), beta = std::min(INFINITE, guess + width);
        for (;;) {
            int v = root(p, o, depth, alpha, beta, moves, values);
            if (s.halted) return 0;
            if (v <= alpha && alpha > -INFINITE) {
                width *= 3;
                alpha = std::max(-INFINITE, v - width);
            } else if (v >= beta && beta < INFINITE) {
                width *= 3;
                beta = std::min(INFINITE, v + width);
            } else {
                return v;
            }
        }
    }
};

// What one midgame search shares among its threads; it lives in the player, so helpers still
// winding down after the main thread has returned read nothing that has gone.
struct player::helpers {
    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable wake, idle;
    uint64_t generation = 0;
    int busy = 0;
    bool quit = false;
    std::function<void(int)> job;  // run by helper k as job(k), k from 1
    std::vector<std::unique_ptr<worker>> workers;
    int stop = 0;  // __atomic

    void run(int id) {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            wake.wait(hold, [&] { return quit || generation != seen; });
            if (quit) return;
            seen = generation;
            std::function<void(int)> work = job;
            hold.unlock();
            work(id);
            hold.lock();
            if (--busy == 0) idle.notify_all();
        }
    }
    void wait_idle() {
        std::unique_lock<std::mutex> hold(lock);
        idle.wait(hold, [&] { return busy == 0; });
    }
    void start(const std::function<void(int)>& work) {
        std::lock_guard<std::mutex> hold(lock);
        job = work;
        busy = static_cast<int>(threads.size());
        generation++;
        wake.notify_all();
    }
    ~helpers() {
        {
            std::lock_guard<std::mutex> hold(lock);
            quit = true;
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
    }
};

namespace {

// The root's moves, ordered as an inner node orders them.
std::vector<int> root_moves(uint64_t p, uint64_t o) {
    std::vector<int> moves;
    for (uint64_t m = bb::mobility(p, o); m; m &= m - 1) moves.push_back(__builtin_ctzll(m));
    return moves;
}

std::string widest_build() {
    std::string name = "generic";
    for (const bb::compiled_build& b : bb::compiled_builds())
        if (b.runs) name = b.name;
    return name;
}

}  // namespace

player::player() : tt(new table) {}
player::~player() {
    crew.reset();
    std::free(tt->words);
}

bool player::configure(int n, uint64_t hash_mb, const std::string& weights, std::string& error,
                       const std::string& build) {
    pattern::weight_set w;
    if (!pattern::load_weights(weights, w, error)) return false;
    return configure(n, hash_mb, w, error, build);
}

bool player::configure(int n, uint64_t hash_mb, const pattern::weight_set& w, std::string& error,
                       const std::string& build) {
    const std::string name = build.empty() ? widest_build() : build;
    const core* chosen = core_named(name);
    if (!chosen) {
        error = "the strong player has no build " + name;
        return false;
    }
    if (hash_mb == 0 || hash_mb > (uint64_t(1) << 40)) {
        error = "cannot have a table of " + std::to_string(hash_mb) + " MB";
        return false;
    }
    threads = std::max(n, 1);
    // The solver refuses a build this processor cannot run, and says why.
    if (!endgame.configure(threads, hash_mb, name, error)) return false;
    core_ = chosen;
    eval.set_weights(w);
    uint64_t buckets = 1;
    while (buckets * 2 * 64 <= hash_mb << 20) buckets *= 2;
    std::free(tt->words);
    tt->words = static_cast<uint64_t*>(std::calloc(buckets, 64));
    if (!tt->words) {
        error = "cannot allocate a table of " + std::to_string(hash_mb) + " MB";
        return false;
    }
    tt->buckets = buckets;
    crew.reset(new helpers);
    for (int k = 0; k < threads; k++)
        crew->workers.emplace_back(new worker(*this, tt.get(), &crew->stop));
    // The helpers' own pointer: the player's is gone before they are, at the end.
    helpers* crew_now = crew.get();
    for (int k = 1; k < threads; k++)
        crew->threads.emplace_back([crew_now, k] { crew_now->run(k); });
    endgame.set_evaluation(pattern::evaluator::evaluate_at, &eval);
    return true;
}

int player::evaluate(const solver::position& pos) const {
    return eval.evaluate(pos.player, pos.opponent);
}

int player::search(const solver::position& pos, int depth, int& move, bool use_table) {
    const int stop = 0;
    worker w(*this, use_table ? tt.get() : nullptr, &stop);
    std::vector<int> moves = root_moves(pos.player, pos.opponent), values(moves.size());
    int v;
    if (moves.empty()) {
        // A pass or the end, searched as an inner node would search it.
        v = w.pvs(pos.player, pos.opponent, depth, -INFINITE, INFINITE);
        move = bb::mobility(pos.opponent, pos.player) ? solver::PASS : solver::NO_MOVE;
    } else {
        v = w.root(pos.player, pos.opponent, std::max(depth, 1), -INFINITE, INFINITE, moves,
                   values);
        move = moves[0];
    }
    last_nodes = w.s.nodes;
    return v;
}

int player::exact_from(double ms) const {
    // The solver's cost grows about threefold an empty square; 20 empty squares take some
    // tens of milliseconds on one core.
    double work = std::max(ms, 1.0) * std::sqrt(static_cast<double>(threads));
    int e = 14 + static_cast<int>(std::log(work / 2) / std::log(3.0));
    return std::max(14, std::min(e, 30));
}

choice player::midgame(const solver::position& pos, const limits& l, double until_ms) {
    const auto start = clock_type::now();
    const int64_t deadline = deadline_after(until_ms);
    helpers& h = *crew;
    h.wait_idle();
    const int empties = 64 - bb::popcount(pos.player | pos.opponent);
    const int most = l.depth > 0 ? std::min(l.depth, 60) : 60;
    __atomic_store_n(&h.stop, 0, __ATOMIC_RELAXED);
    struct finished {
        int depth = 0, value = 0, move = solver::NO_MOVE;
    };
    // Shared with helpers that may outlive this call, by value.
    auto done = std::make_shared<finished>();
    auto done_lock = std::make_shared<std::mutex>();
    const std::vector<int> first_moves = root_moves(pos.player, pos.opponent);
    for (auto& w : h.workers) {
        w->s.nodes = 0;
        w->s.published = 0;
        w->s.halted = false;
        w->s.timed = until_ms > 0;
        w->s.deadline_ns = deadline;
        w->s.selective = l.selective;
        std::fill(std::begin(w->s.history), std::end(w->s.history), 0);
    }
    auto run = [&h, pos, most, empties, until_ms, start, first_moves, done, done_lock](int id) {
        worker& w = *h.workers[id];
        std::vector<int> moves = first_moves, values(moves.size());
        // Helpers begin apart, so the table has work from several depths at once.
        if (id > 0 && moves.size() > 1)
            std::rotate(moves.begin(), moves.begin() + id % moves.size(), moves.end());
        // The evaluation leans with the side to move at the leaves, so the window is laid
        // around the value of two plies less, whose leaves have the same side to move.
        int by_depth[62] = {};
        bool known[62] = {};
        double began = ms_since(start), last_ms = 0, before_last_ms = 0;
        for (int depth = 1 + (id % 2); depth <= most; depth++) {
            bool aspire = depth >= 4 && known[depth - 2];
            int v = w.aspirated(pos.player, pos.opponent, depth, aspire ? by_depth[depth - 2] : 0,
                                aspire, moves, values);
            if (w.s.halted) {
                // The iteration's first move was searched to the end and another beat it: that
                // one is better at this depth than the last iteration's choice.
                std::lock_guard<std::mutex> hold(*done_lock);
                if (id == 0 && w.s.better >= 0 && depth > done->depth) done->move = w.s.better;
                break;
            }
            by_depth[depth] = v;
            known[depth] = true;
            {
                std::lock_guard<std::mutex> hold(*done_lock);
                if (depth > done->depth || (depth == done->depth && id == 0)) {
                    done->depth = depth;
                    done->value = v;
                    done->move = moves[0];
                }
            }
            if (depth >= empties) break;  // every line reaches the end
            const double now = ms_since(start);
            before_last_ms = last_ms;
            last_ms = now - began;
            began = now;
            // An iteration takes some times the one before, about as many as the last took of
            // the one before it. One that cannot end in the time still pays when its first
            // move, about half its work, can: a later move that beats it is played.
            if (id == 0 && until_ms > 0) {
                double growth = before_last_ms > 0.05 ? last_ms / before_last_ms : 3;
                growth = std::max(1.5, std::min(growth, 6.0));
                if (now + ITERATION_FIRST_SHARE * growth * last_ms > until_ms) break;
            }
            if (__atomic_load_n(&h.stop, __ATOMIC_RELAXED)) break;
        }
        __atomic_store_n(&w.s.published, w.s.nodes, __ATOMIC_RELAXED);
    };
    if (h.threads.size() > 0) h.start(run);
    run(0);
    __atomic_store_n(&h.stop, 1, __ATOMIC_RELAXED);
    choice c;
    {
        std::lock_guard<std::mutex> hold(*done_lock);
        c.move = done->move;
        c.value = done->value;
        c.depth = done->depth;
    }
    if (c.move == solver::NO_MOVE) c.move = first_moves[0];
    c.how = c.depth >= empties ? mode::exact : mode::midgame;
    for (auto& w : h.workers) c.nodes += __atomic_load_n(&w->s.published, __ATOMIC_RELAXED);
    c.ms = ms_since(start);
    return c;
}

bool player::endgame_choice(const solver::position& pos, bool wld, double until_ms, choice& c) {
    int stop = 0;
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::thread timer;
    if (until_ms > 0)
        timer = std::thread([&] {
            std::unique_lock<std::mutex> hold(lock);
            auto until = clock_type::now() +
                         std::chrono::microseconds(static_cast<int64_t>(until_ms * 1000));
            if (!done.wait_until(hold, until, [&] { return finished; }))
                __atomic_store_n(&stop, 1, __ATOMIC_RELAXED);
        });
    solver::result r = endgame.solve(pos, wld, solver::scoring::empties_to_winner, &stop);
    {
        std::lock_guard<std::mutex> hold(lock);
        finished = true;
    }
    done.notify_all();
    if (timer.joinable()) timer.join();
    c.nodes += r.nodes;
    c.ms += r.seconds * 1000;
    if (r.stopped || r.move == solver::NO_MOVE) return false;
    c.move = r.move;
    c.value = r.value * SCALE;
    c.how = wld ? mode::wld : mode::exact;
    c.depth = 64 - bb::popcount(pos.player | pos.opponent);
    return true;
}

choice player::choose(const solver::position& pos, const limits& l) {
    const auto start = clock_type::now();
    const int empties = 64 - bb::popcount(pos.player | pos.opponent);
    crew->wait_idle();  // no helper of the last search reads the date being changed
    ++tt->date;
    choice c;
    if (bb::mobility(pos.player, pos.opponent) == 0) {
        c.move = bb::mobility(pos.opponent, pos.player) ? solver::PASS : solver::NO_MOVE;
        return c;
    }
    const double budget = l.move_ms;
    const int exact = exact_from(budget);
    if (l.solver && empties <= std::max(12, exact - 4)) {
        // So few squares take the solver a few milliseconds at most.
        if (endgame_choice(pos, false, 0, c)) {
            c.ms = ms_since(start);
            last_nodes = c.nodes;
            return c;
        }
    }
    if (!l.solver || empties > exact + 4 || budget <= 0) {
        c = midgame(pos, l, budget);
        last_nodes = c.nodes;
        return c;
    }
    // A move of the midgame search first, to fall back on; then the solver in what is left.
    limits quick = l;
    c = midgame(pos, quick, budget * 0.25);
    if (c.how != mode::exact) {
        // The solver's threads take a moment to stop: it is stopped a little early.
        double left = (budget - ms_since(start)) * 0.9 - 1;
        choice solved = c;
        solved.nodes = 0;
        bool wld = empties > exact;
        if (left > 0 && endgame_choice(pos, wld, left, solved)) {
            // A lost position is played by the evaluation, which may still save discs.
            if (!(wld && solved.value < 0)) {
                solved.nodes += c.nodes;
                c = solved;
            } else {
                c.nodes += solved.nodes;
            }
        } else {
            c.nodes += solved.nodes;
        }
    }
    c.ms = ms_since(start);
    last_nodes = c.nodes;
    return c;
}

std::vector<scored_move> player::hints(const solver::position& pos, const limits& l) {
    const auto start = clock_type::now();
    const int empties = 64 - bb::popcount(pos.player | pos.opponent);
    std::vector<int> moves = root_moves(pos.player, pos.opponent);
    std::vector<scored_move> out;
    for (int x : moves) out.push_back({x, 0, 0, false});
    if (moves.empty()) return out;
    const int stop = 0;
    worker w(*this, tt.get(), &stop);
    w.s.timed = l.move_ms > 0;
    w.s.deadline_ns = deadline_after(l.move_ms);
    w.s.selective = l.selective;
    const int most = l.depth > 0 ? std::min(l.depth, 60) : 60;
    // Every move with the whole window, so that each value is exact, one depth after another.
    for (int depth = 1; depth <= most; depth++) {
        std::vector<scored_move> now = out;
        for (scored_move& s : now) {
            uint64_t f = bb::flips(pos.player, pos.opponent, s.move);
            uint64_t np = pos.opponent & ~f, no = pos.player | f | bit(s.move);
            s.value = -w.pvs(np, no, depth - 1, -INFINITE, INFINITE);
            if (w.s.halted) break;
            s.depth = depth;
            s.exact = depth >= empties;
        }
        if (w.s.halted) break;
        out = now;
        if (depth >= empties || (l.move_ms > 0 && ms_since(start) > l.move_ms * 0.4)) break;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const scored_move& a, const scored_move& b) { return a.value > b.value; });
    last_nodes = w.s.nodes;
    return out;
}

int board_index_of_bit(int b) { return b % 8 + 10 * (b / 8) + 11; }

void game_clock::settings(double main_s, double byo_s, int stones) {
    has_clock = !(byo_s > 0 && stones == 0);
    byo = byo_s;
    byo_stones = stones;
    // Without main time the game starts in its first byo-yomi period.
    stones_left = main_s > 0 ? 0 : stones;
    main_left = main_s > 0 || stones == 0 ? main_s : byo_s;
}

void game_clock::left(double seconds, int stones) {
    if (!has_clock) return;
    main_left = seconds;
    stones_left = stones;
}

double game_clock::budget_ms(int empties) const {
    if (!has_clock) return move_ms;
    // What a move of ours costs besides the search (the pipe, the process), and a reserve.
    const double overhead_ms = 5;
    double ms;
    if (stones_left > 0) {
        ms = (main_left * 1000 * 0.9 - overhead_ms) / stones_left;
    } else {
        double moves_left = std::max((empties + 1) / 2 - 3, 3);
        double usable = main_left * 1000 * 0.9 - overhead_ms * (moves_left + 3);
        ms = usable / moves_left;
        if (byo_stones > 0) ms = std::max(ms, (byo * 1000 * 0.9 - overhead_ms) / byo_stones);
    }
    if (move_ms_given) ms = std::min(ms, move_ms);
    return std::max(ms, 1.0);
}

void game_clock::spent(double ms) {
    if (!has_clock) return;
    main_left -= ms / 1000;
    if (stones_left > 0 && --stones_left == 0) {
        stones_left = byo_stones;
        main_left = byo;
    } else if (main_left <= 0 && stones_left == 0 && byo_stones > 0) {
        stones_left = byo_stones;
        main_left = byo;
    }
    if (main_left < 0) main_left = 0;
}

}  // namespace strong
