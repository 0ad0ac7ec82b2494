// Draws the disc sprite strip and the application icon. The game only reads the PNG files, so
// cairo is needed here alone, when the pictures are regenerated.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFrame = 50;
constexpr int kFrames = 32;
constexpr int kIcon = 128;

// Sizes at scale 1, chosen so a lifted disc and its shadow stay inside the white square outline.
constexpr double kRadius = 20.0;
constexpr double kThickness = 5.0;
constexpr double kLift = 0.07;

struct rgb {
    double r, g, b;
};

rgb shade(rgb c, double f) { return {c.r * f, c.g * f, c.b * f}; }

struct face_colours {
    rgb centre, middle, edge;  // radial gradient away from the highlight
    rgb bevel_lit, bevel_dark;
    rgb rim_top, rim_bottom;
    double min_light;  // how dark the face gets when turned away from the light
};

const face_colours kDarkFace = {
    {0.42, 0.42, 0.44}, {0.14, 0.14, 0.15}, {0.03, 0.03, 0.035}, {0.50, 0.50, 0.52},
    {0.00, 0.00, 0.00}, {0.22, 0.22, 0.23}, {0.05, 0.05, 0.05},  0.55,
};

const face_colours kLightFace = {
    {1.00, 1.00, 0.99}, {0.93, 0.93, 0.90}, {0.74, 0.74, 0.71}, {1.00, 1.00, 1.00},
    {0.55, 0.55, 0.52}, {0.86, 0.86, 0.83}, {0.52, 0.52, 0.50}, 0.70,
};

void add_stop(cairo_pattern_t* p, double at, rgb c, double alpha = 1.0) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, alpha);
}

// Bezier ellipse, wound the same way as cairo_rectangle so subpaths unite under the winding rule;
// an own path rather than a scaled arc because edge-on faces have zero width.
void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry) {
    const double k = 0.5522847498;
    cairo_move_to(cr, cx + rx, cy);
    cairo_curve_to(cr, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    cairo_curve_to(cr, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    cairo_curve_to(cr, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    cairo_close_path(cr);
}

// The shape an ellipse sweeps moving sideways from x0 to x1: one layer of the disc's edge.
void swept_path(cairo_t* cr, double x0, double x1, double cy, double rx, double ry) {
    ellipse_path(cr, x0, cy, rx, ry);
    cairo_rectangle(cr, std::min(x0, x1), cy - ry, std::fabs(x1 - x0), 2 * ry);
    ellipse_path(cr, x1, cy, rx, ry);
}

void fill_rim(cairo_t* cr, const face_colours& c, double x0, double x1, double cy, double rx,
              double ry, double light) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - ry, 0, cy + ry);
    add_stop(p, 0.0, shade(c.rim_top, light));
    add_stop(p, 1.0, shade(c.rim_bottom, light));
    swept_path(cr, x0, x1, cy, rx, ry);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void fill_face(cairo_t* cr, const face_colours& c, double cx, double cy, double rx, double ry,
               double squash, double light) {
    // The gradient is laid out for a round face and squashed with it, so the highlight turns too.
    const double hx = -0.32 * ry, hy = -0.36 * ry;
    cairo_pattern_t* p = cairo_pattern_create_radial(hx, hy, 0, hx * 0.5, hy * 0.5, 1.3 * ry);
    add_stop(p, 0.0, shade(c.centre, light));
    add_stop(p, 0.4, shade(c.middle, light));
    add_stop(p, 0.75, shade(c.middle, light * 0.9));
    add_stop(p, 1.0, shade(c.edge, light));
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 1.0 / squash, 1.0);
    cairo_matrix_translate(&m, -cx, -cy);
    cairo_pattern_set_matrix(p, &m);
    ellipse_path(cr, cx, cy, rx, ry);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);

    // A rounded edge catches the light on the upper left and falls into shade on the lower right.
    const double w = 2.0 * ry / kRadius;
    if (rx <= w) return;
    cairo_pattern_t* b = cairo_pattern_create_linear(cx - rx, cy - ry, cx + rx, cy + ry);
    add_stop(b, 0.0, c.bevel_lit, 0.7 * light);
    add_stop(b, 0.45, c.middle, 0.0);
    add_stop(b, 1.0, c.bevel_dark, 0.6);
    ellipse_path(cr, cx, cy, rx - w / 2, ry - w / 2);
    cairo_set_line_width(cr, w);
    cairo_set_source(cr, b);
    cairo_stroke(cr);
    cairo_pattern_destroy(b);
}

// Soft shadow without a blur filter: a radial fade squashed to the disc's outline.
void draw_shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    const double sx = std::max(rx, 0.5) / ry;
    const double blur = 2.0 * ry / kRadius;
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, ry + blur);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 0, 0, 0.08, alpha);
    cairo_pattern_add_color_stop_rgba(p, (ry - blur) / (ry + blur), 0, 0, 0.08, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 0, 0, 0.08, 0.0);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 1.0 / sx, 1.0);
    cairo_matrix_translate(&m, -cx, -cy);
    cairo_pattern_set_matrix(p, &m);
    ellipse_path(cr, cx, cy, rx + blur * sx, ry + blur);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Lambert term for a face with the given normal x and z, lit from the upper left front,
// normalised so a face looking straight at the viewer gets 1.
double lighting(double nx, double nz) {
    const double lx = -0.45, lz = 0.75;
    return std::max(0.0, nx * lx + nz * lz) / lz;
}

// theta 0 shows the dark face, pi the light face; in between the disc turns on a vertical axis
// and rises a little, as a flipped disc does.
void draw_disc(cairo_t* cr, double cx, double cy, double scale, double theta) {
    const double s = std::sin(theta), c = std::cos(theta);
    const double lift = 1.0 + kLift * s;
    const double ry = kRadius * scale * lift;
    const double squash = std::max(std::fabs(c), 0.02);
    const double rx = ry * std::fabs(c);
    const double half = kThickness * scale * lift / 2 * s;  // sideways offset of each face

    draw_shadow(cr, cx + (1.5 + 1.5 * s) * scale, cy + (1.5 + 1.0 * s) * scale, rx + half,
                kRadius * scale, 0.55 - 0.15 * s);

    // The dark face sits to the right of the mid-plane for every theta in (0, pi).
    const bool dark_front = c >= 0;
    const face_colours& front = dark_front ? kDarkFace : kLightFace;
    const face_colours& back = dark_front ? kLightFace : kDarkFace;
    const double front_x = cx + (dark_front ? half : -half);
    const double back_x = cx + (dark_front ? -half : half);
    const double front_light = dark_front ? lighting(s, c) : lighting(-s, -c);
    const double rim_light = 0.75 + 0.25 * s;

    fill_rim(cr, back, back_x, cx, cy, rx, ry, rim_light);
    fill_rim(cr, front, cx, front_x, cy, rx, ry, rim_light);
    if (rx > 0.05) {
        const double f = front.min_light + (1.0 - front.min_light) * std::min(front_light, 1.0);
        fill_face(cr, front, front_x, cy, rx, ry, squash, f);
    }
}

bool write_strip(const char* path) {
    cairo_surface_t* surf =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kFrame * kFrames, kFrame);
    cairo_t* cr = cairo_create(surf);
    // Frame 0 is never shown and stays transparent; 1 is dark, 31 light, 16 edge-on.
    for (int v = 1; v < kFrames; ++v) {
        const double theta = kPi * (v - 1) / (kFrames - 2);
        // Keep the shadow off the square's white outline and out of the neighbouring frames.
        cairo_save(cr);
        cairo_rectangle(cr, kFrame * v + 1, 1, kFrame - 2, kFrame - 2);
        cairo_clip(cr);
        draw_disc(cr, kFrame * v + kFrame / 2.0, kFrame / 2.0 - 0.5, 1.0, theta);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surf, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surf);
    return ok;
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Four squares of the board with the opening discs, in the game's own colours.
bool write_icon(const char* path) {
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIcon, kIcon);
    cairo_t* cr = cairo_create(surf);
    const double margin = 4, size = kIcon - 2 * margin, cell = size / 2;

    rounded_rect(cr, margin, margin, size, size, 12);
    cairo_pattern_t* board = cairo_pattern_create_linear(0, margin, 0, margin + size);
    cairo_pattern_add_color_stop_rgb(board, 0.0, 0.12, 0.12, 1.0);
    cairo_pattern_add_color_stop_rgb(board, 1.0, 0.0, 0.0, 0.86);
    cairo_set_source(cr, board);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(board);
    cairo_clip(cr);

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, kIcon / 2.0, 0);
    cairo_line_to(cr, kIcon / 2.0, kIcon);
    cairo_move_to(cr, 0, kIcon / 2.0);
    cairo_line_to(cr, kIcon, kIcon / 2.0);
    cairo_stroke(cr);

    const double scale = cell * 0.84 / (2 * kRadius);
    for (int i = 0; i < 4; ++i) {
        const int col = i % 2, row = i / 2;
        const double theta = col == row ? kPi : 0.0;
        draw_disc(cr, margin + cell * (col + 0.5), margin + cell * (row + 0.5) - 1, scale, theta);
    }
    cairo_reset_clip(cr);

    rounded_rect(cr, margin + 1, margin + 1, size - 2, size - 2, 11);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    rounded_rect(cr, margin - 0.5, margin - 0.5, size + 1, size + 1, 12.5);
    cairo_set_source_rgba(cr, 0, 0, 0.3, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surf, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surf);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s STRIP.png ICON.png\n", argv[0]);
        return 2;
    }
    if (!write_strip(argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    if (!write_icon(argv[2])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
