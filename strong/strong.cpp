// The strong player's midgame search and its driver: threads that share one table, each
// deepening its own search (the helpers a ply ahead in turn), the main thread's clock ending
// them all; near the end the solver.
#include "strong.h"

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
#include "position_key.h"

namespace strong {

namespace {

using clock_type = std::chrono::steady_clock;

constexpr uint64_t bit(int x) { return uint64_t(1) << x; }
constexpr uint64_t CORNERS = 0x8100000000000081ULL;
constexpr int NO_SQUARE = 255;  // no move in a table entry
// Evaluations stay below any finished game's value of a disc or more.
constexpr int MOST_EVAL = 63 * SCALE;

int weighted(uint64_t x) { return bb::popcount(x) + bb::popcount(x & CORNERS); }

int final_value(uint64_t p, uint64_t o) {
    int pc = bb::popcount(p), oc = bb::popcount(o), d = pc - oc, e = 64 - pc - oc;
    if (d > 0) d += e;
    if (d < 0) d -= e;
    return d * SCALE;
}

double ms_since(clock_type::time_point t) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t).count();
}

uint64_t key_of(uint64_t p, uint64_t o) { return solver::position_key(p, o); }

}  // namespace

// Buckets of four entries of two words, the data and the data xor-ed with the key, so a torn
// read by another thread reads as a miss. Data: lower and upper bound (16 bits each, + 32768),
// the best move, the depth the bounds hold for and the date, a byte each.
struct table {
    uint64_t* words = nullptr;
    uint64_t buckets = 0;  // a power of two
    uint8_t date = 0;
    ~table() { std::free(words); }

    struct entry {
        int lower, upper, move, depth;
    };
    uint64_t* bucket(uint64_t key) const { return words + (key & (buckets - 1)) * 8; }
    bool probe(uint64_t key, entry& e) const {
        const uint64_t* b = bucket(key);
        for (int i = 0; i < 8; i += 2) {
            uint64_t d = __atomic_load_n(b + i + 1, __ATOMIC_RELAXED);
            uint64_t c = __atomic_load_n(b + i, __ATOMIC_RELAXED);
            if ((c ^ d) == key && d) {
                e.lower = int(d & 0xffff) - 32768;
                e.upper = int(d >> 16 & 0xffff) - 32768;
                e.move = int(d >> 32 & 0xff);
                e.depth = int(d >> 40 & 0xff);
                return true;
            }
        }
        return false;
    }
    // Bounds for the same depth narrow those held; another depth takes the entry's place. A
    // new position takes the place of an entry of an earlier search, else of the shallowest.
    void store(uint64_t key, int depth, int lower, int upper, int move) {
        uint64_t* b = bucket(key);
        int victim = 0, cheapest = 1 << 30;
        for (int i = 0; i < 4; i++) {
            uint64_t d = __atomic_load_n(b + 2 * i + 1, __ATOMIC_RELAXED);
            uint64_t c = __atomic_load_n(b + 2 * i, __ATOMIC_RELAXED);
            if ((c ^ d) == key && d) {
                if (int(d >> 40 & 0xff) == depth) {
                    lower = std::max(lower, int(d & 0xffff) - 32768);
                    upper = std::min(upper, int(d >> 16 & 0xffff) - 32768);
                    if (move == NO_SQUARE) move = int(d >> 32 & 0xff);
                }
                victim = i;
                break;
            }
            int cost = uint8_t(d >> 48) == date ? int(d >> 40 & 0xff) : -1;
            if (cost < cheapest) cheapest = cost, victim = i;
        }
        uint64_t d = uint64_t(lower + 32768) | uint64_t(upper + 32768) << 16 |
                     uint64_t(move) << 32 | uint64_t(depth) << 40 | uint64_t(date) << 48;
        __atomic_store_n(b + 2 * victim + 1, d, __ATOMIC_RELAXED);
        __atomic_store_n(b + 2 * victim, d ^ key, __ATOMIC_RELAXED);
    }
    void clear() { std::memset(words, 0, buckets * 64); }
};

// One thread's search.
struct player::worker {
    const player& owner;
    table* tt;  // null: no table
    const std::atomic<bool>* stop;
    clock_type::time_point deadline;
    bool timed;
    uint64_t nodes = 0;
    std::atomic<uint64_t> published{0};  // `nodes` now and then, for another thread to read
    bool halted = false;
    // A move of an unfinished iteration at the root that beat its first move, or -1.
    int better = -1;

    worker(const player& p, table* t, const std::atomic<bool>* s)
        : owner(p), tt(t), stop(s), timed(false) {}

    bool out_of_time() {
        if (halted) return true;
        if ((nodes & 1023) == 0) {
            published.store(nodes, std::memory_order_relaxed);
            if (stop->load(std::memory_order_relaxed) || (timed && clock_type::now() >= deadline))
                halted = true;
        }
        return halted;
    }

    int leaf(uint64_t p, uint64_t o) {
        int v = owner.eval.evaluate(p, o);
        return std::max(-MOST_EVAL, std::min(MOST_EVAL, v));
    }

    struct listed {
        int key, square;
        uint64_t flipped;
    };

    // Fills `list` with the moves in `moves`, the table's move first, the rest by a shallow
    // look: the evaluation after the move far from the leaves, the replies it leaves near them.
    int order(uint64_t p, uint64_t o, uint64_t moves, int depth, int table_move, listed* list) {
        int count = 0;
        for (uint64_t m = moves; m; m &= m - 1) {
            int x = __builtin_ctzll(m);
            uint64_t f = bb::flips(p, o, x);
            uint64_t np = o & ~f, no = p | f | bit(x);
            int key;
            if (x == table_move)
                key = 1 << 30;
            else if (depth >= 3)
                key = -owner.eval.evaluate(np, no) - SCALE / 2 * weighted(bb::mobility(np, no));
            else
                key = -weighted(bb::mobility(np, no)) * 64 + (bit(x) & CORNERS ? 32 : 0);
            list[count++] = {key, x, f};
        }
        return count;
    }

    // A child's value from its parent's view: the first with the window, the others by a
    // null window, searched again with the window when they fail high inside it.
    int child(uint64_t np, uint64_t no, int depth, int alpha, int beta, bool first) {
        if (first) return -pvs(np, no, depth - 1, -beta, -alpha);
        int v = -pvs(np, no, depth - 1, -alpha - 1, -alpha);
        if (v > alpha && v < beta && !halted) v = -pvs(np, no, depth - 1, -beta, -alpha);
        return v;
    }

    // Principal-variation search: the first move with the window, the others by a null
    // window, searched again with the window when they fail high inside it. Fail-soft.
    int pvs(uint64_t p, uint64_t o, int depth, int alpha, int beta) {
        nodes++;
        if (out_of_time()) return 0;
        uint64_t moves = bb::mobility(p, o);
        if (!moves) {
            if (!bb::mobility(o, p)) return final_value(p, o);
            return -pvs(o, p, depth, -beta, -alpha);
        }
        const int empties = 64 - bb::popcount(p | o);
        if (depth == 0) return empties == 0 ? final_value(p, o) : leaf(p, o);
        // A search as deep as the empty squares or deeper ends every line: one value.
        const int need = std::min(depth, empties);
        const uint64_t key = key_of(p, o);
        int table_move = NO_SQUARE;
        if (tt) {
            table::entry e;
            if (tt->probe(key, e)) {
                table_move = e.move;
                if (e.depth == need) {
                    if (e.lower >= beta) return e.lower;
                    if (e.upper <= alpha) return e.upper;
                    if (e.lower == e.upper) return e.lower;
                }
            }
        }
        listed list[32];
        int count = order(p, o, moves, depth, table_move, list);
        const int alpha_in = alpha;
        int best = -INFINITE, best_move = NO_SQUARE;
        for (int k = 0; k < count; k++) {
            int top = k;
            for (int j = k + 1; j < count; j++)
                if (list[j].key > list[top].key) top = j;
            std::swap(list[k], list[top]);
            const listed& e = list[k];
            int v =
                child(o & ~e.flipped, p | e.flipped | bit(e.square), depth, alpha, beta, k == 0);
            if (halted) return 0;
            if (v > best) {
                best = v;
                best_move = e.square;
                if (v > alpha) alpha = v;
                if (v >= beta) break;
            }
        }
        if (tt)
            tt->store(key, need, best > alpha_in ? best : -INFINITE, best < beta ? best : INFINITE,
                      best_move);
        return best;
    }

    // One iteration at the root over `moves` in their order (the best so far first); the
    // value, or `halted`. Each move's value goes into `values` (a bound for all but the best).
    int root(uint64_t p, uint64_t o, int depth, int alpha, int beta, std::vector<int>& moves,
             std::vector<int>& values) {
        nodes++;
        int best = -INFINITE, best_k = 0;
        const int alpha_in = alpha;
        better = -1;
        for (size_t k = 0; k < moves.size(); k++) {
            int x = moves[k];
            uint64_t f = bb::flips(p, o, x);
            int v = child(o & ~f, p | f | bit(x), depth, alpha, beta, k == 0);
            if (halted) return 0;
            values[k] = v;
            if (k > 0 && v > best) better = x;
            if (v > best) {
                best = v;
                best_k = static_cast<int>(k);
                if (v > alpha) alpha = v;
                if (v >= beta) break;
            }
        }
        // The best to the front, the others keeping their order.
        std::rotate(moves.begin(), moves.begin() + best_k, moves.begin() + best_k + 1);
        std::rotate(values.begin(), values.begin() + best_k, values.begin() + best_k + 1);
        if (tt) {
            int empties = 64 - bb::popcount(p | o);
            tt->store(key_of(p, o), std::min(depth, empties), best > alpha_in ? best : -INFINITE,
                      best < beta ? best : INFINITE, moves[0]);
        }
        return best;
    }

    // The value at `depth` in an aspiration window around `guess`, widened until it holds.
    int aspirated(uint64_t p, uint64_t o, int depth, int guess, bool aspire,
                  std::vector<int>& moves, std::vector<int>& values) {
        if (!aspire) return root(p, o, depth, -INFINITE, INFINITE, moves, values);
        int width = 2 * SCALE;
        int alpha = std::max(-INFINITE, guess - width), beta = std::min(INFINITE, guess + width);
        for (;;) {
            int v = root(p, o, depth, alpha, beta, moves, values);
            if (halted) return 0;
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
    std::atomic<bool> stop{false};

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
player::~player() { crew.reset(); }

bool player::configure(int n, uint64_t hash_mb, const std::string& weights, std::string& error) {
    pattern::weight_set w;
    if (!pattern::load_weights(weights, w, error)) return false;
    return configure(n, hash_mb, w, error);
}

bool player::configure(int n, uint64_t hash_mb, const pattern::weight_set& w, std::string& error) {
    eval.set_weights(w);
    threads = std::max(n, 1);
    if (hash_mb == 0 || hash_mb > (uint64_t(1) << 40)) {
        error = "cannot have a table of " + std::to_string(hash_mb) + " MB";
        return false;
    }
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
    if (!endgame.configure(threads, hash_mb, widest_build(), error)) return false;
    endgame.set_evaluation(pattern::evaluator::evaluate_at, &eval);
    return true;
}

int player::evaluate(const solver::position& pos) const {
    return eval.evaluate(pos.player, pos.opponent);
}

int player::search(const solver::position& pos, int depth, int& move, bool use_table) {
    std::atomic<bool> stop(false);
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
    last_nodes = w.nodes;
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
    helpers& h = *crew;
    h.wait_idle();
    const int empties = 64 - bb::popcount(pos.player | pos.opponent);
    const int most = l.depth > 0 ? std::min(l.depth, 60) : 60;
    h.stop.store(false);
    struct finished {
        int depth = 0, value = 0, move = solver::NO_MOVE;
    };
    // Shared with helpers that may outlive this call, by value.
    auto done = std::make_shared<finished>();
    auto done_lock = std::make_shared<std::mutex>();
    const std::vector<int> first_moves = root_moves(pos.player, pos.opponent);
    for (auto& w : h.workers) {
        w->nodes = 0;
        w->published.store(0);
        w->halted = false;
        w->timed = until_ms > 0;
        w->deadline = start + std::chrono::microseconds(static_cast<int64_t>(until_ms * 1000));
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
        for (int depth = 1 + (id % 2); depth <= most; depth++) {
            bool aspire = depth >= 4 && known[depth - 2];
            int v = w.aspirated(pos.player, pos.opponent, depth, aspire ? by_depth[depth - 2] : 0,
                                aspire, moves, values);
            if (w.halted) {
                // The iteration's first move was searched to the end and another beat it: that
                // one is better at this depth than the last iteration's choice.
                std::lock_guard<std::mutex> hold(*done_lock);
                if (id == 0 && w.better >= 0 && depth > done->depth) done->move = w.better;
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
            // An iteration takes some times the one before: none begins that cannot end.
            if (id == 0 && until_ms > 0 && ms_since(start) > until_ms * 0.4) break;
            if (h.stop.load()) break;
        }
        w.published.store(w.nodes);
    };
    if (h.threads.size() > 0) h.start(run);
    run(0);
    h.stop.store(true);
    choice c;
    {
        std::lock_guard<std::mutex> hold(*done_lock);
        c.move = done->move;
        c.value = done->value;
        c.depth = done->depth;
    }
    if (c.move == solver::NO_MOVE) c.move = first_moves[0];
    c.how = c.depth >= empties ? mode::exact : mode::midgame;
    for (auto& w : h.workers) c.nodes += w->published.load();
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
    std::atomic<bool> stop(false);
    worker w(*this, tt.get(), &stop);
    w.timed = l.move_ms > 0;
    w.deadline = start + std::chrono::microseconds(static_cast<int64_t>(l.move_ms * 1000));
    const int most = l.depth > 0 ? std::min(l.depth, 60) : 60;
    // Every move with the whole window, so that each value is exact, one depth after another.
    for (int depth = 1; depth <= most; depth++) {
        std::vector<scored_move> now = out;
        for (scored_move& s : now) {
            uint64_t f = bb::flips(pos.player, pos.opponent, s.move);
            uint64_t np = pos.opponent & ~f, no = pos.player | f | bit(s.move);
            s.value = -w.pvs(np, no, depth - 1, -INFINITE, INFINITE);
            if (w.halted) break;
            s.depth = depth;
            s.exact = depth >= empties;
        }
        if (w.halted) break;
        out = now;
        if (depth >= empties || (l.move_ms > 0 && ms_since(start) > l.move_ms * 0.4)) break;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const scored_move& a, const scored_move& b) { return a.value > b.value; });
    last_nodes = w.nodes;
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
