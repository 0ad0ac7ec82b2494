// The engine tool's command line: refusals, numbers, options and the position argument.
#include <string>
#include <vector>

#include "board.h"
#include "escape.h"
#include "notation.h"
#include "position.h"
#include "tool_commands.h"

// Turns a command's arguments into declared options and leftover operands, and reports refused
// input as one stderr line with status 2. A command declares names with flag() and number(), which
// return the object so that calls chain, then runs take(), and only then asks given(), value() or
// exclusive(), which read the entries take() has filled in. A status of 0 means carry on; any
// other is handed up unchanged as the exit status.
int refuse(const std::string& why) {
    std::fprintf(stderr, "kaltora-engine: %s\n", why.c_str());
    return 2;
}

int no_more(const std::vector<std::string>& operands) {
    return operands.empty() ? 0 : refuse("unexpected argument " + quoted(operands[0]));
}

tool_options& tool_options::flag(const std::string& name) {
    entries.push_back({name, false, 0, 0, 0, false});
    return *this;
}

tool_options& tool_options::number(const std::string& name, long lo, long hi) {
    entries.push_back({name, true, lo, hi, 0, false});
    return *this;
}

int tool_options::index_of(const std::string& name) const {
    for (size_t k = 0; k < entries.size(); k++)
        if (entries[k].name == name) return static_cast<int>(k);
    return -1;
}

namespace {

// Positions start with dashes too, but never with two and a lower-case letter.
bool looks_like_option(const std::string& a) {
    // A bare `--` has size 2 and fails the first test, so a[2] is read only when it exists.
    return a.size() > 2 && a.compare(0, 2, "--") == 0 && a[2] >= 'a' && a[2] <= 'z';
}

}  // namespace

// The given marks are not cleared here, so a second call on the same object refuses an option that
// the first call took.
int tool_options::take(const std::vector<std::string>& args, std::vector<std::string>& operands) {
    operands.clear();
    for (size_t k = 0; k < args.size(); k++) {
        const std::string& a = args[k];
        if (a == "--") {
            operands.insert(operands.end(), args.begin() + k + 1, args.end());
            break;
        }
        if (!looks_like_option(a)) {
            operands.push_back(a);
            continue;
        }
        int found = index_of(a);
        if (found < 0) return refuse("unknown option " + quoted(a));
        entry* e = &entries[found];
        if (e->given) return refuse(a + " given twice");
        e->given = true;
        if (!e->numeric) continue;
        std::string range =
            a + " takes a number from " + std::to_string(e->lo) + " to " + std::to_string(e->hi);
        if (k + 1 >= args.size()) return refuse(range);
        // The next argument is consumed whatever it looks like: in `--games --stats`, the word
        // `--stats` goes to take_number() and is not read as a flag.
        if (!take_number(args[++k], e->lo, e->hi, e->value))
            return refuse("bad option " + quoted(a + " " + args[k]) + ": " + range);
    }
    return 0;
}

int tool_options::take(const std::vector<std::string>& args) {
    std::vector<std::string> operands;
    if (int status = take(args, operands)) return status;
    return no_more(operands);
}

int tool_options::exclusive(const std::string& a, const std::string& b) const {
    return given(a) && given(b) ? refuse(a + " and " + b + " exclude each other") : 0;
}

bool tool_options::given(const std::string& name) const {
    int k = index_of(name);
    return k >= 0 && entries[k].given;
}

long tool_options::value(const std::string& name, long otherwise) const {
    // Since given() is false for an undeclared name, index_of() cannot yield -1 here.
    return given(name) ? entries[index_of(name)].value : otherwise;
}

rev_board& tool_game() {
    static rev_board game = [] {
        rev_board g;
        g.dark_level = g.light_level = 0;
        return g;
    }();
    return game;
}

int take_position(tool_options& options, const std::vector<std::string>& args,
                  std::vector<std::string>& rest) {
    if (int status = options.take(args, rest)) return status;
    std::string error;
    // The position is read from the operands alone, so the options have to be taken out first.
    return take_position(tool_game(), rest, error) ? 0 : refuse(error);
}
