#include <FL/Fl.H>

#include "identity.h"
#include "shell.h"

int main(int argc, char** argv) {
    set_window_identity();
    main_window<> main;
    main.window.show(argc, argv);
    return Fl::run();
}
