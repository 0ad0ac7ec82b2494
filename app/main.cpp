#include <FL/Fl.H>

#include "shell.h"

int main(int argc, char** argv) {
    main_window<> main;
    main.window.show(argc, argv);
    return Fl::run();
}
