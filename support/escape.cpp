#include "escape.h"

#include <cstdio>

std::vector<text_char> characters(const std::string& s) {
    std::vector<text_char> out;
    for (size_t k = 0; k < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[k]);
        size_t len = b < 0x80                 ? 1
                     : b >= 0xC2 && b <= 0xDF ? 2
                     : b >= 0xE0 && b <= 0xEF ? 3
                     : b >= 0xF0 && b <= 0xF4 ? 4
                                              : 0;
        uint32_t code = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        bool valid = len > 0 && k + len <= s.size();
        for (size_t j = 1; valid && j < len; j++) {
            unsigned char c = static_cast<unsigned char>(s[k + j]);
            valid = (c & 0xC0) == 0x80;
            code = code << 6 | (c & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode's end are not characters.
        if (valid && ((len == 3 && code < 0x800) || (len == 4 && code < 0x10000) ||
                      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF))
            valid = false;
        if (!valid) len = 1, code = b;
        out.push_back({s.substr(k, len), code, valid});
        k += len;
    }
    return out;
}

namespace {

// The code points a terminal shows as nothing, as a plain space, or that move or break the
// text around them: controls, separators but the space itself, format characters and every
// default-ignorable code point, as Unicode 14 lists them (general categories Cc, Zs, Zl, Zp and
// Cf, and the property Default_Ignorable_Code_Point).
struct code_range {
    uint32_t first, last;
};
constexpr code_range UNSHOWN[] = {
    {0x0000, 0x001F},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x034F, 0x034F},
    {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x1680, 0x1680},
    {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x205F, 0x206F},   {0x3000, 0x3000},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x13438}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};

bool printable(const text_char& c) {
    if (!c.valid) return false;
    for (const code_range& r : UNSHOWN)
        if (c.code >= r.first && c.code <= r.last) return false;
    return true;
}

std::string shown(const text_char& c) {
    if (c.bytes == "\\") return "\\\\";
    if (printable(c)) return c.bytes;
    char buf[16];
    if (c.code == '\n') return "\\n";
    if (c.code == '\t') return "\\t";
    if (c.code == '\r') return "\\r";
    if (c.valid && c.code > 0xFFFF)
        std::snprintf(buf, sizeof buf, "\\U%08X", static_cast<unsigned>(c.code));
    else if (c.valid && c.code >= 0x80)
        std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c.code));
    else
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c.code));
    return buf;
}

}  // namespace

std::string quoted(const text_char& c) { return "'" + shown(c) + "'"; }

std::string quoted(const std::string& text) {
    constexpr size_t SHOWN = 40;
    std::vector<text_char> chars = characters(text);
    std::string out = "'";
    for (size_t k = 0; k < chars.size() && k < SHOWN; k++) out += shown(chars[k]);
    return out + (chars.size() > SHOWN ? "\u2026'" : "'");
}
