// Preloaded into the game by e2e_stopped_helper.sh: every process forked from the one this
// library was loaded into stops itself at its _exit with status 0, the moment between a
// helper's last write and its end. Each stop is logged, one pid a line, to KALTORA_STOP_LOG.
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
const pid_t loaded_into = getpid();
}

extern "C" void _exit(int status) {
    if (status == 0 && getpid() != loaded_into) {
        if (const char* log = std::getenv("KALTORA_STOP_LOG")) {
            int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) {
                dprintf(fd, "%d\n", static_cast<int>(getpid()));
                close(fd);
            }
        }
        raise(SIGSTOP);
    }
    syscall(SYS_exit_group, status);
    for (;;) {
    }
}
