// Child processes on a pipe: what the child writes arrives whole, and its status with it.
#include "child_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

TEST(ChildProcess, EverythingTheChildWritesArrivesWithItsStatus) {
    // Far more than a pipe holds, so neither side may stop at its first short read or write.
    std::string text;
    for (int k = 0; text.size() < 1000000; k++) text += std::to_string(k) + ",";
    for (int status : {0, 3}) {
        int fd = -1;
        pid_t pid = fork_with_pipe(fd, true);
        ASSERT_GE(pid, 0);
        if (pid == 0) _exit(write_all(fd, text) ? status : 9);
        EXPECT_EQ(read_to_end(fd), text);
        int wait_status = wait_child(pid);
        ASSERT_TRUE(WIFEXITED(wait_status));
        EXPECT_EQ(WEXITSTATUS(wait_status), status);
    }
}

TEST(ChildProcess, ThePipeEndsWhenTheChildDoes) {
    int fd = -1;
    pid_t pid = fork_with_pipe(fd, false);
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(0);
    EXPECT_EQ(read_to_end(fd), "");
    EXPECT_TRUE(WIFEXITED(wait_child(pid)));
}

TEST(ChildProcess, AWriteToAPipeNobodyReadsFails) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    // Without SIGPIPE's default, which would end the test program.
    struct sigaction ignore = {}, kept;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &kept);
    EXPECT_FALSE(write_all(fds[1], std::string("lost")));
    sigaction(SIGPIPE, &kept, nullptr);
    close(fds[1]);
}

}  // namespace
