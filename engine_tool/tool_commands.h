// The engine tool's command line: what its commands share (the tool's record, refusals,
// options, the output checks) and the commands the dispatcher calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "notation.h"

class rev_board;
struct search_build;

// Called after each move of `play --check`, before the check, with the game and the move
// counted from 1; only the tests' build of the tool sets it, to spoil what the check reads.
extern void (*checked_move_hook)(rev_board& game, long game_number, long move_number);

rev_board& tool_game();  // the tool's one record: nobody is the computer, no hooks

// Says on stderr, in one line, why the input is refused, and gives the exit status for that,
// 2, for the command to return: `return refuse("...")`.
int refuse(const std::string& why);
// refuse()'s status for the first of `operands` that a command has no use for, else 0.
int no_more(const std::vector<std::string>& operands);

// A command's options: flags, and options that take a number. Each may be given once.
class tool_options {
public:
    tool_options& flag(const std::string& name);
    tool_options& number(const std::string& name, long lo, long hi);
    // Takes the options wherever they stand among `args` and leaves the other arguments, in
    // their order, in `operands`. An option is `--` and a lower-case letter on, so that no
    // position is taken for one; every argument after a `--` is an operand. 0, or refuse()'s
    // status for an unknown option, an option given twice, or a missing or bad number.
    int take(const std::vector<std::string>& args, std::vector<std::string>& operands);
    // The same for a command without operands: one is refused as unexpected.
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

// Takes `options` and a POSITION, in any order, from a command's arguments and sets the
// position up on tool_game(); what follows the position is left in `rest`. 0 or refuse()'s
// status.
int take_position(tool_options& options, const std::vector<std::string>& args,
                  std::vector<std::string>& rest);

// Flushes stdout; if a write to it or to stderr has failed, says so once on stderr and
// returns the status for lost output, 1; else 0.
int lost_output();
// The same for a stdout that is not open for writing at all, checked before long work.
int unwritable_output();
// "midgame", "exact", "wld", or "random" for the opening's random choice.
const char* mode_name(int32_t mode);

// The tool's whole command line but the program name; the exit status.
int run_tool(std::vector<std::string> args);

// Takes --build NAME out of args: the named build if this processor runs it, nullptr without
// the option; 0, or refuse()'s status for an unknown build, one this processor cannot run, a
// missing name or the option given twice.
int take_build_option(std::vector<std::string>& args, const search_build*& build);

int cmd_perft(std::vector<std::string> args);
int cmd_solve(std::vector<std::string> args);
int cmd_eval(std::vector<std::string> args);
int cmd_gtp(std::vector<std::string> args);
int cmd_nboard(std::vector<std::string> args);
int cmd_play(std::vector<std::string> args);
int cmd_bench(std::vector<std::string> args);
int cmd_match(std::vector<std::string> args);
int cmd_endgame(std::vector<std::string> args);
