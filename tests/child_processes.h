// What a test sees of the processes this one has started.
#pragma once
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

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

// The descriptors in /proc/PID/fd of a process, as "fd -> target".
inline std::vector<std::string> descriptors(pid_t pid) {
    std::vector<std::string> out;
    std::string dir = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return {"?"};
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        char target[256] = {};
        ssize_t n = readlink((dir + "/" + e->d_name).c_str(), target, sizeof target - 1);
        out.push_back(std::string(e->d_name) + " -> " + (n > 0 ? target : "?"));
    }
    closedir(d);
    return out;
}
