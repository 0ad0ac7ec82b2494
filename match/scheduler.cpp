// The match's games run side by side, each in a process of its own that reports its result
// through a pipe.
#include "scheduler.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "child_process.h"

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
                       const std::vector<std::string>& other, double timeout_s,
                       std::vector<game_result>& results,
                       const std::function<void(size_t)>& finished) {
    results.assign(games.size(), game_result());
    std::vector<running_game> running;
    size_t next = 0, done = 0;
    while (done < games.size()) {
        while (running.size() < jobs && next < games.size()) {
            int fd;
            // A match stopped early takes its games, and so their engines, with it.
            pid_t pid = fork_with_pipe(fd, true);
            if (pid < 0)
                return errno == EMFILE || errno == ENFILE ? "cannot make a pipe" : "cannot fork";
            if (pid == 0) {
                signal(SIGPIPE, SIG_IGN);  // an engine that has gone is reported, not fatal
                write_all(fd,
                          encode(play_match_game(games[next], kaltora(next), other, timeout_s)));
                _exit(0);
            }
            running.push_back({pid, fd, next++, ""});
        }
        std::vector<pollfd> polls;
        for (running_game& r : running) polls.push_back({r.from, POLLIN, 0});
        if (poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) return "poll";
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
        }
    }
    return "";
}
