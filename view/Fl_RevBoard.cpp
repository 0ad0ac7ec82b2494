#include "Fl_RevBoard.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "sprite_strip.h"

Fl_RevBoard::Fl_RevBoard(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {
    box(FL_FLAT_BOX);
    color(FL_BLUE);
    game.on_message = show_message;
    game.on_animate = start_animation;
    game.on_status = show_status;
    use_helpers_in_window();
    sprites = load_strip();
    animate = true;
    game.anim_step = 0;
    game.new_game();
    show_cells_at_once();
}

// The board lives as long as the window, which main() destroys while the display is still
// open, so the strip's cached pixmap can still be freed here.
Fl_RevBoard::~Fl_RevBoard() {
    // No helper outlives the game it searches for.
    stop_thinking();
    delete sprites;
}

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
    if (game.anim_step != 0 || game.running == 0 || animation_handing_over() || computer_thinking())
        return 1;
    int dx = Fl::event_x() - x(), dy = Fl::event_y() - y();
    // Presses come only from inside the widget, but a stray one must not index off the board.
    if (dx < 0 || dy < 0 || dx >= 8 * SQUARE_PIXELS || dy >= 8 * SQUARE_PIXELS) return 1;
    int col = dx / SQUARE_PIXELS, row = dy / SQUARE_PIXELS;
    if (game.is_legal_move(col, row, game.side) == 1) {
        game.play(col, row);
        plan_helpers(game);
    }
    return 1;
}
