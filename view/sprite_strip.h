// The disc pictures: one strip of frames read from a PNG file.
#pragma once
#include <FL/Fl_Image.H>

// Relative to the working directory, so an installed copy finds it through its launcher's Path.
#define SPRITE_FILE "./img/classic1.png"

// A board square on the screen is 50x50 pixels, and so is each frame of the sprite strip,
// frame v at x = 50 * v.
constexpr int SQUARE_PIXELS = 50;
constexpr int STRIP_FRAMES = 32;

// The strip read from SPRITE_FILE, never null. A file that cannot be used (missing, no regular
// file, far too large, declaring far too many pixels, no PNG) gives an empty or failed image;
// that and a strip too small for every frame are each one line on stderr, and the game plays
// on without pictures.
Fl_Image* load_strip();
