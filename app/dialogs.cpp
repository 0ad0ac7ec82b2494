#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Radio_Round_Button.H>
#include <FL/fl_ask.H>

#include "notation.h"
#include "shell.h"

Fl_Window* options_window = nullptr;

namespace {

// One column of the Options window; a button's place in its group is the level it selects.
Fl_Group* add_level_column(int x, const char* label, Fl_Callback* cb, int32_t level) {
    Fl_Group* group = new Fl_Group(x, 25, 160, 100, label);
    group->begin();
    for (int i = 0; i < 4; i++) {
        Fl_Radio_Round_Button* b =
            new Fl_Radio_Round_Button(x, 25 + 25 * i, 160, 25, level_name(i));
        b->callback(cb, reinterpret_cast<void*>(static_cast<fl_intptr_t>(i)));
    }
    group->end();
    static_cast<Fl_Button*>(group->child(level))->value(1);
    return group;
}

int32_t level_of(void* data) { return static_cast<int32_t>(reinterpret_cast<fl_intptr_t>(data)); }

}  // namespace

void options_cb(Fl_Widget*, void*) {
    if (options_window == nullptr) {
        options_window = new Fl_Window(320, 240, "Options");
        add_level_column(0, "Lights", light_level_cb, the_board->game.light_level);
        add_level_column(160, "Darks", dark_level_cb, the_board->game.dark_level);
        Fl_Button* close = new Fl_Button(110, 200, 100, 25, "Close");
        close->callback(close_cb);
        options_window->end();
        options_window->set_modal();
    }
    options_window->show();
}

// Helpers searching for the old level are of no use any more; those for the new one start.
void light_level_cb(Fl_Widget*, void* data) {
    the_board->game.light_level = level_of(data);
    levels_changed();
}

void dark_level_cb(Fl_Widget*, void* data) {
    the_board->game.dark_level = level_of(data);
    levels_changed();
}

void close_cb(Fl_Widget* w, void*) { w->window()->hide(); }

void about_cb(Fl_Widget*, void*) {
    // The box has no title of its own, and FLTK forgets this one once the box has been shown.
    fl_message_title("About Kaltora");
    fl_message(VERSION_TEXT);
}
