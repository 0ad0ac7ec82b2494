// Draws the disc sprite strip and the application icon, at each size asked for and as SVG. The
// game only reads the PNG files, so cairo is needed here alone, when the pictures are redrawn.
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// Four squares of the board with the opening discs, in the game's own colours: the 128-pixel
// design scaled to size. In pixels the outlines lie on whole pixels, and below 128 the grid too,
// so the small sizes stay sharp; the vector picture keeps the exact scale.
void draw_icon(cairo_t* cr, int size, bool pixels) {
    const double u = size / 128.0;
    const double margin = pixels ? std::max(1.0, std::round(4 * u)) : 4 * u;
    const double edge = pixels ? std::max(1.0, std::round(u)) : u;         // the dark outline
    const double rim = pixels ? std::max(1.0, std::round(2 * u)) : 2 * u;  // the white one
    const double corner = std::max(2.0, 12 * u);
    const double grid = pixels && size < 128 ? 2.0 : 3 * u;
    const double span = size - 2 * margin, mid = size / 2.0;
    // Each disc in the middle of its square's blue, a little smaller where pixels are few.
    const double inside = span / 2 - grid / 2;
    const double disc = inside * (size < 32 ? 0.78 : 0.86);

    rounded_rect(cr, margin, margin, span, span, corner);
    cairo_pattern_t* board = cairo_pattern_create_linear(0, margin, 0, margin + span);
    cairo_pattern_add_color_stop_rgb(board, 0.0, 0.12, 0.12, 1.0);
    cairo_pattern_add_color_stop_rgb(board, 1.0, 0.0, 0.0, 0.86);
    cairo_set_source(cr, board);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(board);
    cairo_save(cr);
    cairo_clip(cr);

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, grid);
    cairo_move_to(cr, mid, 0);
    cairo_line_to(cr, mid, size);
    cairo_move_to(cr, 0, mid);
    cairo_line_to(cr, size, mid);
    cairo_stroke(cr);

    const double scale = disc / (2 * kRadius);
    const double centre[2] = {margin + inside / 2, mid + grid / 2 + inside / 2};
    for (int i = 0; i < 4; ++i) {
        const int col = i % 2, row = i / 2;
        const double theta = col == row ? kPi : 0.0;
        draw_disc(cr, centre[col], centre[row] - u, scale, theta);
    }
    cairo_restore(cr);

    // The white inner edge would fill the squares of the smallest sizes.
    if (size >= 48) {
        rounded_rect(cr, margin + rim / 2, margin + rim / 2, span - rim, span - rim,
                     corner - rim / 2);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_set_line_width(cr, rim);
        cairo_stroke(cr);
    }
    rounded_rect(cr, margin - edge / 2, margin - edge / 2, span + edge, span + edge,
                 corner + edge / 2);
    cairo_set_source_rgba(cr, 0, 0, 0.3, 0.8);
    cairo_set_line_width(cr, edge);
    cairo_stroke(cr);
}

bool write_icon_png(const std::string& path, int size) {
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surf);
    draw_icon(cr, size, true);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surf, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surf);
    return ok;
}

// The scalable icon in pixel units, so a viewer shows it at its design size.
bool write_icon_svg(const std::string& path) {
    cairo_surface_t* surf = cairo_svg_surface_create(path.c_str(), kIcon, kIcon);
    cairo_svg_surface_set_document_unit(surf, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surf);
    draw_icon(cr, kIcon, false);
    cairo_destroy(cr);
    cairo_surface_finish(surf);
    const bool ok = cairo_surface_status(surf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surf);
    return ok;
}

// Under DIR as the icon theme lays them out: NxN/apps/kaltora.png, scalable/apps/kaltora.svg.
std::string icon_path(const std::string& dir, const std::string& size_dir, const char* ext) {
    const std::string folder = dir + "/" + size_dir + "/apps";
    std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be written
    std::filesystem::create_directories(folder, ignored);
    return folder + "/kaltora." + ext;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s STRIP.png ICON_DIR SIZE...\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, int>> icons;  // path and size; 0 for the vector one
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*argv[i] < '1' || *argv[i] > '9' || *end != '\0' || size < 16 || size > 1024) {
            std::fprintf(stderr, "%s: not an icon size: %s\n", argv[0], argv[i]);
            return 2;
        }
        const std::string n = std::to_string(size);
        icons.emplace_back(icon_path(argv[2], n + "x" + n, "png"), static_cast<int>(size));
    }
    icons.emplace_back(icon_path(argv[2], "scalable", "svg"), 0);
    if (!write_strip(argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    for (const auto& [path, size] : icons) {
        if (!(size > 0 ? write_icon_png(path, size) : write_icon_svg(path))) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
