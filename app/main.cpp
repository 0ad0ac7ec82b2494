/*
 * Builds and shows the main window, then runs FLTK until none is shown.
 */
#include <FL/Fl.H>

#include "identity.h"
#include "shell.h"
#include "standard_fds.h"

int main(int argc, char** argv) {
    if (!open_standard_fds()) return 1;
    set_window_identity();
    main_window<> main;
    main.window.show(argc, argv);
    return Fl::run();
}
