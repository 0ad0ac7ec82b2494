#include "helpers.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "board.h"
#include "child_process.h"
#include "choice.h"
#include "state.h"

namespace {

using clock_type = std::chrono::steady_clock;

// What a turn depends on: the whole state and who plays each side.
struct helper_key {
    engine_snapshot state;
    int32_t dark_level, light_level;
};

// What the turn did: each choice and the state its search left, before its move was played.
struct helper_result {
    int32_t count;
    move_choice choice[2];
    engine_snapshot after[2];
};

// A helper writes the key as soon as its position is set up, then the result.
struct helper_message {
    helper_key key;
    helper_result result;
};

enum : int { HELPER_ORPHAN = 2, HELPER_UNHEARD = 3 };  // a helper's exit statuses

enum job_state : int32_t { FREE, QUEUED, RUNNING, DONE };

struct helper_job {
    int32_t state = FREE;
    int32_t first_move = 0;  // the person's move the helper plays before the turn, 0 for none
    pid_t pid = 0;           // while running, and until reaped
    int fd = -1;             // the pipe's reading end while running
    size_t received = 0;
    clock_type::time_point started;
    double patience_ms = 0;
    helper_message message;
};

constexpr double DEFAULT_PATIENCE_MS = 4000;

struct helper_table {
    helper_job jobs[MOST_HELPERS];
    // The position the queued replies were planned from, and the record to fork them from.
    helper_key planned;
    bool replies_planned = false;
    const rev_board* planned_game = nullptr;
    int limit = -1;  // -1 until first asked
    double patience_ms = DEFAULT_PATIENCE_MS;
    int deaths = 0;  // of helpers since the turn they worked on was started
    helper_counts counts;
    void (*watch)(int fd, bool watch) = nullptr;
    bool exit_handler = false;
    // In a helper only: its result and its record while computer_turn plays.
    helper_result* recording = nullptr;
    const rev_board* recorded_game = nullptr;
} helpers;

helper_key key_of(const rev_board& g) {
    helper_key k;
    std::memset(&k, 0, sizeof k);
    k.state = engine_snapshot::take(g);
    k.dark_level = g.dark_level;
    k.light_level = g.light_level;
    return k;
}

bool same_key(const helper_key& a, const helper_key& b) {
    return a.dark_level == b.dark_level && a.light_level == b.light_level &&
           first_difference(a.state, b.state).empty();
}

// The X connection, other helpers' pipes, the terminal: a helper needs none of them, and an
// extra copy of a pipe's write end would keep its reader from seeing the end of a dead helper.
void close_all_but(int keep) {
    unsigned k = static_cast<unsigned>(keep);
    if ((k == 0 || close_range(0, k - 1, 0) == 0) && close_range(k + 1, ~0U, 0) == 0) return;
    long most = sysconf(_SC_OPEN_MAX);
    for (int fd = 0; fd < (most > 0 ? most : 1024); fd++)
        if (fd != keep) close(fd);
}

// The helper's result as computer_turn makes it: each choice with the state its search left,
// seen from on_choice before its move is played.
void record_choice(const move_choice& c) {
    helper_result& r = *helpers.recording;
    r.after[r.count] = engine_snapshot::take(*helpers.recorded_game);
    r.choice[r.count++] = c;
}

// The helper: no window, no hooks, no descriptor but its pipe and no exit handlers of the
// program it was forked from. It dies with the game, the only one that can use its result.
// Its exit status: 0 with its result written, HELPER_ORPHAN when the game was gone before the
// helper could tie its life to it, HELPER_UNHEARD when the game no longer reads the pipe.
[[noreturn]] void helper_main(const rev_board& game, int32_t first_move, int fd) {
    close_all_but(fd);
    signal(SIGPIPE, SIG_IGN);
    rev_board g = game;
    g.on_message = nullptr;
    g.on_animate = nullptr;
    g.on_status = nullptr;
    if (first_move != 0) g.play(column_of(first_move), row_of(first_move));
    helper_message m;
    m.key = key_of(g);
    if (!write_all(fd, &m.key, sizeof m.key)) _exit(HELPER_UNHEARD);
    helper_result& r = m.result;
    std::memset(&r, 0, sizeof r);
    // After a move that leaves the computer to pass, the turn goes back to the person before
    // the computer is asked; the window's computer_turn otherwise.
    if (first_move == 0 || g.count_moves() > 0) {
        helpers.recording = &r;
        helpers.recorded_game = &g;
        on_choice = record_choice;
        g.computer_turn();
    }
    _exit(write_all(fd, &r, sizeof r) ? 0 : HELPER_UNHEARD);
}

void kill_all_at_exit() {
    helpers.watch = nullptr;  // the event loop may be gone
    cancel_helpers();
}

void watch(int fd, bool on) {
    if (helpers.watch) helpers.watch(fd, on);
}

void close_job(helper_job& job) {
    if (job.fd >= 0) {
        watch(job.fd, false);
        close(job.fd);
        job.fd = -1;
    }
}

void reap(helper_job& job) {
    if (job.pid > 0)
        while (waitpid(job.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    job.pid = 0;
}

void free_job(helper_job& job) {
    if (job.pid > 0) kill(job.pid, SIGKILL);
    close_job(job);
    reap(job);
    job.state = FREE;
    job.received = 0;
}

bool start_job(const rev_board& game, helper_job& job, double patience_ms) {
    if (!helpers.exit_handler) helpers.exit_handler = std::atexit(kill_all_at_exit) == 0;
    int fd;
    pid_t pid = fork_with_pipe(fd, true, HELPER_ORPHAN);
    if (pid == 0) helper_main(game, job.first_move, fd);
    if (pid < 0) return false;
    fcntl(fd, F_SETFL, O_NONBLOCK);
    job.pid = pid;
    job.fd = fd;
    job.received = 0;
    job.state = RUNNING;
    job.started = clock_type::now();
    job.patience_ms = patience_ms;
    helpers.counts.started++;
    watch(job.fd, true);
    return true;
}

// Reads what the helper has written so far, without waiting. A complete message finishes the
// job; a helper that died before that frees it.
void read_job(helper_job& job) {
    char* buffer = reinterpret_cast<char*>(&job.message);
    while (job.state == RUNNING && job.received < sizeof job.message) {
        ssize_t n = read(job.fd, buffer + job.received, sizeof job.message - job.received);
        if (n > 0) {
            job.received += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        free_job(job);  // the helper died without its result
        helpers.counts.died++;
        helpers.deaths++;
        return;
    }
    if (job.state == RUNNING) {
        // Its result is whole, but the helper may not have exited: one stopped on its way out
        // would never be reaped by a wait alone, and the window would wait with it.
        kill(job.pid, SIGKILL);
        close_job(job);
        reap(job);
        job.state = DONE;
    }
}

bool key_known(const helper_job& job) { return job.received >= sizeof(helper_key); }

int running_jobs() {
    int n = 0;
    for (const helper_job& job : helpers.jobs) n += job.state == RUNNING;
    return n;
}

helper_job* free_slot() {
    for (helper_job& job : helpers.jobs)
        if (job.state == FREE) return &job;
    return nullptr;
}

// Forks queued replies while there is room, but only from the position they were planned
// from: anything else would search positions the game cannot reach.
void start_queued() {
    if (!helpers.replies_planned || helpers.planned_game == nullptr) return;
    int room = helper_limit() - running_jobs();
    if (room <= 0 || helpers_queued() == 0) return;
    bool same = same_key(key_of(*helpers.planned_game), helpers.planned);
    for (helper_job& job : helpers.jobs) {
        if (job.state != QUEUED) continue;
        if (!same) {
            job.state = FREE;
        } else if (room > 0) {
            if (start_job(*helpers.planned_game, job, helpers.patience_ms))
                room--;
            else
                job.state = FREE;
        }
    }
}

// Every helper but `keep` killed first, then reaped: they die side by side.
void end_all_but(const helper_job* keep) {
    for (helper_job& job : helpers.jobs)
        if (&job != keep && job.pid > 0) kill(job.pid, SIGKILL);
    for (helper_job& job : helpers.jobs)
        if (&job != keep && job.state != FREE) free_job(job);
    helpers.replies_planned = false;
    helpers.planned_game = nullptr;
}

bool start_fresh(const rev_board& g, double patience_ms) {
    helper_job* job = free_slot();
    if (job == nullptr) return false;
    job->first_move = 0;
    if (start_job(g, *job, patience_ms)) return true;
    job->state = FREE;
    return false;
}

int processors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

void apply(rev_board& g, const helper_result& r) {
    for (int32_t i = 0; i < r.count; i++) {
        r.after[i].restore(g);
        play_choice(g, r.choice[i]);
    }
}

}  // namespace

int helpers_from(const char* value, int processors) {
    if (value == nullptr) return std::min(MOST_HELPERS, std::max(1, processors - 1));
    const char* p = value;
    while (*p == ' ' || *p == '\t') p++;
    const char* digits = p;
    long n = 0;
    for (; *p >= '0' && *p <= '9'; p++) n = std::min<long>(n * 10 + (*p - '0'), MOST_HELPERS);
    if (p == digits) return 0;
    while (*p == ' ' || *p == '\t') p++;
    return *p == '\0' ? static_cast<int>(n) : 0;
}

int helper_limit() {
    if (helpers.limit < 0)
        helpers.limit = helpers_from(std::getenv("KALTORA_HELPERS"), processors());
    return helpers.limit;
}

void set_helper_limit(int n) {
    helpers.limit = n < 0 ? -1 : std::min(n, MOST_HELPERS);
    if (helper_limit() == 0) cancel_helpers();
}

void set_helper_patience(double ms) { helpers.patience_ms = ms > 0 ? ms : DEFAULT_PATIENCE_MS; }

void cancel_helpers() { end_all_but(nullptr); }

void reset_helpers() {
    cancel_helpers();
    helpers.limit = -1;
    helpers.patience_ms = DEFAULT_PATIENCE_MS;
    helpers.deaths = 0;
    helpers.counts = helper_counts{};
    helpers.watch = nullptr;
}

void prepare_replies(const rev_board& g) {
    helper_key base = key_of(g);
    if (helpers.replies_planned && helpers.planned_game == &g && same_key(base, helpers.planned))
        return;
    cancel_helpers();
    if (helper_limit() == 0) return;
    int32_t moves[64];
    int32_t n = list_moves(g, moves);
    for (int32_t i = 0; i < n && i < MOST_HELPERS; i++) {
        helper_job& job = helpers.jobs[i];
        job.state = QUEUED;
        job.first_move = moves[i];
    }
    helpers.planned = base;
    helpers.planned_game = &g;
    helpers.replies_planned = true;
    start_queued();
}

bool start_turn(const rev_board& g) {
    if (helper_limit() == 0) {
        cancel_helpers();
        return false;
    }
    helper_key now = key_of(g);
    for (helper_job& job : helpers.jobs)
        if (job.state == RUNNING) read_job(job);
    // One that has told its position and it is this one; failing that, one that has not told
    // it yet but may have it (a reply prepared for the move just made, or a turn started for
    // the position as it was then). take_turn checks the position of what it takes.
    int32_t last = g.discs > 4 ? square_order[g.discs - 1] : 0;
    helper_job* keep = nullptr;
    for (helper_job& job : helpers.jobs) {
        bool working = job.state == RUNNING || job.state == DONE;
        if (keep == nullptr && working && key_known(job) && same_key(job.message.key, now))
            keep = &job;
    }
    for (helper_job& job : helpers.jobs) {
        bool plausible = job.first_move == 0 || (helpers.replies_planned && job.first_move == last);
        if (keep == nullptr && job.state == RUNNING && !key_known(job) && plausible) keep = &job;
    }
    end_all_but(keep);
    helpers.deaths = 0;
    return keep != nullptr || start_fresh(g, helpers.patience_ms);
}

bool take_turn(rev_board& g) {
    helper_key now = key_of(g);
    for (helper_job& job : helpers.jobs)
        if (job.state == RUNNING) read_job(job);
    for (helper_job& job : helpers.jobs) {
        if (job.state != DONE) continue;
        if (same_key(job.message.key, now)) {
            helper_result r = job.message.result;
            cancel_helpers();
            helpers.deaths = 0;
            helpers.counts.served++;
            apply(g, r);
            return true;
        }
        free_job(job);  // another position's turn
    }
    // The newest helper at work has had its time: a fresh one joins it, with twice as long,
    // and the oldest of three goes.
    helper_job* newest = nullptr;
    helper_job* oldest = nullptr;
    int working = 0;
    for (helper_job& job : helpers.jobs) {
        if (job.state != RUNNING) continue;
        working++;
        if (newest == nullptr || job.started > newest->started) newest = &job;
        if (oldest == nullptr || job.started < oldest->started) oldest = &job;
    }
    if (newest != nullptr) {
        double age =
            std::chrono::duration<double, std::milli>(clock_type::now() - newest->started).count();
        if (age < newest->patience_ms) return false;
        double patience = 2 * newest->patience_ms;
        if (working >= 2) free_job(*oldest);
        helpers.counts.joined++;
        if (start_fresh(g, patience)) return false;
    } else if (helpers.deaths < 3 && start_fresh(g, helpers.patience_ms)) {
        return false;
    }
    // No helper can do it: the turn is played here, as it would be without helpers.
    cancel_helpers();
    helpers.deaths = 0;
    helpers.counts.in_window++;
    g.computer_turn();
    return true;
}

void watch_helper_pipes(void (*w)(int fd, bool watch)) { helpers.watch = w; }

void helper_readable(int fd) {
    for (helper_job& job : helpers.jobs)
        if (job.state == RUNNING && job.fd == fd) read_job(job);
    start_queued();
}

void pump_helpers(int timeout_ms) {
    pollfd p[MOST_HELPERS];
    int n = 0;
    for (const helper_job& job : helpers.jobs)
        if (job.state == RUNNING) p[n++] = {job.fd, POLLIN, 0};
    if (n > 0 && poll(p, n, timeout_ms) > 0)
        for (int i = 0; i < n; i++)
            if (p[i].revents != 0) helper_readable(p[i].fd);
    start_queued();
}

const helper_counts& helper_stats() { return helpers.counts; }

std::vector<pid_t> helper_pids() {
    std::vector<const helper_job*> alive;
    for (const helper_job& job : helpers.jobs)
        if (job.pid > 0) alive.push_back(&job);
    std::sort(alive.begin(), alive.end(),
              [](const helper_job* a, const helper_job* b) { return a->started < b->started; });
    std::vector<pid_t> pids;
    for (const helper_job* job : alive) pids.push_back(job->pid);
    return pids;
}

int helpers_running() { return running_jobs(); }

int helpers_queued() {
    int n = 0;
    for (const helper_job& job : helpers.jobs) n += job.state == QUEUED;
    return n;
}

int helper_jobs() {
    int n = 0;
    for (const helper_job& job : helpers.jobs) n += job.state != FREE;
    return n;
}
