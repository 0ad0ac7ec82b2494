// Positions that the bench, the tests and the engine's self-check share, each written once here.
// The shell tests read HARDEST_ENDGAME from this file: one quoted string after its name.
#pragma once
#include <string>

// The bench's hardest endgame (Light to move, 17 empty squares): the longest wait a person can
// meet at Level one, whose search takes 48953575 nodes.
inline constexpr char HARDEST_ENDGAME[] =
    "--X-O-X--XXXXXXX--XXXOOOXOXOXOOXXOOOOO--XXXXXOOO--XX-XX-OOO-X-X- O";

// Boards with one empty square, h8 (64 squares, no side to move):
// Light can take h8 and Dark cannot...
inline const std::string ONLY_LIGHT_TAKES_H8 =
    "OOOOOOOO"
    "OOOOOOOO"
    "OOOOOOOO"
    "OOOOXOOO"
    "OOOXOOOO"
    "OOOOOOOO"
    "OOOOOOOX"
    "OOOOOOX-";
// ...the colours exchanged...
inline const std::string ONLY_DARK_TAKES_H8 =
    "XXXXXXXX"
    "XXXXXXXX"
    "XXXXXXXX"
    "XXXXOXXX"
    "XXXOXXXX"
    "XXXXXXXX"
    "XXXXXXXO"
    "XXXXXXO-";
// ...and nobody can: the game is over.
inline const std::string NOBODY_TAKES_H8 =
    "XXXXXXXX"
    "XXXXXXXX"
    "XXXXXXXX"
    "XXXXOXXX"
    "XXXOXXXX"
    "XXXXXXXX"
    "XXXXXXXX"
    "XXXXXXX-";
