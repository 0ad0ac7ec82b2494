// The instruction set being compiled for, as a name: add_search_build (bitboard/CMakeLists.txt)
// sets SEARCH_BUILD for each object it compiles, and everything else is the plain build. Every
// inline function and template that those objects use from a header lives in a namespace of
// this name, since the linker keeps one copy of each for the whole program, and a wider build's
// copy must never serve the plain build's callers.
#pragma once
#ifndef SEARCH_BUILD
#define SEARCH_BUILD generic
#endif

// NAME_BUILD, this build's own name for an entry point: SEARCH_BUILD_NAME(search_root) is
// search_root_avx2 in the avx2 build. The wide-code test knows a wide build's functions by
// their namespace or by this suffix.
#define SEARCH_BUILD_NAME(name) SEARCH_BUILD_PASTE(name, SEARCH_BUILD)
#define SEARCH_BUILD_PASTE(name, build) SEARCH_BUILD_PASTE_NOW(name, build)
#define SEARCH_BUILD_PASTE_NOW(name, build) name##_##build
