#pragma once
#include <gtest/gtest.h>

#include "gui_support.h"
#include "state.h"

// A fresh working directory with a sprite file, and the real main window built in it.
class GuiTest : public ::testing::Test {
protected:
    work_dir dir;
    window_under_test main;

    void SetUp() override {
        fresh_engine();
        write_bytes(dir.sprite_path(), coded_strip(SQUARE_PIXELS * STRIP_FRAMES, SQUARE_PIXELS));
    }
    void TearDown() override { main.close(); }

    // The engine as a new run of the program has it, with the random opening made repeatable.
    void fresh_engine() {
        reset_engine_state();
        seed_fixed = true;
        fixed_seed = 12345;
    }

    // Builds the window with the given levels in force from the first turn change on.
    void open(int32_t dark_level = 0, int32_t light_level = 1) {
        main.open();
        the_board->game.dark_level = dark_level;
        the_board->game.light_level = light_level;
    }
    rev_board& game() { return the_board->game; }
    std::string message() { return message_line->value() ? message_line->value() : ""; }
    std::string score() { return score_box->label() ? score_box->label() : ""; }
};
