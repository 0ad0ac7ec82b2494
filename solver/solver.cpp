// The solver's driver: the table, the threads and the null-window searches that narrow the
// value down, then the move and the line that reach it.
#include "solver.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "bitboard.h"
#include "builds.h"
#include "core.h"

namespace solver {

namespace {

uint64_t bit(int x) { return uint64_t(1) << x; }

}  // namespace

position position_from_squares(const std::string& squares) {
    position pos;
    uint64_t dark = 0, light = 0;
    for (int k = 0; k < 64; k++) {
        if (squares[k] == 'X') dark |= bit(k);
        if (squares[k] == 'O') light |= bit(k);
    }
    pos.dark_to_move = squares[64] == 'X';
    pos.player = pos.dark_to_move ? dark : light;
    pos.opponent = pos.dark_to_move ? light : dark;
    return pos;
}

std::string squares_of(const position& pos) {
    uint64_t dark = pos.dark_to_move ? pos.player : pos.opponent;
    uint64_t light = pos.dark_to_move ? pos.opponent : pos.player;
    std::string s;
    for (int k = 0; k < 64; k++) s += dark >> k & 1 ? 'X' : light >> k & 1 ? 'O' : '-';
    return s + (pos.dark_to_move ? 'X' : 'O');
}

uint64_t legal_moves(const position& pos) { return bb::mobility(pos.player, pos.opponent); }

position after_move(const position& pos, int square) {
    position next;
    next.dark_to_move = !pos.dark_to_move;
    uint64_t f = square == PASS ? 0 : bb::flips(pos.player, pos.opponent, square);
    next.player = pos.opponent & ~f;
    next.opponent = square == PASS ? pos.player : pos.player | f | bit(square);
    return next;
}

std::string move_name(int square) {
    if (square == PASS) return "pass";
    if (square < 0 || square > 63) return "none";
    return std::string(1, char('a' + square % 8)) + char('1' + square / 8);
}

namespace {

const core* core_named(const std::string& name) {
    if (name == "generic") return &CORE_generic;
#ifdef KALTORA_AVX2_SEARCH
    if (name == "avx2") return &CORE_avx2;
#endif
#ifdef KALTORA_AVX512_SEARCH
    if (name == "avx512") return &CORE_avx512;
#endif
    return nullptr;
}

}  // namespace

// Helper threads wait here for split points to work on. One lock serves every split point:
// only nodes far from the end split, so it is taken rarely.
class thread_pool {
public:
    thread_pool(int helpers, table* tt) : workers(static_cast<size_t>(helpers)) {
        for (worker& w : workers) {
            w.tt = tt;
            w.idle = &idle;
            w.pool = this;
            w.stop = &no_stop;
        }
        for (worker& w : workers) threads.emplace_back([this, &w] { run(w); });
    }
    ~thread_pool() {
        {
            std::lock_guard<std::mutex> hold(lock);
            quit = true;
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
    }

    // Before a search: every helper stops where the caller says, scores and orders as it does.
    void prepare(const worker& caller) {
        std::lock_guard<std::mutex> hold(lock);
        for (worker& w : workers) {
            w.stop = caller.stop;
            w.empties_to_winner = caller.empties_to_winner;
            w.eval = caller.eval;
            w.eval_context = caller.eval_context;
            w.nodes = 0;
        }
    }
    uint64_t nodes() {
        std::lock_guard<std::mutex> hold(lock);
        uint64_t n = 0;
        for (const worker& w : workers) n += w.nodes;
        return n;
    }

    void split(worker& w, split_point& sp);
    int idle = 0;

private:
    static bool cut_above(const split_point& sp) {
        for (const split_point* s = &sp; s; s = s->parent)
            if (__atomic_load_n(&s->cutoff, __ATOMIC_RELAXED)) return true;
        return false;
    }
    bool exhausted(const split_point& sp, const worker& w) const {
        return sp.next >= sp.count || cut_above(sp) || __atomic_load_n(w.stop, __ATOMIC_RELAXED);
    }
    void close(split_point& sp) {
        auto it = std::find(open.begin(), open.end(), &sp);
        if (it != open.end()) open.erase(it);
    }
    // Searches the next move of sp; called and left with the lock held.
    void work_one(worker& w, split_point& sp, std::unique_lock<std::mutex>& held) {
        int k = sp.next++;
        sp.active++;
        if (exhausted(sp, w)) close(sp);
        split_point* above = w.split;
        w.split = &sp;
        held.unlock();
        int v = sp.search_move(w, sp, k);
        held.lock();
        w.split = above;
        sp.active--;
        // A search cut off above it or stopped returns nothing of use.
        if (!cut_above(sp) && !__atomic_load_n(w.stop, __ATOMIC_RELAXED) && v > sp.best) {
            sp.best = v;
            sp.best_move = sp.moves[k];
            if (v > sp.alpha) {
                __atomic_store_n(&sp.cutoff, 1, __ATOMIC_RELAXED);
                close(sp);
            }
        }
        if (sp.active == 0) wake.notify_all();
    }
    void wait(std::unique_lock<std::mutex>& held) {
        __atomic_fetch_add(&idle, 1, __ATOMIC_RELAXED);
        wake.wait(held);
        __atomic_fetch_sub(&idle, 1, __ATOMIC_RELAXED);
    }
    void run(worker& w) {
        std::unique_lock<std::mutex> held(lock);
        while (!quit) {
            // the split point of most empty squares: the most work for one hand-over
            split_point* best = nullptr;
            for (split_point* sp : open)
                if (!exhausted(*sp, w) && (!best || sp->empties > best->empties)) best = sp;
            if (best)
                work_one(w, *best, held);
            else
                wait(held);
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::vector<split_point*> open;
    std::vector<worker> workers;
    std::vector<std::thread> threads;
    bool quit = false;
    int no_stop = 0;
};

// The thread that split the node works on it too, and while its helpers finish, on split
// points below it, which it is waiting for anyway.
void thread_pool::split(worker& w, split_point& sp) {
    std::unique_lock<std::mutex> held(lock);
    open.push_back(&sp);
    wake.notify_all();
    for (;;) {
        split_point* next = nullptr;
        if (!exhausted(sp, w)) {
            next = &sp;
        } else {
            for (split_point* s : open) {
                if (exhausted(*s, w)) continue;
                for (const split_point* a = s; a && !next; a = a->parent)
                    if (a == &sp) next = s;
                if (next) break;
            }
        }
        if (next) {
            work_one(w, *next, held);
            continue;
        }
        if (sp.active == 0) break;
        wait(held);
    }
    close(sp);
}

void split_search(worker& w, split_point& sp) { w.pool->split(w, sp); }

endgame_solver::endgame_solver() : tt(new table) {}

endgame_solver::~endgame_solver() {
    pool.reset();
    std::free(tt->words);
}

bool endgame_solver::configure(int threads, uint64_t hash_mb, const std::string& build,
                               std::string& error) {
    search = core_named(build);
    if (!search) {
        error = "the solver has no build " + build;
        return false;
    }
    for (const bb::compiled_build& b : bb::compiled_builds())
        if (b.name == build && !b.runs) {
            error = "build " + build + " needs " + b.needs + ", which this processor lacks";
            return false;
        }
    pool.reset();
    std::free(tt->words);
    tt->words = nullptr;
    // The largest power of two of 64-byte buckets that fits.
    uint64_t bytes = hash_mb << 20, buckets = 1;
    if (hash_mb == 0 || hash_mb > (uint64_t(1) << 40)) {
        error = "cannot have a table of " + std::to_string(hash_mb) + " MB";
        return false;
    }
    // More than the machine's memory is refused before asking for it: a sanitizer's allocator
    // would end the program on such a request.
    long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && page > 0 && bytes > uint64_t(pages) * uint64_t(page)) {
        error = "cannot allocate a table of " + std::to_string(hash_mb) + " MB: the machine has " +
                std::to_string(uint64_t(pages) * uint64_t(page) >> 20) + " MB";
        return false;
    }
    while (buckets * 2 * 64 <= bytes) buckets *= 2;
    tt->words = static_cast<uint64_t*>(std::calloc(buckets, 64));
    if (!tt->words) {
        error = "cannot allocate a table of " + std::to_string(hash_mb) + " MB";
        return false;
    }
    tt->buckets = buckets;
    tt->date = 0;
    pool.reset(new thread_pool(std::max(threads, 1) - 1, tt.get()));
    return true;
}

void endgame_solver::set_evaluation(evaluation f, const void* context) {
    eval = f;
    eval_context = context;
}

result endgame_solver::solve(const position& pos, bool wld, scoring how, const int* stop,
                             const std::function<void(const progress&)>& on_progress) {
    static const int no_stop = 0;
    if (!stop) stop = &no_stop;
    const bool to_winner = how == scoring::empties_to_winner;
    // A fresh date for every solve: each position's figures are its own, and no entry of one
    // scoring serves the other.
    if (++tt->date == 0) {
        std::memset(tt->words, 0, tt->buckets * 64);
        tt->date = 1;
    }
    worker w;
    w.tt = tt.get();
    w.stop = stop;
    w.idle = &pool->idle;
    w.pool = pool.get();
    w.empties_to_winner = to_winner;
    w.eval = eval;
    w.eval_context = eval_context;
    pool->prepare(w);

    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    result r;
    auto finish = [&] {
        r.nodes = w.nodes + pool->nodes();
        r.seconds = seconds();
        r.stopped = __atomic_load_n(stop, __ATOMIC_RELAXED) != 0;
        return r;
    };
    auto test = [&](const position& at, int alpha, int& move) {
        return search->root(w, at.player, at.opponent, alpha, move);
    };
    auto halted = [&] { return __atomic_load_n(stop, __ATOMIC_RELAXED) != 0; };

    // The value by null-window tests: whether it wins (or draws), then tests that narrow
    // the bounds until they meet.
    int lower = -64, upper = 64, move = NO_MOVE, lower_move = NO_MOVE;
    if (wld) {
        int v = search->root(w, pos.player, pos.opponent, 0, move);
        if (halted()) return finish();
        if (v > 0) {
            r.value = 1, lower_move = move;
        } else {
            v = search->root(w, pos.player, pos.opponent, -1, move);
            if (halted()) return finish();
            r.value = v > -1 ? 0 : -1;
            if (v > -1) lower_move = move;
        }
    } else {
        // A test that fails high is cheap (one good move shows it), one that fails low costs
        // a proof that every move falls short: after a fail high the next test asks for the
        // least more, so only the last test past the value fails low; after a fail low the
        // next halves what is left. Doubling the step instead cost FFO #50 twice the nodes (two
        // more fail lows, 6.1 G nodes against 3.1 G).
        int alpha = 0;
        while (lower < upper) {
            int v = search->root(w, pos.player, pos.opponent, alpha, move);
            if (halted()) return finish();
            if (v > alpha) {
                lower = v, lower_move = move;
                alpha = std::min(lower + 1, upper - 1);
            } else {
                upper = v;
                alpha = lower + (upper - lower - 1) / 2;
            }
            if (on_progress && seconds() > 1)
                on_progress({lower, upper, w.nodes + pool->nodes(), seconds()});
        }
        r.value = lower;
    }
    // The line: at each position a move that keeps the value, found by the null-window test
    // that it fails high against; a losing side's first move does, in win/loss/draw.
    auto below = [&](int value) {
        return wld ? (value > 0 ? 0 : value == 0 ? -1 : -65) : value - 1;
    };
    if (lower_move == NO_MOVE) test(pos, below(r.value), lower_move);
    r.move = lower_move;
    position at = pos;
    int value = r.value;
    for (int m = r.move; m != NO_MOVE;) {
        r.pv.push_back(m);
        at = after_move(at, m);
        value = -value;
        if (bb::mobility(at.player, at.opponent) == 0) {
            m = bb::mobility(at.opponent, at.player) ? PASS : NO_MOVE;
            continue;
        }
        if (test(at, below(value), m) <= below(value) || halted()) break;
    }
    return finish();
}

}  // namespace solver
