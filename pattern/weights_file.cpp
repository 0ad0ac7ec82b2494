// The weights file: its layout, its checks, and where an installed copy lies.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pattern_eval.h"
#include "small_file.h"

// Both come from the build's layout (CMakeLists.txt); these are what it gives.
#ifndef KALTORA_PROGRAM_TO_DATA
#define KALTORA_PROGRAM_TO_DATA "../share/games/kaltora"
#endif
#ifndef KALTORA_WEIGHTS_FILE
#define KALTORA_WEIGHTS_FILE "weights/patterns.kpw"
#endif

namespace pattern {

namespace {

const char MAGIC[8] = {'K', 'L', 'T', 'R', 'P', 'A', 'T', 'W'};
constexpr size_t FIXED_HEADER = 8 + 4 * 5;  // magic, version, stages, types, scale
constexpr size_t HEADER = 8 + 4 * (4 + FEATURE_TYPES) + 8;
constexpr size_t CHECKSUM_AT = HEADER - 8;
// The real file is about 5 MB; one far larger is not read into memory.
constexpr long long MOST_BYTES = 1 << 26;

uint64_t fnv1a(const unsigned char* p, size_t n, uint64_t h) {
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

uint64_t checksum_of(const std::string& bytes) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    uint64_t h = fnv1a(p, CHECKSUM_AT, 0xcbf29ce484222325ULL);
    return fnv1a(p + HEADER, bytes.size() - HEADER, h);
}

uint32_t get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; k--) v = v << 8 | static_cast<unsigned char>(b[at + k]);
    return v;
}
uint64_t get64(const std::string& b, size_t at) {
    return get32(b, at) | static_cast<uint64_t>(get32(b, at + 4)) << 32;
}
void put32(std::string& b, uint32_t v) {
    for (int k = 0; k < 4; k++) b.push_back(static_cast<char>(v >> (8 * k)));
}

size_t expected_size() { return HEADER + 2 * static_cast<size_t>(STAGES) * stage_weights(); }

}  // namespace

bool load_weights(const std::string& path, weight_set& w, std::string& error) {
    error.clear();
    std::string b;
    const char* why = read_small_file(path.c_str(), MOST_BYTES, b);
    if (why != nullptr) {
        error = "cannot read " + path + " (" + why + ")";
        return false;
    }
    const std::string what = "weights file " + path;
    const std::string short_file = what + " is short: " + std::to_string(b.size()) +
                                   " bytes, not " + std::to_string(expected_size());
    if (std::memcmp(b.data(), MAGIC, std::min<size_t>(b.size(), 8)) != 0) {
        error = path + " is no weights file (it does not start as one)";
        return false;
    }
    if (b.size() < FIXED_HEADER) {
        error = short_file;
        return false;
    }
    if (uint32_t v = get32(b, 8); v != WEIGHTS_VERSION) {
        error = what + " has version " + std::to_string(v) + "; this program reads version " +
                std::to_string(WEIGHTS_VERSION);
        return false;
    }
    bool same = get32(b, 12) == STAGES && get32(b, 16) == FEATURE_TYPES && get32(b, 20) == SCALE;
    if (same && b.size() < HEADER) {
        error = short_file;
        return false;
    }
    for (int t = 0; same && t < FEATURE_TYPES; t++)
        same = get32(b, 24 + 4 * static_cast<size_t>(t)) == static_cast<uint32_t>(FEATURE_SIZES[t]);
    if (!same) {
        error = what + " holds tables of another layout than this program's";
        return false;
    }
    if (b.size() != expected_size()) {
        error = b.size() < expected_size() ? short_file
                                           : what + " is too long: " + std::to_string(b.size()) +
                                                 " bytes, not " + std::to_string(expected_size());
        return false;
    }
    if (checksum_of(b) != get64(b, CHECKSUM_AT)) {
        error = what + " is damaged: its checksum does not match its contents";
        return false;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data()) + HEADER;
    for (size_t i = 0; i < w.values.size(); i++)
        w.values[i] = static_cast<int16_t>(static_cast<uint16_t>(p[2 * i] | p[2 * i + 1] << 8));
    return true;
}

bool save_weights(const std::string& path, const weight_set& w, std::string& error) {
    std::string b(MAGIC, 8);
    put32(b, WEIGHTS_VERSION);
    put32(b, STAGES);
    put32(b, FEATURE_TYPES);
    put32(b, SCALE);
    for (int size : FEATURE_SIZES) put32(b, static_cast<uint32_t>(size));
    b.append(8, '\0');
    for (int16_t v : w.values) {
        b.push_back(static_cast<char>(static_cast<uint16_t>(v) & 0xff));
        b.push_back(static_cast<char>(static_cast<uint16_t>(v) >> 8));
    }
    uint64_t sum = checksum_of(b);
    for (int k = 0; k < 8; k++) b[CHECKSUM_AT + k] = static_cast<char>(sum >> (8 * k));
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr && std::fwrite(b.data(), 1, b.size(), f) == b.size();
    if (f != nullptr && std::fclose(f) != 0) ok = false;
    if (!ok) error = "cannot write " + path + " (" + std::strerror(errno) + ")";
    return ok;
}

std::string weights_path_beside(const std::string& program) {
    size_t slash = program.rfind('/');
    std::string folder = slash == std::string::npos ? "." : program.substr(0, slash);
    return folder + "/" KALTORA_PROGRAM_TO_DATA "/" KALTORA_WEIGHTS_FILE;
}

std::string installed_weights_path() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return weights_path_beside("./program");
    return weights_path_beside(std::string(self, static_cast<size_t>(n)));
}

}  // namespace pattern
