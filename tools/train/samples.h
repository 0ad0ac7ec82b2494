// Training samples: positions of self-play games with the value they are fitted to.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct sample {
    uint64_t own = 0, other = 0;  // the side to move's discs and the opponent's
    uint32_t game = 0;            // which game it comes from, for the held-out split
    int8_t label = 0;             // its value in discs for the side to move
    uint8_t exact = 0;            // 1 when the label is the position's exact value
};

// A file of samples: the magic "KLTRSAMP", a u64 count, then 22 bytes a sample (own, other,
// game, label, exact; little-endian). False with a one-line reason in `error`.
bool write_samples(const std::string& path, const std::vector<sample>& s, std::string& error);
bool read_samples(const std::string& path, std::vector<sample>& s, std::string& error);
// The same records without the header, appended to an open file: the generator's parts.
void append_records(std::string& out, const std::vector<sample>& s);
bool parse_records(const std::string& bytes, std::vector<sample>& s);

// A small generator of our own, so a seed gives the same numbers with every C library.
struct rng {
    uint64_t state;
    explicit rng(uint64_t seed) : state(seed) {}
    uint64_t next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
};
