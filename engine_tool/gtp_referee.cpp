// The match command's referee: the openings, GTP's answers and the rules' verdict on a move.
#include "gtp_referee.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board.h"
#include "escape.h"
#include "position.h"

namespace {

// The squares after a symmetry that keeps the start position: x,y to column, row.
int32_t map_square(int32_t index, int sym) {
    int32_t x = column_of(index), y = row_of(index);
    // Each of these maps is its own inverse, so it does not matter whether the board or the index
    // is thought of as turned. They carry the first move f5 (column 5, row 4) to c4, e6 and d3,
    // the other three first moves.
    switch (sym) {
        case 1:  // half turn
            return square_index(7 - x, 7 - y);
        case 2:  // the a1-h8 diagonal
            return square_index(y, x);
        case 3:  // the h1-a8 diagonal
            return square_index(7 - y, 7 - x);
        default:
            return index;
    }
}

// Reads the global board, so it describes whatever position was last made or undone. The side to
// move is not in the key; the positions compared all lie the same number of moves from the start.
std::string board_key(int sym) {
    std::string key(64, '-');
    for (int32_t k = 0; k < 64; k++) {
        int32_t v = board[map_square(reading_square(k), sym)];
        key[k] = v == DARK ? 'X' : v == LIGHT ? 'O' : '-';
    }
    return key;
}

void discard_message(const char*) {}
void discard_event() {}

void openings_below(rev_board& g, std::vector<int32_t>& line, int plies,
                    std::map<std::string, std::vector<int32_t>>& best) {
    if (static_cast<int>(line.size()) == plies) {
        // A transposition or a symmetric twin reaches one of the same four keys.
        std::string key = board_key(0);
        // The smallest of the four keys stands for the whole class, so twins meet in one map entry
        // whichever of them is reached first.
        for (int sym = 1; sym < 4; sym++) key = std::min(key, board_key(sym));
        // Every class holds a line that opens f5, the first move players name.
        auto found = best.find(key);
        // Among the lines of a class that open f5, the one with the smallest text is kept, so the
        // result does not depend on the order in which moves are listed. plies must be at least 1,
        // because line[0] is read.
        if (line[0] == square_index(5, 4) &&
            (found == best.end() || opening_text(line) < opening_text(found->second)))
            best[key] = line;
        return;
    }
    int32_t moves[64];
    // The list is local to each level, since the deeper calls make lists of their own. A position
    // without a legal move ends its branch and adds no entry; passes are not followed.
    int32_t n = list_moves(g, moves);
    for (int32_t k = 0; k < n; k++) {
        line.push_back(moves[k]);
        g.make_move(moves[k]);
        openings_below(g, line, plies, best);
        // Each make_move is paired with an undo_move, and each push with a pop, so the next move
        // starts from the position the list was made for.
        g.undo_move();
        line.pop_back();
    }
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

void referee_board(rev_board& g) {
    g.dark_level = g.light_level = 0;
    // The callbacks are replaced before new_game runs, so whatever it or a later move reports is
    // dropped.
    g.on_message = discard_message;
    g.on_status = g.on_animate = discard_event;
    g.new_game();
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

const char* colour_name(int32_t side) { return side == DARK ? "black" : "white"; }

std::string opening_text(const std::vector<int32_t>& line) {
    std::string s;
    for (int32_t m : line) s += square_name(m);
    return s;
}

std::vector<std::vector<int32_t>> distinct_openings(int plies) {
    rev_board g;
    referee_board(g);
    std::vector<int32_t> line;
    std::map<std::string, std::vector<int32_t>> best;
    openings_below(g, line, plies, best);
    std::vector<std::vector<int32_t>> out;
    for (auto& entry : best) out.push_back(entry.second);
    // The map hands the lines over in the order of their board keys. Sorting by text gives a
    // fixed, readable order, and no two texts are equal, as one line cannot lead to two positions.
    std::sort(out.begin(), out.end(),
              [](const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
                  return opening_text(a) < opening_text(b);
              });
    return out;
}

// Returns false while pending holds no complete answer, and the caller should add more input and
// call again. True means one answer was taken off the front; out.framed then says whether it was
// well formed, and if it was not, why says what was wrong.
bool parse_answer(std::string& pending, int id, gtp_reply& out, std::string& why) {
    // Carriage returns are no part of the protocol's framing.
    pending.erase(std::remove(pending.begin(), pending.end(), '\r'), pending.end());
    size_t start = pending.find_first_not_of('\n');
    if (start == std::string::npos) return false;
    // A blank line ends an answer, so an answer may itself run over several lines. With only one
    // newline received so far, the text stays in pending.
    size_t end = pending.find("\n\n", start);
    if (end == std::string::npos) return false;
    std::string answer = pending.substr(start, end - start);
    // Takes away just this answer and its blank line; a further answer that arrived with it waits
    // for the next call.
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
    // For "=12 d3" the digits end at k = 3, which makes the id "12" and leaves "d3" as the text.
    size_t k = digits_from(1);
    std::string got_id = answer.substr(1, k - 1);
    // Some engines (Edax) write one space between the sign and the id: "= 1 2". Taken only
    // for the id that was sent, so an answer without an id that starts with another number
    // stays what it is.
    if (got_id.empty() && answer.size() > 2 && answer[1] == ' ') {
        size_t spaced = digits_from(2);
        // With id 1, "= 1 2" gives spaced = 3 and the text "2". With id 5 the same answer keeps
        // its empty id and is refused below.
        if (spaced > 2 && answer.substr(2, spaced - 2) == std::to_string(id)) {
            got_id = answer.substr(2, spaced - 2);
            k = spaced;
        }
    }
    // The ids are compared as text, so "01" does not answer command 1.
    if (got_id != std::to_string(id)) {
        why = "answer " + quoted(answer) + " to command " + std::to_string(id) +
              (got_id.empty() ? " has no id" : " has another id");
        out.framed = false;
        return true;
    }
    // Without a separator the id and the text run together: "=1d3" is refused here.
    if (k < answer.size() && answer[k] != ' ' && answer[k] != '\n' && answer[k] != '\t') {
        why = "answer " + quoted(answer) + " has no space after its id";
        out.framed = false;
        return true;
    }
    out.framed = true;
    out.ok = sign == '=';
    // Only spaces and tabs are skipped, so an answer whose text starts on the next line keeps that
    // newline.
    size_t text = answer.find_first_not_of(" \t", k);
    out.text = text == std::string::npos ? "" : answer.substr(text);
    while (!out.text.empty() && (out.text.back() == ' ' || out.text.back() == '\t'))
        out.text.pop_back();
    return true;
}

// Two ways of counting are accepted: the plain difference in discs, or the empty squares added to
// the winner's side. With 40 dark and 20 light discs the lead is 20 and 4 squares are empty, so
// both B+20 and B+24 agree.
bool score_agrees(const rev_board& g, const std::string& text) {
    int32_t dark_lead = g.dark_count - g.light_count;
    int32_t empties = 64 - g.dark_count - g.light_count;
    int32_t counted = dark_lead > 0 ? dark_lead + empties : dark_lead < 0 ? dark_lead - empties : 0;
    std::string t = upper(text);
    if (t == "0") return dark_lead == 0;
    // At most 8 characters means at most six digits, so n cannot overflow below.
    if (t.size() < 3 || t.size() > 8 || (t[0] != 'B' && t[0] != 'W') || t[1] != '+') return false;
    int32_t n = 0;
    for (size_t k = 2; k < t.size(); k++) {
        if (t[k] < '0' || t[k] > '9') return false;
        n = n * 10 + (t[k] - '0');
    }
    int32_t said = t[0] == 'B' ? n : -n;
    return said == dark_lead || said == counted;
}

// Gives the square's index for a legal move, 0 for a legal pass, and -1 with the reason in why for
// anything else. The move is judged but not played.
int32_t judge_genmove(rev_board& g, const std::string& text, std::string& why) {
    int32_t moves[64];
    int32_t n = list_moves(g, moves);
    std::string t = lower(text);
    if (t == "pass") {
        // A pass is legal only when the side to move has no move at all.
        if (n == 0) return 0;
        why = "pass for " + std::string(colour_name(g.side)) + ", which has " + std::to_string(n) +
              (n == 1 ? " legal move" : " legal moves");
        return -1;
    }
    if (t.size() != 2 || t[0] < 'a' || t[0] > 'h' || t[1] < '1' || t[1] > '8') {
        why = "genmove answered " + quoted(text) + ", no square of the board";
        return -1;
    }
    int32_t index = square_index(t[0] - 'a', t[1] - '1');
    // With no legal moves the range is empty, so any square named instead of a pass is refused
    // too.
    if (std::find(moves, moves + n, index) == moves + n) {
        why = "illegal move " + upper(t) + " for " + colour_name(g.side) +
              (board[index] != EMPTY ? " (the square is taken)" : "");
        return -1;
    }
    return index;
}
