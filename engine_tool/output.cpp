// The engine tool's checks of its output: a stdout that cannot be written, and writes that
// failed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tool_commands.h"

int lost_output() {
    static bool reported = false;
    errno = 0;
    bool lost = std::fflush(stdout) != 0 || std::ferror(stdout) || std::ferror(stderr);
    if (!lost) return 0;
    if (!reported)
        std::fprintf(stderr, "kaltora-engine: cannot write output: %s\n",
                     errno != 0 ? std::strerror(errno) : "write error");
    reported = true;
    return 1;
}

int unwritable_output() {
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags != -1 && (flags & O_ACCMODE) != O_RDONLY) return 0;
    // What a write would report: a closed descriptor and a read-only one alike.
    std::fprintf(stderr, "kaltora-engine: cannot write output: %s\n", std::strerror(EBADF));
    return 1;
}
