// Text from the command line as an error line may show it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One character of an argument: a whole UTF-8 sequence, or a single byte that is not one.
struct text_char {
    std::string bytes;
    uint32_t code;  // the code point, or the byte itself when `valid` is false
    bool valid;
};

// The characters of `s`; each byte that starts no valid UTF-8 sequence is one of its own.
std::vector<text_char> characters(const std::string& s);

// An argument as an error line may show it: in quotes, on one line, with bytes that are not
// printable UTF-8 escaped and anything past 40 characters cut off.
std::string quoted(const std::string& text);
// One character so, in quotes.
std::string quoted(const text_char& c);
