/*
 * Runs a child process that hands its result to the parent as bytes in a pipe, and can sweep away
 * whole process trees. The child sends with write_all; the parent collects with read_to_end and
 * then calls wait_child. That order matters: a child with more output than the pipe holds blocks
 * until someone reads, so waiting first could hang both. end_descendants stands apart and finds
 * its targets in /proc, not from a list of forks.
 */
#include "child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

pid_t fork_with_pipe(int& fd, bool dies_with_parent, int orphan_status) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    std::fflush(stdout);
    std::fflush(stderr);
    // Taken before the fork, so that the child can compare it with getppid(): an orphan has been
    // given another parent, and the two differ.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        // close may overwrite errno, and the caller needs the one from fork.
        int error = errno;
        close(fds[0]);
        close(fds[1]);
        errno = error;
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        // Tied first, then checked: a parent that ends between the two is still seen.
        if (dies_with_parent && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent))
            _exit(orphan_status);
        fd = fds[1];
        return 0;
    }
    // While the parent held its own copy of the writing end, read_to_end would never see the end
    // of input.
    close(fds[1]);
    fd = fds[0];
    return pid;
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

bool write_all(int fd, const std::string& text) { return write_all(fd, text.data(), text.size()); }

std::string read_to_end(int fd) {
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return out;
}

namespace {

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
    // The list grows as it is walked, each process adding its children behind it, hence an index:
    // push_back may invalidate iterators.
    for (size_t k = 0; k < below.size(); k++)
        for (pid_t child : children[below[k]]) below.push_back(child);
    // Our own pid was only the seed; left in, it would make end_descendants kill its caller.
    below.erase(below.begin());
    return below;
}

}  // namespace

void end_descendants() {
    // At most 200 rounds with 5 ms between them, so about a second of sleeping.
    for (int round = 0; round < 200; round++) {
        std::vector<pid_t> below = descendants();
        for (pid_t p : below) kill(p, SIGKILL);
        // This reaps any child, so a later wait_child on one of them finds no status.
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (below.empty()) return;
        usleep(5000);
    }
}

int wait_child(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}
