// One GTP engine of a match as a child process: started, asked, and ended.
#pragma once
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "gtp_referee.h"

// The engine on two pipes, in a process group of its own so that whatever it starts dies
// with it.
struct engine_process {
    pid_t pid = -1;
    int to = -1, from = -1;
    std::string pending;  // bytes read past the last answer
    int next_id = 1;
    std::string label;    // "Kaltora" or "opponent", for the messages
    double think_ms = 0;  // genmove answers, summed
    long thinks = 0;
};

// The signal (SIGTERM, SIGINT or SIGHUP) that asks this process to stop what it does and end
// what it started; 0 while none has come. ask and await_exit give up when it comes.
extern volatile sig_atomic_t stop_asked;
// Takes those signals from now on, without SA_RESTART, so that a wait in progress ends; each
// also writes a byte to `wake_fd` unless it is -1, for a poll to wake.
void catch_stops(int wake_fd);

// Starts argv[0] (looked up on PATH) with argv, in the folder `dir` unless it is ""; false with
// a reason if it cannot be run.
bool start_engine(engine_process& e, const std::vector<std::string>& argv, const std::string& dir,
                  std::string& why);
// Kills the engine and its group, and reaps it.
void stop_engine(engine_process& e);
// Waits for the engine to end by itself, as it must after quit, at most timeout_s; its wait
// status, or -1 if it had to be killed.
int await_exit(engine_process& e, double timeout_s);
// How an engine's exit reads in a message.
std::string exit_text(int status);

// Sends one command and waits at most timeout_s for its answer; false with the reason, the
// engine's fault, when no well-formed answer comes. `ms`, when given, gets the time it took.
bool ask(engine_process& e, const std::string& command, double timeout_s, gtp_reply& reply,
         std::string& why, double* ms = nullptr);
// `ask` for a command that must succeed.
bool tell(engine_process& e, const std::string& command, double timeout_s, std::string& why);
