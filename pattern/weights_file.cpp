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
// An override must also be a quoted string literal, since weights_path_beside joins it to its
// neighbours by literal concatenation.
#define KALTORA_WEIGHTS_FILE "weights/patterns.kpw"
#endif

namespace pattern {

namespace {

// There is no terminating zero, so every use passes the length 8 explicitly.
const char MAGIC[8] = {'K', 'L', 'T', 'R', 'P', 'A', 'T', 'W'};
constexpr size_t FIXED_HEADER = 8 + 4 * 4;  // magic, version, stages, types, scale
// With 13 feature types the size table runs from byte 24 to 76, the payload count to 84 and the
// checksum to 92, where the weights start.
constexpr size_t PAYLOAD_AT = FIXED_HEADER + 4 * FEATURE_TYPES;
constexpr size_t CHECKSUM_AT = PAYLOAD_AT + 8;
constexpr size_t HEADER = CHECKSUM_AT + 8;
// The real file is under 2 MB; one far larger is not read into memory.
constexpr long long MOST_BYTES = 1 << 26;

// Takes the running hash as an argument so that one checksum can be carried across two separate
// ranges.
uint64_t fnv1a(const unsigned char* p, size_t n, uint64_t h) {
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001b3ULL;
    return h;
}

// Needs at least HEADER bytes, or the subtraction below wraps round. Skipping the checksum's own
// field lets save_weights hash the file before that field is filled in.
uint64_t checksum_of(const std::string& bytes) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    uint64_t h = fnv1a(p, CHECKSUM_AT, 0xcbf29ce484222325ULL);
    return fnv1a(p + HEADER, bytes.size() - HEADER, h);
}

// Works from the highest byte down, so the result does not depend on the host's byte order; the
// unsigned cast keeps bytes of 0x80 and more from sign-extending. The caller must have checked
// that four bytes lie at `at`.
uint32_t get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; k--) v = v << 8 | static_cast<unsigned char>(b[at + k]);
    return v;
}
uint64_t get64(const std::string& b, size_t at) {
    return get32(b, at) | static_cast<uint64_t>(get32(b, at + 4)) << 32;
}
void put(std::string& b, uint64_t v, int bytes) {
    for (int k = 0; k < bytes; k++) b.push_back(static_cast<char>(v >> (8 * k)));
}
// Seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes 0xAC
// 0x02.
void put_varint(std::string& b, uint64_t v) {
    for (; v >= 0x80; v >>= 7) b.push_back(static_cast<char>(v | 0x80));
    b.push_back(static_cast<char>(v));
}

// Most entries are 0 (configurations no game reached) and most others small, so each value is
// a varint: a run of n zeros as 2(n - 1) + 1, any other value v as 2 zigzag(v).
std::string encode(const std::vector<int16_t>& values) {
    std::string out;
    for (size_t i = 0; i < values.size();) {
        if (values[i] == 0) {
            size_t j = i;
            while (j < values.size() && values[j] == 0) j++;
            // The low bit tells the two kinds apart: a run is odd, so three zeros give 5 and a
            // single zero gives 1.
            put_varint(out, 2 * (j - i - 1) + 1);
            i = j;
        } else {
            const int v = values[i++];
            // Always even: -3 has zigzag 5 and is stored as 10. The sum is done in int, so -32768
            // reaches 65535 without overflow.
            put_varint(out, 2 * static_cast<uint64_t>(v < 0 ? -2 * v - 1 : 2 * v));
        }
    }
    return out;
}

// The caller sizes `values` beforehand, and success means the bytes filled it exactly. On failure
// the entries decoded so far have already been overwritten.
bool decode(const unsigned char* p, size_t n, std::vector<int16_t>& values) {
    size_t at = 0, filled = 0;
    while (at < n) {
        uint64_t x = 0;
        for (int shift = 0;; shift += 7) {
            // Stops a varint that runs off the end, and limits one to nine bytes (63 bits) so that
            // the shift stays below 64.
            if (at >= n || shift > 56) return false;
            const unsigned char c = p[at++];
            x |= static_cast<uint64_t>(c & 0x7f) << shift;
            if ((c & 0x80) == 0) break;
        }
        if (x & 1) {
            const uint64_t run = (x >> 1) + 1;
            // Compared with the room left rather than by adding to `filled`, which a huge run
            // could wrap.
            if (run > values.size() - filled) return false;
            std::fill(values.begin() + static_cast<long>(filled),
                      values.begin() + static_cast<long>(filled + run), int16_t{0});
            filled += run;
        } else {
            const uint64_t z = x >> 1;
            // A zero must come as a run, so a zigzag of 0 is refused; 65535 is the zigzag of
            // -32768, the largest an int16 can give.
            if (z == 0 || z > 65535 || filled == values.size()) return false;
            // Odd is negative: 5 gives -(6 / 2) = -3, while 4 gives 2.
            values[filled++] = static_cast<int16_t>(z & 1 ? -static_cast<int>((z + 1) / 2)
                                                          : static_cast<int>(z / 2));
        }
    }
    return filled == values.size();
}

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
    auto short_file = [&](size_t want) {
        return what + " is short: " + std::to_string(b.size()) + " bytes, not " +
               std::to_string(want);
    };
    // Compares only the bytes there are, so an empty or cut-off file that starts correctly is
    // reported as short further down.
    if (std::memcmp(b.data(), MAGIC, std::min<size_t>(b.size(), 8)) != 0) {
        error = path + " is no weights file (it does not start as one)";
        return false;
    }
    // The fixed fields must be present before get32 reads them.
    if (b.size() < FIXED_HEADER) {
        error = short_file(HEADER) + " and more";
        return false;
    }
    if (uint32_t v = get32(b, 8); v != WEIGHTS_VERSION) {
        error = what + " has version " + std::to_string(v) + "; this program reads version " +
                std::to_string(WEIGHTS_VERSION);
        return false;
    }
    // The full header length is demanded only once these counts agree, because a file of another
    // layout may have a header of another length.
    bool same = get32(b, 12) == STAGES && get32(b, 16) == FEATURE_TYPES && get32(b, 20) == SCALE;
    if (same && b.size() < HEADER) {
        error = short_file(HEADER) + " and more";
        return false;
    }
    for (int t = 0; same && t < FEATURE_TYPES; t++)
        same = get32(b, FIXED_HEADER + 4 * static_cast<size_t>(t)) ==
               static_cast<uint32_t>(FEATURE_SIZES[t]);
    if (!same) {
        error = what + " holds tables of another layout than this program's";
        return false;
    }
    const uint64_t payload = get64(b, PAYLOAD_AT);
    // The cap is tested first, so adding HEADER to a payload count from the file cannot wrap.
    if (payload > static_cast<uint64_t>(MOST_BYTES) || b.size() < HEADER + payload) {
        error = short_file(HEADER + std::min<uint64_t>(payload, MOST_BYTES));
        return false;
    }
    if (b.size() > HEADER + payload) {
        error = what + " is too long: " + std::to_string(b.size()) + " bytes, not " +
                std::to_string(HEADER + payload);
        return false;
    }
    // The length checks above guarantee the HEADER bytes that checksum_of relies on.
    if (checksum_of(b) != get64(b, CHECKSUM_AT)) {
        error = what + " is damaged: its checksum does not match its contents";
        return false;
    }
    // The first point at which `w` changes: every earlier failure leaves it as it was, but one
    // here may leave it partly filled.
    if (!decode(reinterpret_cast<const unsigned char*>(b.data()) + HEADER, payload, w.values)) {
        error = what + " is damaged: its weights do not make " + std::to_string(w.values.size()) +
                " values";
        return false;
    }
    return true;
}

bool save_weights(const std::string& path, const weight_set& w, std::string& error) {
    const std::string payload = encode(w.values);
    std::string b(MAGIC, 8);
    for (uint32_t v : {WEIGHTS_VERSION, static_cast<uint32_t>(STAGES),
                       static_cast<uint32_t>(FEATURE_TYPES), static_cast<uint32_t>(SCALE)})
        put(b, v, 4);
    for (int size : FEATURE_SIZES) put(b, static_cast<uint32_t>(size), 4);
    put(b, payload.size(), 8);
    // Holds the checksum's place so that the payload lands at HEADER; the sum skips these bytes
    // and is written over them below.
    b.append(8, '\0');
    b += payload;
    const uint64_t sum = checksum_of(b);
    for (int k = 0; k < 8; k++) b[CHECKSUM_AT + k] = static_cast<char>(sum >> (8 * k));
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr && std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write.
    if (f != nullptr && std::fclose(f) != 0) ok = false;
    if (!ok) error = "cannot write " + path + " (" + std::strerror(errno) + ")";
    return ok;
}

// With the default layout, /usr/games/kaltora gives
// /usr/games/../share/games/kaltora/weights/patterns.kpw. A name without a slash is taken to lie
// in the current folder.
std::string weights_path_beside(const std::string& program) {
    size_t slash = program.rfind('/');
    std::string folder = slash == std::string::npos ? "." : program.substr(0, slash);
    return folder + "/" KALTORA_PROGRAM_TO_DATA "/" KALTORA_WEIGHTS_FILE;
}

std::string installed_weights_path() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    // Only the folder part of the name counts, so this falls back to the current folder.
    if (n <= 0) return weights_path_beside("./program");
    // readlink writes no terminating zero, hence the explicit length.
    return weights_path_beside(std::string(self, static_cast<size_t>(n)));
}

}  // namespace pattern
