// Shared set-up for engine tests: a record whose hooks log what the engine told the screen.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board.h"
#include "boards.h"
#include "state.h"

struct hook_log {
    std::vector<std::string> events;  // "status", "animate" or "message:<text>"
};

extern hook_log* current_log;

// Every engine test starts from the process state of a fresh program, whatever ran before.
class fresh_engine : public ::testing::Test {
protected:
    void SetUp() override { reset_engine_state(); }
};

// A game record with logging hooks and both sides played by people unless told otherwise.
class logged_game : public fresh_engine {
protected:
    rev_board game;
    hook_log log;
    void SetUp() override;
    void TearDown() override { current_log = nullptr; }
    // A position in the engine tool's syntax: a1 .. h8 of X, O or -, then the side to move.
    void set(const std::string& position);
    std::string message_log() const;
};

// The engine's invariants on square_order, counts, frame and stacks, for a gtest assertion.
::testing::AssertionResult engine_consistent(const rev_board& g);
