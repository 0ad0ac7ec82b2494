// The instruction set being compiled for, as a name: the build sets SEARCH_BUILD for each
// object of search_core.cpp, and everything else is the plain build. Every inline function
// and template that those objects use from a header lives in a namespace of this name, since
// the linker keeps one copy of each for the whole program, and a wider build's copy must never
// serve the plain build's callers.
#pragma once
#ifndef SEARCH_BUILD
#define SEARCH_BUILD generic
#endif
