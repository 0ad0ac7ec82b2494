// One GTP engine of a match as a child process: started, asked, and ended.
#include "engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "child_process.h"
#include "escape.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Runs a GTP engine as a child process and exchanges numbered commands with it over two pipes.
// start_engine() forks and learns through a third pipe whether the program could be run. ask()
// then sends one line and polls until parse_answer() finds a reply in e.pending, and tell() also
// demands that the reply be a success. stop_engine() and await_exit() end the child and set its
// pid to -1, which makes later calls of either do nothing. A signal handler sets stop_asked, which
// the waiting loops test.
int wake = -1;

void note_stop(int sig) {
    stop_asked = sig;
    if (wake >= 0) {
        char c = 0;
        // write() may be called in a signal handler, unlike stdio; the byte makes the other end of
        // the descriptor readable.
        ssize_t ignored = write(wake, &c, 1);
        (void)ignored;
    }
}

}  // namespace

// Holds the number of the last stop signal, 0 for none, in a type that a handler may write while
// the main code reads it.
volatile sig_atomic_t stop_asked = 0;

void catch_stops(int wake_fd) {
    // Set before the handlers are installed, so that the first signal already finds it.
    wake = wake_fd;
    struct sigaction a = {};
    a.sa_handler = note_stop;
    sigemptyset(&a.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &a, nullptr);
}

bool start_engine(engine_process& e, const std::vector<std::string>& argv, const std::string& dir,
                  std::string& why) {
    // Close-on-exec, so that the other engine of the game holds no end of this one's pipes.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        why = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    // It dies with the game's process, which a match stopped early takes down; the pipe
    // carries the reason when it cannot be run, and closes when it runs.
    int report;
    pid_t pid = fork_with_pipe(report, true, 127);
    if (pid < 0) {
        why = std::string("cannot fork: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        setpgid(0, 0);  // its own group, for a kill that takes what it started too
        // Descriptors made by dup2() do not inherit close-on-exec, so the engine keeps these two
        // across exec.
        dup2(in[0], 0);
        dup2(out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        // An ignored signal stays ignored across exec, so the default is restored for the engine.
        signal(SIGPIPE, SIG_DFL);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        int failure[2] = {0, 0};  // the step that failed (0 exec, 1 chdir) and its errno
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            failure[0] = 1;
        else
            execvp(args[0], args.data());
        // Reached only after a failure, since a successful execvp() does not return; errno still
        // belongs to the failed step.
        failure[1] = errno;
        write_all(report, failure, sizeof failure);
        // _exit() leaves alone the stdio buffers copied from the parent, which exit() would write
        // out a second time.
        _exit(127);
    }
    setpgid(pid, pid);  // either side may get there first
    close(in[0]);
    // While the parent held this write end, reading e.from could never meet the end of the
    // engine's output.
    close(out[1]);
    std::string said = read_to_end(report);
    // Filled in before the report is examined, so that after a failed exec stop_engine() can still
    // reap the child.
    e.pid = pid;
    e.to = in[1];
    e.from = out[0];
    int failure[2] = {0, 0};
    if (said.size() == sizeof failure) {
        std::memcpy(failure, said.data(), sizeof failure);
        why = (failure[0] == 1 ? "cannot enter " + quoted(dir) : "cannot run " + quoted(argv[0])) +
              ": " + std::strerror(failure[1]);
        return false;
    }
    return true;
}

void stop_engine(engine_process& e) {
    if (e.pid <= 0) return;
    // A negative pid signals the whole process group.
    kill(-e.pid, SIGKILL);
    waitpid(e.pid, nullptr, 0);
    e.pid = -1;
}

// Gives the raw wait status, for exit_text() to decode, or -1 if the child had to be killed at the
// deadline or on a stop; 0 if there was no child.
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

std::string exit_text(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

bool ask(engine_process& e, const std::string& command, double timeout_s, gtp_reply& reply,
         std::string& why, double* ms) {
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
    // Tested before reading, so a reply already complete in e.pending needs no poll.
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
        // Waits at most a second at a time: with 5000 ms left it polls for 1000, then looks at
        // stop_asked and the deadline again.
        int ready = poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            why = e.label + ": poll: " + std::strerror(errno);
            return false;
        }
        // Zero means the slice ran out, negative here an interrupting signal; both go back to the
        // checks above.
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
    // Covers sending as well as waiting, and is set even if the reply then proves to be badly
    // framed.
    if (ms) *ms = std::chrono::duration<double, std::milli>(clock_type::now() - started).count();
    if (!reply.framed) {
        why = e.label + ": protocol error: " + bad + ", after " + quoted(command);
        return false;
    }
    return true;
}

bool tell(engine_process& e, const std::string& command, double timeout_s, std::string& why) {
    gtp_reply reply;
    if (!ask(e, command, timeout_s, reply, why)) return false;
    // ask() succeeds for any well-framed reply, an engine's error answer included, so success is
    // tested separately.
    if (reply.ok) return true;
    why = e.label + ": refused " + quoted(command) + ": " + quoted(reply.text);
    return false;
}
