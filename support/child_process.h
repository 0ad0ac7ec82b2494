// Child processes that report to their parent through a pipe: the one place that forks.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

// Forks a child that writes to its parent through a pipe whose ends are close-on-exec; stdout
// and stderr are flushed first, so nothing buffered before is written twice. In the child:
// 0, with `fd` the pipe's writing end; with `dies_with_parent` the child is killed when its
// parent ends, and one whose parent is gone already leaves at once with `orphan_status`. In
// the parent: the child's pid, with `fd` the reading end; -1 when there is no pipe or no
// child (errno says why).
pid_t fork_with_pipe(int& fd, bool dies_with_parent, int orphan_status = 1);

// Writes all of it, through interruptions and short writes; false on an error.
bool write_all(int fd, const void* data, size_t size);
bool write_all(int fd, const std::string& text);

// Reads until the end of input (or an error), then closes fd.
std::string read_to_end(int fd);

// Waits for the child to end, through interruptions; its wait status.
int wait_child(pid_t pid);

// Kills every process below this one and reaps what comes back to it. Made a subreaper first
// (prctl PR_SET_CHILD_SUBREAPER), a process gets back what its children leave when they die,
// also a process in a session of its own, so the sweep is repeated until nothing is left;
// bounded, for a process that cannot die at once (in an uninterruptible wait).
void end_descendants();
