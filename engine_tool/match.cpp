// The match command: Kaltora's GTP engine against another GTP engine, every move refereed.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "board.h"
#include "escape.h"
#include "gtp_referee.h"
#include "position.h"
#include "tool_commands.h"

namespace {

struct match_game {
    std::vector<int32_t> opening;
    int32_t kaltora_side;  // DARK or LIGHT
};

struct game_result {
    bool finished = false;  // played to its end; else `error` says why not
    std::string error;
    int kaltora_lead = 0;  // Kaltora's discs less the opponent's
    int passes = 0;
    std::string moves;
    double think_ms[2] = {0, 0};  // Kaltora's and the opponent's genmove answers, summed
    long thinks[2] = {0, 0};
};

using clock_type = std::chrono::steady_clock;

// The signal, SIGTERM, SIGINT or SIGHUP, that asks the process to stop what it does and end
// what it started; 0 while none has come.
volatile sig_atomic_t stop_asked = 0;
int stop_pipe = -1;  // in match itself, written to as well, so that its poll wakes
void note_stop(int sig) {
    stop_asked = sig;
    if (stop_pipe >= 0) {
        char c = 0;
        ssize_t ignored = write(stop_pipe, &c, 1);
        (void)ignored;
    }
}
void catch_stops() {
    struct sigaction a = {};
    a.sa_handler = note_stop;  // no SA_RESTART: a wait in progress ends with EINTR
    sigemptyset(&a.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &a, nullptr);
}

// The processes below this one, from /proc: children, theirs, and so on; zombies left out.
std::vector<pid_t> descendants() {
    std::map<pid_t, std::vector<pid_t>> children;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            char* end;
            long pid = std::strtol(entry->d_name, &end, 10);
            if (*end != 0 || pid <= 0) continue;
            char path[64], text[512];
            std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
            int fd = open(path, O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            ssize_t n = read(fd, text, sizeof text - 1);
            close(fd);
            if (n <= 0) continue;
            text[n] = 0;
            // pid (name) state ppid ...: the name may hold anything, so read after its last ')'.
            const char* after = std::strrchr(text, ')');
            char state;
            long parent;
            if (!after || std::sscanf(after + 1, " %c %ld", &state, &parent) != 2) continue;
            if (state != 'Z')
                children[static_cast<pid_t>(parent)].push_back(static_cast<pid_t>(pid));
        }
        closedir(proc);
    }
    std::vector<pid_t> below = {getpid()};
    for (size_t k = 0; k < below.size(); k++)
        for (pid_t child : children[below[k]]) below.push_back(child);
    below.erase(below.begin());
    return below;
}

// Kills every process below this one. With this process a subreaper, what an engine started
// and left (a child in a session of its own) comes back to it when its parent dies, so the
// sweep is repeated until nothing is left, reaping as it goes. Bounded, for a process that
// cannot die at once (in an uninterruptible wait).
void end_descendants() {
    for (int round = 0; round < 200; round++) {
        std::vector<pid_t> below = descendants();
        for (pid_t p : below) kill(p, SIGKILL);
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (below.empty()) return;
        usleep(5000);
    }
}

// One GTP engine as a child process on two pipes, in a process group of its own so that
// whatever it starts dies with it.
struct engine_process {
    pid_t pid = -1;
    int to = -1, from = -1;
    std::string pending;  // bytes read past the last answer
    int next_id = 1;
    std::string label;    // "Kaltora" or "opponent", for the messages
    double think_ms = 0;  // genmove answers, summed
    long thinks = 0;
};

// Starts argv[0] (looked up on PATH) with argv, in the folder `dir` if one is given; false
// with a reason if it cannot be run.
bool start_engine(engine_process& e, const std::vector<std::string>& argv, const std::string& dir,
                  std::string& why) {
    // Close-on-exec, so that the other engine of the game holds no end of this one's pipes.
    int in[2], out[2], report[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0) {
        why = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        why = std::string("cannot fork: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // Its own group, for a kill that takes what it started too; and it dies with the
        // game's process, which a match stopped early takes down.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(in[0], 0);
        dup2(out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1], report[0]}) close(fd);
        signal(SIGPIPE, SIG_DFL);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        int failure[2] = {0, 0};  // the step that failed (0 exec, 1 chdir) and its errno
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            failure[0] = 1;
        else
            execvp(args[0], args.data());
        failure[1] = errno;
        ssize_t ignored = write(report[1], failure, sizeof failure);
        (void)ignored;
        _exit(127);
    }
    setpgid(pid, pid);  // either side may get there first
    close(in[0]);
    close(out[1]);
    close(report[1]);
    int failure[2] = {0, 0};
    ssize_t got = read(report[0], failure, sizeof failure);
    close(report[0]);
    e.pid = pid;
    e.to = in[1];
    e.from = out[0];
    if (got == static_cast<ssize_t>(sizeof failure)) {
        why = (failure[0] == 1 ? "cannot enter " + quoted(dir) : "cannot run " + quoted(argv[0])) +
              ": " + std::strerror(failure[1]);
        return false;
    }
    return true;
}

void stop_engine(engine_process& e) {
    if (e.pid <= 0) return;
    kill(-e.pid, SIGKILL);
    waitpid(e.pid, nullptr, 0);
    e.pid = -1;
}

// Waits for the engine to end by itself, as it must after quit, at most timeout_s; its wait
// status, or -1 if it had to be killed.
int await_exit(engine_process& e, double timeout_s) {
    if (e.pid <= 0) return 0;
    auto deadline = clock_type::now() + std::chrono::duration_cast<clock_type::duration>(
                                            std::chrono::duration<double>(timeout_s));
    int status = 0;
    while (waitpid(e.pid, &status, WNOHANG) == 0) {
        if (clock_type::now() >= deadline || stop_asked) {
            stop_engine(e);
            return -1;
        }
        usleep(2000);
    }
    kill(-e.pid, SIGKILL);  // whatever it left behind in its group
    e.pid = -1;
    return status;
}

// How an engine's exit reads in a message.
std::string exit_text(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

// Sends one command and waits at most timeout_s for its answer; false with the reason, the
// engine's fault, when no well-formed answer comes.
bool ask(engine_process& e, const std::string& command, double timeout_s, gtp_reply& reply,
         std::string& why, double* ms = nullptr) {
    int id = e.next_id++;
    std::string line = std::to_string(id) + " " + command + "\n";
    auto started = clock_type::now();
    auto deadline = started + std::chrono::duration_cast<clock_type::duration>(
                                  std::chrono::duration<double>(timeout_s));
    if (write(e.to, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        why = e.label + ": cannot send " + quoted(command) + ": " + std::strerror(errno);
        return false;
    }
    std::string bad;
    while (!parse_answer(e.pending, id, reply, bad)) {
        if (stop_asked) {
            why = e.label + ": stopped, waiting for an answer to " + quoted(command);
            return false;
        }
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now());
        if (left.count() <= 0) {
            why = e.label + ": no answer to " + quoted(command) + " within " +
                  std::to_string(static_cast<long>(timeout_s)) + " s";
            return false;
        }
        pollfd p = {e.from, POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            why = e.label + ": poll: " + std::strerror(errno);
            return false;
        }
        if (ready <= 0) continue;
        char buffer[4096];
        ssize_t got = read(e.from, buffer, sizeof buffer);
        if (got > 0) {
            e.pending.append(buffer, static_cast<size_t>(got));
            if (e.pending.size() > (1u << 20)) {
                why = e.label + ": a megabyte without an answer's end, after " + quoted(command);
                return false;
            }
            continue;
        }
        // The end of its output; it may still be running, but is not waited for long.
        int status = await_exit(e, timeout_s);
        why = e.label + ": " +
              (status == -1 ? "closed its output, still running," : exit_text(status)) +
              " with no answer to " + quoted(command);
        return false;
    }
    if (ms) *ms = std::chrono::duration<double, std::milli>(clock_type::now() - started).count();
    if (!reply.framed) {
        why = e.label + ": protocol error: " + bad + ", after " + quoted(command);
        return false;
    }
    return true;
}

// `ask` for a command that must succeed.
bool tell(engine_process& e, const std::string& command, double timeout_s, std::string& why) {
    gtp_reply reply;
    if (!ask(e, command, timeout_s, reply, why)) return false;
    if (reply.ok) return true;
    why = e.label + ": refused " + quoted(command) + ": " + quoted(reply.text);
    return false;
}

// One game between two engines given as argument vectors, each answer awaited at most
// timeout_s seconds, the opponent in the folder `folder` (made if missing) when one is given;
// the engines are ended before it returns.
game_result play_match_game(const match_game& game, const std::vector<std::string>& kaltora,
                            const std::vector<std::string>& other, const std::string& folder,
                            double timeout_s) {
    game_result r;
    engine_process engines[2];  // [0] Kaltora, [1] the opponent
    engines[0].label = "Kaltora";
    engines[1].label = "opponent";
    rev_board g;
    referee_board(g);
    auto owner = [&](int32_t side) -> engine_process& {
        return engines[side == game.kaltora_side ? 0 : 1];
    };
    auto fail = [&](const std::string& why) {
        r.error = why;
        for (engine_process& e : engines) stop_engine(e);
        return r;
    };
    std::string why;
    if (!folder.empty() && mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        return fail("opponent: cannot make the folder " + quoted(folder) + ": " +
                    std::strerror(errno));
    const std::vector<std::string>* argvs[2] = {&kaltora, &other};
    const std::string* folders[2] = {nullptr, &folder};
    for (int k = 0; k < 2; k++)
        if (!start_engine(engines[k], *argvs[k], folders[k] ? *folders[k] : "", why))
            return fail(engines[k].label + ": " + why);
    for (engine_process& e : engines)
        for (const char* command : {"protocol_version", "boardsize 8", "clear_board"})
            if (!tell(e, command, timeout_s, why)) return fail(why);
    for (int32_t m : game.opening) {
        std::string command =
            std::string("play ") + colour_name(g.side) + " " + upper(square_name(m));
        for (engine_process& e : engines)
            if (!tell(e, command, timeout_s, why)) return fail(why);
        g.make_move(m);
        r.moves += square_name(m);
    }
    for (;;) {
        if (g.count_moves() == 0) {
            g.side = opponent(g.side);
            if (g.count_moves() == 0) break;
            // Passes are implied, as Quarry implies them: the same colour moves again.
            r.passes++;
        }
        engine_process& mover = owner(g.side);
        engine_process& watcher = owner(opponent(g.side));
        gtp_reply reply;
        double ms = 0;
        std::string command = std::string("genmove ") + colour_name(g.side);
        if (!ask(mover, command, timeout_s, reply, why, &ms)) return fail(why);
        mover.think_ms += ms;
        mover.thinks++;
        if (!reply.ok)
            return fail(mover.label + ": refused " + quoted(command) + ": " + quoted(reply.text));
        int32_t square = judge_genmove(g, reply.text, why);
        if (square < 0) return fail(mover.label + ": " + why + " after " + r.moves);
        std::string colour = colour_name(g.side);
        g.make_move(square);
        r.moves += square_name(square);
        if (!tell(watcher, "play " + colour + " " + upper(square_name(square)), timeout_s, why))
            return fail(why);
    }
    int32_t dark_lead = g.dark_count - g.light_count;
    r.kaltora_lead = game.kaltora_side == DARK ? dark_lead : -dark_lead;
    // Both must agree with the referee on the result, when they give one.
    for (engine_process& e : engines) {
        gtp_reply reply;
        if (!ask(e, "final_score", timeout_s, reply, why)) return fail(why);
        if (reply.ok && !score_agrees(g, reply.text))
            return fail(e.label + ": final_score " + quoted(reply.text) + ", but the board has " +
                        std::to_string(g.dark_count) + "-" + std::to_string(g.light_count));
    }
    // A fault that shows only at the end, a crash or a sanitizer's report, fails the game too.
    for (engine_process& e : engines) {
        if (!tell(e, "quit", timeout_s, why)) return fail(why);
        close(e.to);
        e.to = -1;
        int status = await_exit(e, timeout_s);
        if (status == -1)
            return fail(e.label + ": still running " +
                        std::to_string(static_cast<long>(timeout_s)) + " s after quit");
        if (status != 0) return fail(e.label + ": " + exit_text(status) + " after quit");
    }
    r.finished = true;
    for (int k = 0; k < 2; k++) {
        r.think_ms[k] = engines[k].think_ms;
        r.thinks[k] = engines[k].thinks;
    }
    return r;
}

const char* LEVEL_NAMES[] = {"", "Level one", "Level two", "Level three"};

// A game's result through a pipe, from the process that played it.
std::string encode(const game_result& r) {
    char line[256];
    std::snprintf(line, sizeof line, "%d %d %d %.3f %ld %.3f %ld %s\n", r.finished ? 1 : 0,
                  r.kaltora_lead, r.passes, r.think_ms[0], r.thinks[0], r.think_ms[1], r.thinks[1],
                  r.moves.empty() ? "-" : r.moves.c_str());
    return line + r.error;
}

game_result decode(const std::string& text) {
    game_result r;
    int finished = 0;
    char moves[200] = "";
    if (std::sscanf(text.c_str(), "%d %d %d %lf %ld %lf %ld %199s", &finished, &r.kaltora_lead,
                    &r.passes, &r.think_ms[0], &r.thinks[0], &r.think_ms[1], &r.thinks[1],
                    moves) != 8) {
        r.error = "the process playing the game died";
        return r;
    }
    r.finished = finished != 0;
    r.moves = std::string(moves) == "-" ? "" : moves;
    size_t nl = text.find('\n');
    r.error = nl == std::string::npos ? "" : text.substr(nl + 1);
    if (!r.finished && r.error.empty()) r.error = "the process playing the game died";
    return r;
}

struct running_game {
    pid_t pid;
    int from;
    size_t index;
    std::string text;
};

std::string joined(const std::vector<std::string>& argv) {
    std::string s;
    for (const std::string& a : argv) s += (s.empty() ? "" : " ") + a;
    return s;
}

}  // namespace

int cmd_match(std::vector<std::string> args) {
    constexpr long MOST_SEED = 4294967295L;
    auto dashes = std::find(args.begin(), args.end(), "--");
    if (dashes == args.end() || dashes + 1 == args.end())
        return refuse("match needs -- and the opponent's command line after its options");
    std::vector<std::string> other(dashes + 1, args.end());
    args.erase(dashes, args.end());
    // --dir DIR: the opponent of game k plays in DIR/k, so that what an engine writes where
    // it runs (Edax's book at quit) is its game's alone.
    std::string dir;
    bool dir_given = false;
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
        if (other[0].find('/') != std::string::npos && other[0][0] != '/' &&
            getcwd(here, sizeof here))
            other[0] = std::string(here) + "/" +
                       (other[0].compare(0, 2, "./") == 0 ? other[0].substr(2) : other[0]);
    }
    tool_options options;
    options.number("--level", 1, 3).number("--seed", 1, MOST_SEED);
    options.number("--openings", 1, 60).number("--jobs", 1, 256).number("--timeout", 1, 86400);
    options.flag("--list");
    if (int status = options.take(args)) return status;
    long level = options.value("--level", 1);
    double timeout_s = static_cast<double>(options.value("--timeout", 60));
    size_t jobs = static_cast<size_t>(options.value("--jobs", 1));
    bool list = options.given("--list");
    std::vector<std::vector<int32_t>> openings = distinct_openings(4);
    openings.resize(static_cast<size_t>(options.value("--openings", 60)));
    std::vector<match_game> games;
    for (const std::vector<int32_t>& o : openings)
        for (int32_t side : {DARK, LIGHT}) games.push_back({o, side});
    long seed = options.value("--seed", 0);
    if (seed > MOST_SEED - static_cast<long>(games.size() - 1))
        return refuse("--seed S needs S + games - 1 <= " + std::to_string(MOST_SEED));

    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return refuse(std::string("cannot find this program: ") + std::strerror(errno));
    self[n] = 0;
    if (int status = unwritable_output()) return status;

    std::vector<game_result> results(games.size());
    std::vector<running_game> running;
    size_t next = 0, done = 0;
    std::fflush(stdout);
    std::fflush(stderr);
    // Stopped by a signal, match ends its games and all they started before it goes; and as a
    // subreaper it gets back what a game process that died left running.
    int stops[2];
    if (pipe2(stops, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "kaltora-engine: match: cannot make a pipe: %s\n",
                     std::strerror(errno));
        return 1;
    }
    stop_pipe = stops[1];
    catch_stops();
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    auto stop_everything = [&]() {
        for (running_game& r : running) kill(r.pid, SIGTERM);  // each ends its own engines
        auto deadline = clock_type::now() + std::chrono::seconds(5);
        while (!running.empty() && clock_type::now() < deadline) {
            pid_t gone = waitpid(-1, nullptr, WNOHANG);
            for (size_t k = 0; k < running.size(); k++)
                if (running[k].pid == gone) running.erase(running.begin() + static_cast<long>(k));
            if (gone <= 0) usleep(5000);
        }
        end_descendants();
    };
    // Gone as the signal would have ended it, with everything it started.
    auto end_by_stop = [&]() {
        int sig = stop_asked;
        stop_everything();
        std::fflush(stdout);
        signal(sig, SIG_DFL);
        raise(sig);
        _exit(128 + sig);
    };
    // False while games run, to wait for one to end; true when the games left have been
    // counted as not played, with one line that gives the reason.
    auto cannot_start = [&](size_t first, const std::string& why) {
        if (!running.empty()) return false;
        std::fprintf(stderr, "kaltora-engine: match: games %zu to %zu not played: %s\n", first + 1,
                     games.size(), why.c_str());
        for (size_t k = first; k < games.size(); k++) results[k].error = "not played: " + why;
        done += games.size() - first;
        next = games.size();
        return true;
    };
    // A game process that cannot be started now (a process limit reached) is tried again
    // when a running game has ended; with none running, the games left are not played.
    bool held_back = false;
    while (done < games.size()) {
        if (stop_asked) end_by_stop();
        while (running.size() < jobs && next < games.size() && !held_back) {
            int fds[2];
            if (pipe2(fds, O_CLOEXEC) != 0) {
                if (!cannot_start(next, std::string("cannot make a pipe: ") + std::strerror(errno)))
                    held_back = true;
                continue;
            }
            pid_t parent = getpid();
            pid_t pid = fork();
            if (pid < 0) {
                int error = errno;
                close(fds[0]);
                close(fds[1]);
                if (!cannot_start(next, std::string("cannot fork: ") + std::strerror(error)))
                    held_back = true;
                continue;
            }
            if (pid == 0) {
                // A match stopped early, even by SIGKILL, stops its games, and each ends what
                // its engines started: as a subreaper it gets back whatever they left.
                close(stops[0]);
                close(stops[1]);
                stop_pipe = -1;
                catch_stops();
                prctl(PR_SET_CHILD_SUBREAPER, 1);
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                if (getppid() != parent) _exit(1);
                signal(SIGPIPE, SIG_IGN);  // an engine that has gone is reported, not fatal
                std::vector<std::string> kaltora = {self, "gtp", "--level", std::to_string(level)};
                if (seed) {
                    kaltora.push_back("--seed");
                    kaltora.push_back(std::to_string(seed + static_cast<long>(next)));
                }
                std::string folder = dir_given ? dir + "/" + std::to_string(next + 1) : "";
                std::string text =
                    encode(play_match_game(games[next], kaltora, other, folder, timeout_s));
                end_descendants();
                ssize_t ignored = write(fds[1], text.data(), text.size());
                (void)ignored;
                _exit(0);
            }
            close(fds[1]);
            running.push_back({pid, fds[0], next++, ""});
        }
        std::vector<pollfd> polls;
        for (running_game& r : running) polls.push_back({r.from, POLLIN, 0});
        if (polls.empty()) continue;
        polls.push_back({stops[0], POLLIN, 0});
        int ready = poll(polls.data(), polls.size(), -1);
        if (stop_asked) end_by_stop();
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "kaltora-engine: match: poll: %s\n", std::strerror(errno));
            stop_everything();
            return 1;
        }
        // A signal that a game process got before it set its own handler: not for match.
        if (polls.back().revents & POLLIN) {
            char bytes[64];
            while (read(stops[0], bytes, sizeof bytes) > 0) {
            }
        }
        polls.pop_back();
        for (size_t k = running.size(); k-- > 0;) {
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            running_game& r = running[k];
            char buffer[4096];
            ssize_t got = read(r.from, buffer, sizeof buffer);
            if (got > 0) {
                r.text.append(buffer, static_cast<size_t>(got));
                continue;
            }
            close(r.from);
            waitpid(r.pid, nullptr, 0);
            results[r.index] = decode(r.text);
            const match_game& game = games[r.index];
            const game_result& res = results[r.index];
            std::string where = "game " + std::to_string(r.index + 1) + " (" +
                                opening_text(game.opening) + ", Kaltora " +
                                (game.kaltora_side == DARK ? "black" : "white") + ")";
            if (!res.finished)
                std::fprintf(stderr, "kaltora-engine: match: %s: %s\n", where.c_str(),
                             res.error.c_str());
            else if (list)
                std::printf("%s: %+d, %d passes, %s\n", where.c_str(), res.kaltora_lead, res.passes,
                            res.moves.c_str());
            running.erase(running.begin() + static_cast<long>(k));
            done++;
            held_back = false;
        }
    }

    if (stop_asked) end_by_stop();
    end_descendants();  // what a game process that died left behind, come back to match
    long wins = 0, draws = 0, losses = 0, errors = 0, lead = 0, with_pass = 0;
    double ms[2] = {0, 0};
    long thinks[2] = {0, 0};
    for (const game_result& r : results) {
        if (!r.finished) {
            errors++;
            continue;
        }
        wins += r.kaltora_lead > 0;
        draws += r.kaltora_lead == 0;
        losses += r.kaltora_lead < 0;
        lead += r.kaltora_lead;
        with_pass += r.passes > 0;
        for (int k = 0; k < 2; k++) ms[k] += r.think_ms[k], thinks[k] += r.thinks[k];
    }
    long played = wins + draws + losses;
    std::printf("Kaltora %s against %s\n", LEVEL_NAMES[level], joined(other).c_str());
    std::printf("%5s %5s %5s %6s %7s %6s %8s %8s %6s %6s\n", "games", "wins", "draws", "losses",
                "score", "discs", "ms/move", "ms/move", "passes", "errors");
    std::printf("%5s %5s %5s %6s %7s %6s %8s %8s %6s %6s\n", "", "", "", "", "", "", "Kaltora",
                "opponent", "", "");
    // A mean of nothing is no figure: with no game ended there is no score to show.
    auto per = [](double total, long count, const char* format) {
        char text[32];
        if (count == 0) return std::string("-");
        std::snprintf(text, sizeof text, format, total / count);
        return std::string(text);
    };
    std::printf("%5ld %5ld %5ld %6ld %7s %6s %8s %8s %6ld %6ld\n", static_cast<long>(games.size()),
                wins, draws, losses, per(100.0 * (wins + draws / 2.0), played, "%.1f%%").c_str(),
                per(lead, played, "%+.1f").c_str(), per(ms[0], thinks[0], "%.1f").c_str(),
                per(ms[1], thinks[1], "%.1f").c_str(), with_pass, errors);
    if (int status = lost_output()) return status;
    return errors ? 1 : 0;
}
