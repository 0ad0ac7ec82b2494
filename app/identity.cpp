#include "identity.h"

#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Window.H>

#include "kaltora_icon.h"

void set_window_identity() {
    // FLTK capitalises the first letter for the class half: WM_CLASS "kaltora", "Kaltora", which
    // the desktop entry's StartupWMClass names. As the default it covers the dialogs as well.
    Fl_Window::default_xclass("kaltora");
    // Decoded from the program's own bytes: the sprite strip stays the one file read at run time.
    Fl_PNG_Image icon("kaltora icon", KALTORA_ICON_PNG, sizeof KALTORA_ICON_PNG);
    if (icon.w() > 0 && icon.h() > 0) Fl_Window::default_icon(&icon);  // FLTK keeps a copy
}
