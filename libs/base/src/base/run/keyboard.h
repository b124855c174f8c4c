#pragma once

namespace base::keyboard {

// Console keys, read from standard input.
//
// When standard input is a terminal of which the process is in the
// foreground, the first call switches it to unbuffered input without echo
// (Ctrl-C and the other signal keys keep working) and the old settings are
// restored when the process ends: on exit() or a return from main, and on
// SIGHUP, SIGINT, SIGQUIT, SIGABRT and SIGTERM where these have their default
// disposition (the settings are restored, then the signal is raised again with
// its default action). A program that handles these signals itself restores
// nothing on them; base::Interruption restores the terminal on the signals it
// takes.
//
// When standard input is no terminal its settings are never touched: each byte
// that arrives (on a pipe, from a file) counts as a key. Both functions are
// meant for one thread, such as a program's console loop.

// True when a key is waiting; never waits and does not consume the key.
// False for a terminal of which the process is in the background, and from the
// end of the input on.
bool wasKeyPressed();

// The next key, without echo and without waiting for a line end; waits until
// a key is there. At the end of the input (or when the input cannot be read)
// it returns '\0' at once, every time.
char getCharacter();

// Async-signal-safe: gives a terminal switched by the functions above its old
// settings back, for programs that end on a signal of their own handling.
void restoreTerminal();

}  // namespace base::keyboard
