// The match's games run side by side, each in a process of its own that reports its result
// through a pipe.
#include "scheduler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "child_process.h"
#include "engine_process.h"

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

namespace {

struct running_game {
    pid_t pid;
    int from;
    size_t index;
    std::string text;
};

}  // namespace

std::string play_games(const std::vector<match_game>& games, size_t jobs,
                       const std::function<std::vector<std::string>(size_t)>& kaltora,
                       const std::vector<std::string>& other, const std::string& dir,
                       double timeout_s, std::vector<game_result>& results,
                       const std::function<void(size_t)>& finished) {
    results.assign(games.size(), game_result());
    std::vector<running_game> running;
    size_t next = 0, done = 0;
    // Stopped by a signal, the match ends its games and all they started before it goes; and
    // as a subreaper it gets back what a game process that died left running.
    int stops[2];
    if (pipe2(stops, O_CLOEXEC | O_NONBLOCK) != 0)
        return std::string("cannot make a pipe: ") + std::strerror(errno);
    catch_stops(stops[1]);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    auto stop_everything = [&]() {
        for (running_game& r : running) kill(r.pid, SIGTERM);  // each ends its own engines
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!running.empty() && std::chrono::steady_clock::now() < deadline) {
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
    auto cannot_start = [&](const std::string& why) {
        if (!running.empty()) return false;
        std::fprintf(stderr, "kaltora-engine: match: games %zu to %zu not played: %s\n", next + 1,
                     games.size(), why.c_str());
        for (size_t k = next; k < games.size(); k++) results[k].error = "not played: " + why;
        done += games.size() - next;
        next = games.size();
        return true;
    };
    // A game process that cannot be started now (a process limit reached) is tried again when
    // a running game has ended.
    bool held_back = false;
    while (done < games.size()) {
        if (stop_asked) end_by_stop();
        while (running.size() < jobs && next < games.size() && !held_back) {
            int fd;
            pid_t pid = fork_with_pipe(fd, true);
            if (pid < 0) {
                std::string why =
                    errno == EMFILE || errno == ENFILE ? "cannot make a pipe: " : "cannot fork: ";
                held_back = !cannot_start(why + std::strerror(errno));
                continue;
            }
            if (pid == 0) {
                // A match stopped early, even by SIGKILL, stops its games, and each ends what
                // its engines started: as a subreaper it gets back whatever they left.
                catch_stops(-1);
                close(stops[0]);
                close(stops[1]);
                prctl(PR_SET_CHILD_SUBREAPER, 1);
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                signal(SIGPIPE, SIG_IGN);  // an engine that has gone is reported, not fatal
                std::string folder = dir.empty() ? "" : dir + "/" + std::to_string(next + 1);
                game_result r =
                    play_match_game(games[next], kaltora(next), other, folder, timeout_s);
                end_descendants();
                write_all(fd, encode(r));
                _exit(0);
            }
            running.push_back({pid, fd, next++, ""});
        }
        std::vector<pollfd> polls;
        for (running_game& r : running) polls.push_back({r.from, POLLIN, 0});
        if (polls.empty()) continue;
        polls.push_back({stops[0], POLLIN, 0});
        int ready = poll(polls.data(), polls.size(), -1);
        if (stop_asked) end_by_stop();
        if (ready < 0 && errno != EINTR) {
            std::string why = std::string("poll: ") + std::strerror(errno);
            stop_everything();
            return why;
        }
        // A signal that a game process got before it set its own handler: not for the match.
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
            wait_child(r.pid);
            results[r.index] = decode(r.text);
            finished(r.index);
            running.erase(running.begin() + static_cast<long>(k));
            done++;
            held_back = false;
        }
    }
    if (stop_asked) end_by_stop();
    end_descendants();  // what a game process that died left behind, come back to the match
    close(stops[0]);
    close(stops[1]);
    return "";
}
