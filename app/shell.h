// The application shell: the main window's menu and text lines, and the Options and About
// dialogs. main() and the in-process tests build the window through the same calls.
#pragma once
#include <FL/Fl_Box.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

#include "Fl_RevBoard.h"

// A literal, because fl_message takes it as its format; it must never hold a percent sign.
#define VERSION_TEXT "kaltora v1.0.2\nby the Kaltora developers\nhttps://kaltora.example.org"

extern Fl_Menu_Item main_menu[];
extern Fl_Output* message_line;
extern Fl_Box* score_box;
// "black:NN white:NN" is 17 characters; the spare room keeps snprintf from ever truncating.
extern char score_text[32];
extern Fl_Window* options_window;

// Steps 3-5 of start-up: the board, the message line and the score box, into the current group.
void add_board_and_text_lines();

void new_game_cb(Fl_Widget*, void*);
void exit_cb(Fl_Widget*, void*);
void options_cb(Fl_Widget*, void*);
void about_cb(Fl_Widget*, void*);
void light_level_cb(Fl_Widget*, void* data);
void dark_level_cb(Fl_Widget*, void* data);
void close_cb(Fl_Widget* w, void*);
