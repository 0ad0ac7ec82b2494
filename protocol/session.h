// What the engine tool's one session loop sees of a protocol (GTP, NBoard): a line in, what
// it writes out, and whether the other program has said goodbye.
#pragma once
#include <cstddef>
#include <string>

class protocol_session {
public:
    virtual ~protocol_session() {}

    // The longest line the protocol keeps whole; a longer one is read to its end but cut.
    virtual size_t longest_line() const = 0;
    // What one line of input (its end removed) makes the engine write to stdout and stderr;
    // `too_long` says the line was cut at longest_line().
    virtual void respond(const std::string& line, bool too_long, std::string& out,
                         std::string& err) = 0;

    bool quit = false;  // the protocol's goodbye was taken: the loop ends
};
