// The Go Text Protocol, version 2, as Othello programs speak it.
#pragma once
#include <string>

#include "session.h"
#include "session_game.h"

class gtp_session : public protocol_session {
public:
    explicit gtp_session(session_game& played) : game(played) {}

    // Far longer than any command; a longer line is refused without being kept whole.
    size_t longest_line() const override { return 4096; }
    void respond(const std::string& line, bool too_long, std::string& out, std::string&) override {
        out = answer(line, too_long);
    }

    // The answer to one line of input as read (its end removed), with the empty line that ends
    // it; empty for a line the protocol skips (blank, or a comment alone). `too_long` says the
    // line was cut, which is refused.
    std::string answer(const std::string& line, bool too_long = false);

private:
    session_game& game;
    std::string run(const std::string& command, const std::vector<std::string>& args, bool& ok);
    std::string choose(int32_t side, bool keep, bool& ok);
    std::string clock(const std::string& command, const std::vector<std::string>& args, bool& ok);
};
