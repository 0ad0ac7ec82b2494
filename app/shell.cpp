/*
 * Fills the main window and handles its Game menu. The widgets are shared globals, so
 * add_board_and_text_lines must run before the other functions here.
 */
#include "shell.h"

#include <cstdio>

Fl_RevBoard* the_board = nullptr;
Fl_Output* message_line = nullptr;
Fl_Box* score_box = nullptr;
char score_text[32];

// The first null entry closes the Game submenu, the last ends the menu.
Fl_Menu_Item main_menu[] = {
    {"Game", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
    {"New", 0, new_game_cb, nullptr, 0, 0, 0, 0, 0},
    {"Exit", 0, exit_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Options", 0, options_cb, nullptr, 0, 0, 0, 0, 0},
    {"About", 0, about_cb, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};

void add_board_and_text_lines() {
    the_board = new Fl_RevBoard(2, 25, 400, 400);
    message_line = new Fl_Output(2, 427, 400, 25);
    score_box = new Fl_Box(2, 452, 400, 25);
}

void show_message(const char* text) { message_line->value(text); }

void show_status() {
    const rev_board& game = the_board->game;
    // %.2d pads to two digits: counts of 2 and 2 give "black:02 white:02".
    std::snprintf(score_text, sizeof score_text, "black:%.2d white:%.2d", game.dark_count,
                  game.light_count);
    if (game.side == DARK) show_message("Dark's move");
    if (game.side == LIGHT) show_message("Light's move");
    // FLTK keeps this pointer, not a copy, so the buffer must outlive the call.
    score_box->label(score_text);
    score_box->redraw();
}

void new_game_cb(Fl_Widget*, void*) {
    rev_board& game = the_board->game;
    stop_thinking();
    game.new_game();
    the_board->show_cells_at_once();
    show_status();
    the_board->window()->redraw();
}

void exit_cb(Fl_Widget*, void*) {
    stop_thinking();
    // Fl::run returns once no window is shown, which ends main.
    the_board->window()->hide();
}
