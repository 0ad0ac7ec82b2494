#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>

#include "identity.h"
#include "shell.h"

int main(int argc, char** argv) {
    set_window_identity();
    Fl_Double_Window window(404, 479, "Kaltora");
    Fl_Menu_Bar menu_bar(2, 0, 400, 25);
    menu_bar.menu(main_menu);
    add_board_and_text_lines();
    // Nothing else belongs in the main window; later windows must not become its children.
    window.end();
    window.show(argc, argv);
    // The menu bar is destroyed first, leaving the window to delete the three heap widgets.
    return Fl::run();
}
