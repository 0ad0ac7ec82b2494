// What a test sees of the processes this one has started.
#pragma once
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <string>

// The process no longer exists: killed or finished, and reaped.
inline bool gone(pid_t pid) {
    int status;
    return kill(pid, 0) == -1 && errno == ESRCH && waitpid(pid, &status, WNOHANG) == -1 &&
           errno == ECHILD;
}

// The processes this one has started and not reaped, from every thread's list in /proc.
inline std::string children_in_proc() {
    std::string all;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return "?";
    while (dirent* t = readdir(tasks)) {
        if (t->d_name[0] == '.') continue;
        std::ifstream f(std::string("/proc/self/task/") + t->d_name + "/children");
        std::string line;
        std::getline(f, line);
        all += line;
    }
    closedir(tasks);
    return all;
}
