#pragma once
// The one door to ncurses: only the terminal front end includes this, so the
// curses macros (erase, clear, move, timeout ...) stay out of every other
// file. Wide characters are used for the PC glyphs of bytes beyond ASCII.

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
