// Commands of the engine tool that drive whole games.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class rev_board;

rev_board& tool_game();  // the tool's one record, with hooks that show nothing

// Says on stderr, in one line, why the input is refused, and gives the exit status for that,
// 2, for the command to return: `return refuse("...")`.
int refuse(const std::string& why);
// A decimal number of digits only, from lo to hi, else false.
bool take_number(const std::string& s, long lo, long hi, long& out);

// A command's options: flags, and options that take a number. Each may be given once.
class tool_options {
public:
    tool_options& flag(const std::string& name);
    tool_options& number(const std::string& name, long lo, long hi);
    // Takes every argument as one of the options; 0, or refuse()'s status for an argument
    // that is no option, an option given twice, or a missing or bad number.
    int take(const std::vector<std::string>& args);
    // refuse()'s status if both were given, else 0.
    int exclusive(const std::string& a, const std::string& b) const;
    bool given(const std::string& name) const;
    long value(const std::string& name, long otherwise) const;

private:
    struct entry {
        std::string name;
        bool numeric;
        long lo, hi, value;
        bool given;
    };
    std::vector<entry> entries;
    int index_of(const std::string& name) const;  // -1 if not declared
};

// Flushes stdout; if a write to it or to stderr has failed, says so once on stderr and
// returns the status for lost output, 1; else 0.
int lost_output();
// The same for a stdout that is not open for writing at all, checked before long work.
int unwritable_output();
// "midgame", "exact", "wld", or "random" for the opening's random choice.
const char* mode_name(int32_t mode);

int cmd_play(std::vector<std::string> args);
int cmd_bench(std::vector<std::string> args);
int cmd_match(std::vector<std::string> args);
