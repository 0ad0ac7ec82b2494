#include <FL/Fl.H>

#include <cstdio>
#include <cstdlib>

#include "identity.h"
#include "shell.h"
#include "standard_fds.h"

int main(int argc, char** argv) {
    if (!open_standard_fds()) return 1;
    set_window_identity();
    // The toolkit's options are read here, before show: -display sets DISPLAY, and without
    // either the toolkit would only say that it cannot open the display "".
    Fl::args(argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "kaltora: no display is set: set DISPLAY or give -display host:n\n");
        return 1;
    }
    main_window<> main;
    main.window.show(argc, argv);
    return Fl::run();
}
