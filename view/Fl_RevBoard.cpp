#include "Fl_RevBoard.h"

#include <FL/Fl.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdio>
#include <cstring>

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

// The width and height in the IHDR chunk, when the file starts as a PNG does.
bool declared_size(const char* path, long long& w, long long& h) {
    unsigned char head[24];
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n < sizeof head || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 ||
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

Fl_Image* load_strip() {
    long long w = 0, h = 0;
    if (declared_size(SPRITE_FILE, w, h) && w * h > MAX_STRIP_PIXELS) {
        std::fprintf(stderr,
                     "kaltora: cannot read %s (it declares %lldx%lld pixels, far too large); the "
                     "discs cannot be drawn\n",
                     SPRITE_FILE, w, h);
        return new Fl_RGB_Image(nullptr, 0, 0);
    }
    Fl_Image* image = new Fl_PNG_Image(SPRITE_FILE);
    warn_if_unusable(image);
    return image;
}

}  // namespace

Fl_RevBoard::Fl_RevBoard(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {
    box(FL_FLAT_BOX);
    color(FL_BLUE);
    game.on_message = show_message;
    game.on_animate = start_animation;
    game.on_status = show_status;
    sprites = load_strip();
    animate = true;
    game.anim_step = 0;
    game.new_game();
    show_cells_at_once();
}

// The board lives as long as the window, which main() destroys while the display is still
// open, so the strip's cached pixmap can still be freed here.
Fl_RevBoard::~Fl_RevBoard() { delete sprites; }

void Fl_RevBoard::draw() {
    draw_box();
    // A failed load leaves a 0x0 image; a short strip is clipped here rather than trusting the
    // toolkit with source areas outside the image.
    int strip_w = sprites->fail() != 0 ? 0 : sprites->w();
    int frame_h = std::min(SQUARE_PIXELS, sprites->fail() != 0 ? 0 : sprites->h());
    for (int row = 0; row < 8; row++) {
        for (int col = 0; col < 8; col++) {
            int X = x() + SQUARE_PIXELS * col, Y = y() + SQUARE_PIXELS * row;
            fl_color(FL_WHITE);
            fl_rect(X, Y, SQUARE_PIXELS, SQUARE_PIXELS);
            int v = shown[cell_index(col, row)];
            if (v <= 0 || v > strip_w / SQUARE_PIXELS) continue;
            int frame_w = std::min(SQUARE_PIXELS, strip_w - SQUARE_PIXELS * v);
            if (frame_w > 0 && frame_h > 0)
                sprites->draw(X, Y, frame_w, frame_h, SQUARE_PIXELS * v, 0);
        }
    }
}

int Fl_RevBoard::handle(int event) {
    if (event != FL_PUSH) return 0;
    if (game.anim_step != 0 || game.running == 0 || animation_handing_over()) return 1;
    int dx = Fl::event_x() - x(), dy = Fl::event_y() - y();
    // Presses come only from inside the widget, but a stray one must not index off the board.
    if (dx < 0 || dy < 0 || dx >= 8 * SQUARE_PIXELS || dy >= 8 * SQUARE_PIXELS) return 1;
    int col = dx / SQUARE_PIXELS, row = dy / SQUARE_PIXELS;
    if (game.is_legal_move(col, row, game.side) == 1) game.play(col, row);
    return 1;
}
