#include "background.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "board.h"

namespace {

// Each message is written whole in one write, so a reader never sees half of one.
static_assert(sizeof(search_key) <= PIPE_BUF && sizeof(search_outcome) <= PIPE_BUF,
              "a helper's messages must each fit one atomic pipe write");

int32_t level_of(const rev_board& g, int32_t side) {
    return side == DARK ? g.dark_level : side == LIGHT ? g.light_level : 0;
}

bool slow_search(int32_t level, int32_t empties) {
    int32_t mode = plan_for(level, empties).mode;
    return mode == MODE_WLD || mode == MODE_EXACT;
}

void capture_key(const rev_board& g, int32_t level, search_key& k) {
    std::memset(&k, 0, sizeof k);
    std::copy(board, board + 100, k.board);
    std::copy(square_order, square_order + 64, k.square_order);
    std::copy(move_stack, move_stack + MOVE_STACK_SIZE, k.move_stack);
    k.move_top = move_top;
    k.side = g.side;
    k.discs = g.discs;
    k.dark_count = g.dark_count;
    k.light_count = g.light_count;
    k.level = level;
    k.search_nodes = search_nodes;
    k.search_node_limit = search_node_limit;
}

bool same_key(const search_key& a, const search_key& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool write_all(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The helper: no window, no hooks, no stdio and no exit handlers of the program it was forked
// from. It dies with the game, since the game is the only one that can use its result.
// Its exit status: 0 with its result written, HELPER_ORPHAN when the game was gone before the
// helper could tie its life to it, HELPER_UNHEARD when the game no longer reads the pipe.
[[noreturn]] void helper_main(const rev_board& game, const helper_job& job, int fd,
                              pid_t game_pid) {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != game_pid) _exit(HELPER_ORPHAN);
    signal(SIGPIPE, SIG_IGN);
    rev_board g = game;
    g.on_message = nullptr;
    g.on_animate = nullptr;
    g.on_status = nullptr;
    on_choice = nullptr;
    on_helper_fd = nullptr;
    if (job.move != 0) g.make_move(job.move);
    helper_message m;
    capture_key(g, job.level, m.key);
    if (!write_all(fd, &m.key, sizeof m.key)) _exit(HELPER_UNHEARD);
    search_outcome& o = m.outcome;
    std::memset(&o, 0, sizeof o);
    // A move the computer must answer with a pass asks for no search at the hand-over.
    if (job.move == 0 || g.count_moves() > 0) {
        o.choice = choose_move(g, job.level);
        std::copy(square_order, square_order + 64, o.square_order);
        std::copy(move_stack, move_stack + MOVE_STACK_SIZE, o.move_stack);
        o.move_top = move_top;
        o.search_mode = search_mode;
        o.move_stack_high = move_stack_high;
        o.searched = 1;
    }
    _exit(write_all(fd, &o, sizeof o) ? 0 : HELPER_UNHEARD);
}

void kill_all_at_exit() {
    on_helper_fd = nullptr;  // the event loop may be gone
    cancel_background();
}

void watch(int fd, bool on) {
    if (on_helper_fd) on_helper_fd(fd, on);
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
    job.state = HELPER_FREE;
    job.received = 0;
}

bool start_job(const rev_board& game, helper_job& job) {
    static bool exit_handler = false;
    if (!exit_handler) exit_handler = std::atexit(kill_all_at_exit) == 0;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_t game_pid = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        helper_main(game, job, fds[1], game_pid);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return false;
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    job.pid = pid;
    job.fd = fds[0];
    job.received = 0;
    job.state = HELPER_RUNNING;
    background_stats.started++;
    watch(job.fd, true);
    return true;
}

// Reads what the helper has written; with `block`, until its message is complete or it is
// gone. A complete message finishes the job; a helper that died before that frees it.
void read_job(helper_job& job, bool block, size_t wanted = sizeof(helper_message)) {
    char* buffer = reinterpret_cast<char*>(&job.message);
    while (job.state == HELPER_RUNNING && job.received < wanted) {
        ssize_t n = read(job.fd, buffer + job.received, sizeof job.message - job.received);
        if (n > 0) {
            job.received += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (!block) return;
            pollfd p{job.fd, POLLIN, 0};
            poll(&p, 1, -1);
            continue;
        }
        free_job(job);  // the helper died without its result
        return;
    }
    if (job.state == HELPER_RUNNING && job.received == sizeof job.message) {
        close_job(job);
        reap(job);
        job.state = HELPER_DONE;
    }
}

bool key_read(helper_job& job) {
    read_job(job, true, sizeof(search_key));
    return job.state != HELPER_FREE && job.received >= sizeof(search_key);
}

int running_jobs() {
    int n = 0;
    for (const helper_job& job : helper_jobs) n += job.state == HELPER_RUNNING;
    return n;
}

// Forks queued replies while there is room, but only from the position they were planned
// from: anything else would search positions the game cannot reach.
void start_queued() {
    if (!replies_planned || helper_game == nullptr) return;
    int room = background_limit() - running_jobs();
    if (room <= 0 || background_queued() == 0) return;
    search_key now;
    capture_key(*helper_game, helper_base.level, now);
    bool same = same_key(now, helper_base);
    for (helper_job& job : helper_jobs) {
        if (job.state != HELPER_QUEUED) continue;
        if (!same) {
            job.state = HELPER_FREE;
        } else if (room > 0) {
            if (start_job(*helper_game, job))
                room--;
            else
                job.state = HELPER_FREE;
        }
    }
}

int processors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace

int background_limit() {
    if (helper_limit < 0) {
        const char* v = std::getenv("KALTORA_HELPERS");
        if (v != nullptr && *v != '\0') {
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            helper_limit = *end == '\0' && n >= 0 ? static_cast<int>(std::min(n, 64L)) : 0;
        } else {
            helper_limit = std::max(1, processors() - 1);
        }
    }
    return helper_limit;
}

void set_background_limit(int n) {
    helper_limit = n < 0 ? -1 : std::min(n, MAX_HELPER_JOBS);
    if (background_limit() == 0) cancel_background();
}

void cancel_background() {
    // Every kill first, then every wait: the helpers die side by side.
    for (helper_job& job : helper_jobs)
        if (job.pid > 0) kill(job.pid, SIGKILL);
    for (helper_job& job : helper_jobs)
        if (job.state != HELPER_FREE) free_job(job);
    replies_planned = false;
    helper_game = nullptr;
}

void prepare_replies(const rev_board& game, int32_t level) {
    search_key base;
    capture_key(game, level, base);
    if (replies_planned && helper_game == &game && same_key(base, helper_base)) return;
    cancel_background();
    if (background_limit() == 0) return;
    int32_t moves[64];
    int32_t n = list_moves(game, moves);
    for (int32_t i = 0; i < n && i < MAX_HELPER_JOBS; i++) {
        helper_job& job = helper_jobs[i];
        job.state = HELPER_QUEUED;
        job.move = moves[i];
        job.level = level;
    }
    helper_base = base;
    helper_game = &game;
    replies_planned = true;
    start_queued();
}

void search_ahead(const rev_board& game, int32_t level) {
    search_key now;
    capture_key(game, level, now);
    // A reply prepared for the move just played is the one to keep; its helper told its key
    // right after it started.
    helper_job* keep = nullptr;
    int32_t last = game.discs > 4 ? square_order[game.discs - 1] : 0;
    for (helper_job& job : helper_jobs) {
        bool candidate = job.state == HELPER_RUNNING || job.state == HELPER_DONE;
        if (keep == nullptr && candidate && (job.move == 0 || job.move == last) &&
            job.level == level && key_read(job) && same_key(job.message.key, now))
            keep = &job;
    }
    for (helper_job& job : helper_jobs)
        if (&job != keep && job.pid > 0) kill(job.pid, SIGKILL);
    for (helper_job& job : helper_jobs)
        if (&job != keep && job.state != HELPER_FREE) free_job(job);
    replies_planned = false;
    helper_game = nullptr;
    if (keep == nullptr && background_limit() > 0) {
        helper_job& job = helper_jobs[0];
        job.move = 0;
        job.level = level;
        if (!start_job(game, job)) job.state = HELPER_FREE;
    }
}

void plan_background(const rev_board& g) {
    if (background_limit() == 0 || g.running == 0) return cancel_background();
    int32_t to_move = level_of(g, g.side), other = level_of(g, opponent(g.side));
    int32_t empties = 64 - g.discs;
    // At rest on the person's turn: the computer's own animation has ended.
    if (to_move == 0 && other != 0 && g.anim_step == 0 && slow_search(other, empties - 1))
        return prepare_replies(g, other);
    // The person's move is being shown; the computer answers it at the hand-over.
    if (to_move != 0 && other == 0 && g.anim_step != 0 && slow_search(to_move, empties) &&
        g.count_moves() > 0)
        return search_ahead(g, to_move);
    cancel_background();
}

bool take_background_choice(rev_board& game, int32_t level, move_choice& c) {
    if (background_jobs() == 0) return false;
    search_key now;
    capture_key(game, level, now);
    helper_job* found = nullptr;
    for (helper_job& job : helper_jobs) {
        bool candidate = job.state == HELPER_RUNNING || job.state == HELPER_DONE;
        if (found == nullptr && candidate && job.level == level && key_read(job) &&
            same_key(job.message.key, now))
            found = &job;
    }
    if (found != nullptr) read_job(*found, true);
    bool usable =
        found != nullptr && found->state == HELPER_DONE && found->message.outcome.searched;
    if (usable) {
        const search_outcome& o = found->message.outcome;
        std::copy(o.square_order, o.square_order + 64, square_order);
        std::copy(o.move_stack, o.move_stack + MOVE_STACK_SIZE, move_stack);
        move_top = o.move_top;
        search_mode = o.search_mode;
        move_stack_high = std::max(move_stack_high, o.move_stack_high);
        search_nodes += o.choice.nodes;
        c = o.choice;
        background_stats.served++;
    } else {
        background_stats.fell_back++;
    }
    cancel_background();
    return usable;
}

void background_ready(int fd) {
    for (helper_job& job : helper_jobs)
        if (job.state == HELPER_RUNNING && job.fd == fd) read_job(job, false);
    start_queued();
}

void pump_background(int timeout_ms) {
    pollfd p[MAX_HELPER_JOBS];
    int n = 0;
    for (const helper_job& job : helper_jobs)
        if (job.state == HELPER_RUNNING) p[n++] = {job.fd, POLLIN, 0};
    if (n > 0 && poll(p, n, timeout_ms) > 0)
        for (int i = 0; i < n; i++)
            if (p[i].revents != 0) background_ready(p[i].fd);
    start_queued();
}

std::vector<pid_t> background_pids() {
    std::vector<pid_t> pids;
    for (const helper_job& job : helper_jobs)
        if (job.pid > 0) pids.push_back(job.pid);
    return pids;
}

int background_running() { return running_jobs(); }

int background_queued() {
    int n = 0;
    for (const helper_job& job : helper_jobs) n += job.state == HELPER_QUEUED;
    return n;
}

int background_jobs() {
    int n = 0;
    for (const helper_job& job : helper_jobs) n += job.state != HELPER_FREE;
    return n;
}
