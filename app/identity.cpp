#include "identity.h"

#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Window.H>

#include <memory>
#include <vector>

#include "kaltora_icon.h"

void set_window_identity() {
    // FLTK capitalises the first letter for the class half: WM_CLASS "kaltora", "Kaltora", which
    // the desktop entry's StartupWMClass names. As the default it covers the dialogs as well.
    Fl_Window::default_xclass("kaltora");
    // Decoded from the program's own bytes: the sprite strip stays the one file read at run time.
    // Every size goes to the desktop, which picks the one it draws.
    std::vector<std::unique_ptr<Fl_PNG_Image>> decoded;
    std::vector<const Fl_RGB_Image*> icons;
    for (const embedded_png& png : KALTORA_ICON_PNGS) {
        auto& image = decoded.emplace_back(
            std::make_unique<Fl_PNG_Image>("kaltora icon", png.bytes, static_cast<int>(png.size)));
        if (image->w() > 0 && image->h() > 0) icons.push_back(image.get());
    }
    // FLTK keeps copies.
    if (!icons.empty()) Fl_Window::default_icons(icons.data(), static_cast<int>(icons.size()));
}
