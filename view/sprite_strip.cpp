#include "sprite_strip.h"

#include <FL/Fl_PNG_Image.H>

#include <cstdio>
#include <cstring>
#include <string>

#include "small_file.h"

namespace {

// The game stays playable without pictures, so a bad strip is only worth one line on stderr.
void warn_if_unusable(Fl_Image* image) {
    int fail = image->fail();
    if (fail != 0 || image->w() <= 0 || image->h() <= 0) {
        const char* why = fail == Fl_Image::ERR_FILE_ACCESS ? "missing or unreadable"
                          : fail == Fl_Image::ERR_FORMAT    ? "not a valid PNG image"
                                                            : "no picture in it";
        std::fprintf(stderr, "kaltora: cannot read %s (%s); the discs cannot be drawn\n",
                     SPRITE_FILE, why);
    } else if (image->w() < SQUARE_PIXELS * STRIP_FRAMES || image->h() < SQUARE_PIXELS) {
        std::fprintf(stderr,
                     "kaltora: %s is %dx%d pixels, smaller than the %dx%d strip; some discs "
                     "cannot be drawn\n",
                     SPRITE_FILE, image->w(), image->h(), SQUARE_PIXELS * STRIP_FRAMES,
                     SQUARE_PIXELS);
    }
}

// The strip is 80000 pixels; far beyond this a file is broken or hostile. The PNG reader would
// allocate the declared size before finding the data missing, and aborts when that fails.
constexpr long long MAX_STRIP_PIXELS = 1LL << 24;
// The real strip is under 100 kB; a file far larger is not one to read into memory.
constexpr long long MAX_STRIP_BYTES = 1 << 26;

Fl_Image* no_strip(const char* why) {
    std::fprintf(stderr, "kaltora: cannot read %s (%s); the discs cannot be drawn\n", SPRITE_FILE,
                 why);
    return new Fl_RGB_Image(nullptr, 0, 0);
}

// The whole file, read without blocking, so that a FIFO or a device can neither stall start-up
// nor reach the PNG reader; empty with `why` set otherwise.
std::string read_strip_file(const char*& why) {
    std::string bytes;
    why = read_small_file(SPRITE_FILE, MAX_STRIP_BYTES, bytes);
    return bytes;
}

// The width and height in the IHDR chunk, when the bytes start as a PNG does.
bool declared_size(const std::string& bytes, long long& w, long long& h) {
    const unsigned char* head = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 24 || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [&](int at) {
        return static_cast<long long>(head[at]) << 24 | head[at + 1] << 16 | head[at + 2] << 8 |
               head[at + 3];
    };
    w = be32(16);
    h = be32(20);
    return true;
}

}  // namespace

Fl_Image* load_strip() {
    const char* why = nullptr;
    std::string bytes = read_strip_file(why);
    if (why != nullptr) return no_strip(why);
    long long w = 0, h = 0;
    // Each side is below 2^32, so w > MAX / h cannot overflow where w * h could.
    if (declared_size(bytes, w, h) && h > 0 && w > MAX_STRIP_PIXELS / h) {
        char declared[80];
        std::snprintf(declared, sizeof declared, "it declares %lldx%lld pixels, far too large", w,
                      h);
        return no_strip(declared);
    }
    // From the bytes already read: opening the path again could meet another file.
    Fl_Image* image =
        new Fl_PNG_Image(SPRITE_FILE, reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<int>(bytes.size()));
    warn_if_unusable(image);
    return image;
}
