/*
 * Turns samples into fixed-size little-endian records and back, in memory or in a file with a
 * header. Writing builds the whole file in one string before opening the path; reading loads it
 * whole, checks the header, then checks each record as it is decoded. Both directions share the
 * record routines, so their field order and offsets must change together.
 */
#include "samples.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// 8 + 8 for the discs, 4 for the game, 1 each for label and exact.
constexpr size_t RECORD = 22;
const char MAGIC[8] = {'K', 'L', 'T', 'R', 'S', 'A', 'M', 'P'};

// Lowest byte first whatever the machine's order: 0x0102 in 2 bytes becomes 02 01.
void put(std::string& out, uint64_t v, int bytes) {
    for (int k = 0; k < bytes; k++) out.push_back(static_cast<char>(v >> (8 * k)));
}
uint64_t get(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int k = bytes - 1; k >= 0; k--) v = v << 8 | p[k];
    return v;
}

bool slurp(const std::string& path, std::string& bytes, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = "cannot read " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    // fread returns 0 at the end and on an error alike; only ferror tells them apart, and it must
    // be asked before fclose.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) error = "cannot read " + path;
    return ok;
}

}  // namespace

void append_records(std::string& out, const std::vector<sample>& s) {
    for (const sample& x : s) {
        put(out, x.own, 8);
        put(out, x.other, 8);
        put(out, x.game, 4);
        put(out, static_cast<uint8_t>(x.label), 1);
        put(out, x.exact, 1);
    }
}

// Appends to s, and records before a bad one stay there when it returns false.
bool parse_records(const std::string& bytes, std::vector<sample>& s) {
    if (bytes.size() % RECORD != 0) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t at = 0; at < bytes.size(); at += RECORD) {
        sample x;
        x.own = get(p + at, 8);
        x.other = get(p + at + 8, 8);
        x.game = static_cast<uint32_t>(get(p + at + 16, 4));
        x.label = static_cast<int8_t>(p[at + 20]);
        x.exact = p[at + 21];
        // No square can hold both colours, and a label is a disc difference on 64 squares.
        if ((x.own & x.other) != 0 || x.label < -64 || x.label > 64 || x.exact > 1) return false;
        s.push_back(x);
    }
    return true;
}

bool write_samples(const std::string& path, const std::vector<sample>& s, std::string& error) {
    std::string out(MAGIC, 8);
    put(out, s.size(), 8);
    append_records(out, s);
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr && std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Buffered bytes may reach the disk only at the close, so its failure counts as a failed
    // write.
    if (f != nullptr && std::fclose(f) != 0) ok = false;
    if (!ok) error = "cannot write " + path + " (" + std::strerror(errno) + ")";
    return ok;
}

bool read_samples(const std::string& path, std::vector<sample>& s, std::string& error) {
    std::string bytes;
    if (!slurp(path, bytes, error)) return false;
    if (bytes.size() < 16 || std::memcmp(bytes.data(), MAGIC, 8) != 0) {
        error = path + " is no file of samples";
        return false;
    }
    uint64_t count = get(reinterpret_cast<const unsigned char*>(bytes.data()) + 8, 8);
    // Dividing avoids overflow from a huge count but rounds down: 45 bytes of records pass for a
    // count of 2, and parse_records then refuses them as 45 is no multiple of 22.
    if ((bytes.size() - 16) / RECORD != count || !parse_records(bytes.substr(16), s)) {
        error = path + " is damaged: not " + std::to_string(count) + " sound samples";
        return false;
    }
    return true;
}
