// The match's referee: GTP's answers read, and the rules' verdict on a move.
#include "gtp_referee.h"

#include <algorithm>
#include <string>
#include <vector>

#include "board.h"
#include "escape.h"
#include "notation.h"

namespace {}  // namespace

void referee_board(rev_board& g) {
    g.dark_level = g.light_level = 0;
    g.new_game();
}

// Works on the buffer in place. False means only that more bytes must be read, while a malformed
// answer gives true with out.framed false, so a caller has to look at both.
bool parse_answer(std::string& pending, int id, gtp_reply& out, std::string& why) {
    // Carriage returns are no part of the protocol's framing.
    pending.erase(std::remove(pending.begin(), pending.end(), '\r'), pending.end());
    size_t start = pending.find_first_not_of('\n');
    if (start == std::string::npos) return false;
    // With pending "\n=3 f5\n\n=4" and id 3, start is 1, the answer is "=3 f5" and "=4" stays for
    // the next call.
    size_t end = pending.find("\n\n", start);
    if (end == std::string::npos) return false;
    std::string answer = pending.substr(start, end - start);
    // Taken off before any check, so that a malformed answer is not read again as the reply to the
    // next command.
    pending.erase(0, end + 2);
    out = gtp_reply();
    char sign = answer[0];
    if (sign != '=' && sign != '?') {
        why = "answer " + quoted(answer) + " starts with neither = nor ?";
        out.framed = false;
        return true;
    }
    auto digits_from = [&](size_t k) {
        while (k < answer.size() && answer[k] >= '0' && answer[k] <= '9') k++;
        return k;
    };
    size_t k = digits_from(1);
    std::string got_id = answer.substr(1, k - 1);
    // Some engines (Edax) write one space between the sign and the id: "= 1 2". Taken only
    // for the id that was sent, so an answer without an id that starts with another number
    // stays what it is.
    if (got_id.empty() && answer.size() > 2 && answer[1] == ' ') {
        // "= 1 2" for id 1 gives spaced 3 and the text "2"; for id 2 the digits differ, got_id
        // stays empty and the answer fails below as one without an id.
        size_t spaced = digits_from(2);
        if (spaced > 2 && answer.substr(2, spaced - 2) == std::to_string(id)) {
            got_id = answer.substr(2, spaced - 2);
            k = spaced;
        }
    }
    if (got_id != std::to_string(id)) {
        why = "answer " + quoted(answer) + " to command " + std::to_string(id) +
              (got_id.empty() ? " has no id" : " has another id");
        out.framed = false;
        return true;
    }
    // k is just past the id, so "=1f5" to command 1 fails here, while an answer that ends at its
    // id is well formed with an empty text.
    if (k < answer.size() && answer[k] != ' ' && answer[k] != '\n' && answer[k] != '\t') {
        why = "answer " + quoted(answer) + " has no space after its id";
        out.framed = false;
        return true;
    }
    out.framed = true;
    out.ok = sign == '=';
    size_t text = answer.find_first_not_of(" \t", k);
    out.text = text == std::string::npos ? "" : answer.substr(text);
    while (!out.text.empty() && (out.text.back() == ' ' || out.text.back() == '\t'))
        out.text.pop_back();
    return true;
}

bool score_agrees(const rev_board& g, const std::string& text) {
    int32_t dark_lead = g.dark_count - g.light_count;
    int32_t empties = 64 - g.dark_count - g.light_count;
    // With 40 dark and 20 light discs the lead is 20 and the 4 empty squares make it 24, so B+20
    // and B+24 both agree; a draw gives the empty squares to nobody.
    int32_t counted = dark_lead > 0 ? dark_lead + empties : dark_lead < 0 ? dark_lead - empties : 0;
    std::string t = upper_ascii(text);
    if (t == "0") return dark_lead == 0;
    long n;
    if (t.size() < 3 || (t[0] != 'B' && t[0] != 'W') || t[1] != '+' ||
        !take_number(t.substr(2), 0, 64, n))
        return false;
    long said = t[0] == 'B' ? n : -n;
    return said == dark_lead || said == counted;
}

// The answer is checked against the position on g but not played there; that is left to the
// caller. The global board must show the same position, as it tells whether the square is taken.
int32_t judge_genmove(rev_board& g, const std::string& text, std::string& why) {
    int32_t moves[64];
    int32_t n = list_moves(g, moves);
    int32_t index = parse_vertex(text);
    if (index == 0) {
        if (n == 0) return 0;
        why = "pass for " + std::string(colour_name(g.side)) + ", which has " + std::to_string(n) +
              (n == 1 ? " legal move" : " legal moves");
        return -1;
    }
    if (index < 0) {
        why = "genmove answered " + quoted(text) + ", no square of the board";
        return -1;
    }
    if (std::find(moves, moves + n, index) == moves + n) {
        why = "illegal move " + vertex_name(index) + " for " + colour_name(g.side) +
              (board[index] != EMPTY ? " (the square is taken)" : "");
        return -1;
    }
    return index;
}
