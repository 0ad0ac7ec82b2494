// The application shell: the main window's menu and text lines, and the Options and About
// dialogs. main() and the in-process tests build the window with the same main_window.
#pragma once
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include "Fl_RevBoard.h"

// A literal, because fl_message takes it as its format; it must never hold a percent sign.
// KALTORA_VERSION comes from the project's version in CMakeLists.txt.
#define VERSION_TEXT \
    "kaltora v" KALTORA_VERSION "\nby the Kaltora developers\nhttps://kaltora.example.org"

extern Fl_Menu_Item main_menu[];
extern Fl_Output* message_line;
extern Fl_Box* score_box;
// "black:NN white:NN" is 17 characters; the spare room keeps snprintf from ever truncating.
extern char score_text[32];
extern Fl_Window* options_window;

// The board, the message line and the score box, in that order from the top, added to the
// current group below the menu bar.
void add_board_and_text_lines();

// The main window as the program starts it: the menu bar, then the three widgets above.
// Window is Fl_Double_Window, or a class derived from it for a test that watches the drawing.
// Members go in reverse order, so the menu bar leaves the window first and the window then
// deletes the three heap widgets, also when building throws part-way.
template <class Window = Fl_Double_Window>
struct main_window {
    Window window{404, 479, "Kaltora"};
    Fl_Menu_Bar menu_bar{2, 0, 400, 25};

    main_window() {
        menu_bar.menu(main_menu);
        add_board_and_text_lines();
        // Nothing else belongs in the main window; later windows must not become its children.
        window.end();
    }
};

void new_game_cb(Fl_Widget*, void*);
void exit_cb(Fl_Widget*, void*);
void options_cb(Fl_Widget*, void*);
void about_cb(Fl_Widget*, void*);
void light_level_cb(Fl_Widget*, void* data);
void dark_level_cb(Fl_Widget*, void* data);
void close_cb(Fl_Widget* w, void*);
