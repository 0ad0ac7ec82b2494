// The match's referee: GTP's answers read, and the rules' verdict on a move.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class rev_board;

struct gtp_reply {
    bool framed = false;  // a well-formed answer to the command asked
    bool ok = false;      // '=' rather than '?'
    std::string text;     // after the sign, the id and the space
};
// Takes the first whole answer (up to an empty line) off `pending`; false while there is
// none yet. An answer that is not `=ID text` or `?ID text` for this id (or `= ID text`, with
// one space before this id) comes back not framed, with the reason in `why`.
bool parse_answer(std::string& pending, int id, gtp_reply& out, std::string& why);

// The board index of a genmove answer for the side to move on `g`, 0 for a pass when that side
// has no move, or -1 with the reason when it is no legal answer.
int32_t judge_genmove(rev_board& g, const std::string& text, std::string& why);

// Whether a final_score answer agrees with the finished game on `g`: B+n, W+n or 0 (in any
// case), n the disc difference or, as Othello's rules count, the difference with the empty
// squares given to the winner.
bool score_agrees(const rev_board& g, const std::string& text);

// A record that only referees: nobody on it is the computer, and it has no hooks; new_game
// has been called.
void referee_board(rev_board& g);
