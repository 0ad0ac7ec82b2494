#include "standard_fds.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool open_standard_fds() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower ones are open by now, so open returns fd itself.
        int got = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (got == fd) continue;
        if (got >= 0) close(got);
        return false;
    }
    return true;
}
