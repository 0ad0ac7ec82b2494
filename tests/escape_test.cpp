// How an argument is shown in an error line: the invisible characters escaped.
#include "escape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "test_support.h"

namespace {

using Escape = fresh_engine;

// Encodes one code point as UTF-8, the lead byte first and then six bits per following byte.
// Nothing rejects surrogates or values past U+10FFFF, so the table must not contain them.
std::string utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        // The shift binds tighter than the OR, and the range test keeps the shifted value within
        // the lead byte's five free bits. U+00E9 gives C3 A9.
        s += char(0xC0 | c >> 6);
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | c >> 12);
        // Shifts first and masks second, which leaves the middle six bits. U+2028 becomes E2 80
        // A8.
        s += char(0x80 | (c >> 6 & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        // Four bytes for code points beyond the BMP: U+1F600 becomes F0 9F 98 80.
        s += char(0xF0 | c >> 18);
        s += char(0x80 | (c >> 12 & 0x3F));
        s += char(0x80 | (c >> 6 & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// Every invisible, blank or formatting character but the space is escaped, beyond the BMP
// with eight digits (a blank would pass for a space); the visible characters on either side
// of each run stay as they are.
TEST_F(Escape, InvisibleCharactersAreEscaped) {
    // The expected texts show the escape's form as well as its presence: a tab has its own short
    // form, other ASCII controls take two hex digits, and from U+0085 up there are four, or eight
    // past U+FFFF. The doubled backslash in the source is a single one in the string.
    struct Case {
        uint32_t code;
        const char* shown;  // nullptr: the character itself
    } cases[] = {
        {0x0009, "\\t"},          {0x001B, "\\x1B"},        {0x0020, nullptr},
        {0x007E, nullptr},        {0x007F, "\\x7F"},        {0x0085, "\\u0085"},
        {0x009F, "\\u009F"},      {0x00A0, "\\u00A0"},      {0x00A1, nullptr},
        {0x00AC, nullptr},        {0x00AD, "\\u00AD"},      {0x00AE, nullptr},
        {0x00E9, nullptr},        {0x034E, nullptr},        {0x034F, "\\u034F"},
        {0x0350, nullptr},        {0x0600, "\\u0600"},      {0x0605, "\\u0605"},
        {0x0606, nullptr},        {0x061B, nullptr},        {0x061C, "\\u061C"},
        {0x06DD, "\\u06DD"},      {0x070F, "\\u070F"},      {0x08E2, "\\u08E2"},
        {0x115F, "\\u115F"},      {0x1160, "\\u1160"},      {0x1161, nullptr},
        {0x167F, nullptr},        {0x1680, "\\u1680"},      {0x1681, nullptr},
        {0x17B4, "\\u17B4"},      {0x17B6, nullptr},        {0x180A, nullptr},
        {0x180B, "\\u180B"},      {0x180E, "\\u180E"},      {0x1810, nullptr},
        {0x1FFF, nullptr},        {0x2000, "\\u2000"},      {0x2007, "\\u2007"},
        {0x200A, "\\u200A"},      {0x200B, "\\u200B"},      {0x200C, "\\u200C"},
        {0x200D, "\\u200D"},      {0x200E, "\\u200E"},      {0x200F, "\\u200F"},
        {0x2010, nullptr},        {0x2027, nullptr},        {0x2028, "\\u2028"},
        {0x2029, "\\u2029"},      {0x202A, "\\u202A"},      {0x202E, "\\u202E"},
        {0x202F, "\\u202F"},      {0x2030, nullptr},        {0x205E, nullptr},
        {0x205F, "\\u205F"},      {0x2060, "\\u2060"},      {0x2061, "\\u2061"},
        {0x2062, "\\u2062"},      {0x2063, "\\u2063"},      {0x2064, "\\u2064"},
        {0x2065, "\\u2065"},      {0x2066, "\\u2066"},      {0x2069, "\\u2069"},
        {0x206A, "\\u206A"},      {0x206B, "\\u206B"},      {0x206C, "\\u206C"},
        {0x206D, "\\u206D"},      {0x206E, "\\u206E"},      {0x206F, "\\u206F"},
        {0x2070, nullptr},        {0x2FFF, nullptr},        {0x3000, "\\u3000"},
        {0x3001, nullptr},        {0x3163, nullptr},        {0x3164, "\\u3164"},
        {0x3165, nullptr},        {0xFE00, "\\uFE00"},      {0xFE0F, "\\uFE0F"},
        {0xFE10, nullptr},        {0xFEFF, "\\uFEFF"},      {0xFF9F, nullptr},
        {0xFFA0, "\\uFFA0"},      {0xFFA1, nullptr},        {0xFFF0, "\\uFFF0"},
        {0xFFF9, "\\uFFF9"},      {0xFFFA, "\\uFFFA"},      {0xFFFB, "\\uFFFB"},
        {0xFFFC, nullptr},        {0xFFFD, nullptr},        {0x110BC, nullptr},
        {0x110BD, "\\U000110BD"}, {0x110CD, "\\U000110CD"}, {0x13430, "\\U00013430"},
        {0x13438, "\\U00013438"}, {0x1BCA0, "\\U0001BCA0"}, {0x1BCA3, "\\U0001BCA3"},
        {0x1D172, nullptr},       {0x1D173, "\\U0001D173"}, {0x1D17A, "\\U0001D17A"},
        {0x1D17B, nullptr},       {0x1F600, nullptr},       {0xE0000, "\\U000E0000"},
        {0xE0001, "\\U000E0001"}, {0xE007F, "\\U000E007F"}, {0xE0100, "\\U000E0100"},
        {0xE0FFF, "\\U000E0FFF"}, {0xE1000, nullptr},
    };
    // Each character is passed alone, so a failure points to one code point and not to its
    // neighbours.
    for (const Case& c : cases) {
        std::string text = utf8(c.code);
        // The null test must come before the conversion, since building a std::string from a null
        // pointer is undefined. The quote marks belong to the expected result in both cases.
        std::string expected = "'" + (c.shown ? std::string(c.shown) : text) + "'";
        // The leading :: keeps argument-dependent lookup from also considering std::quoted, which
        // takes a std::string too. The hex setting affects only the failure message, where the
        // code then reads in the usual U+ notation.
        EXPECT_EQ(::quoted(text), expected) << std::hex << "U+" << c.code;
    }
}

}  // namespace
