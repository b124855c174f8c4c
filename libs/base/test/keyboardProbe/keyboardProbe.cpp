// Runs the console key functions for the keyboard tests, which start it on a
// pseudo-terminal or with other standard input and read what it prints.
//   keyboardProbe wait   takes over the console, prints "ready", waits for a
//                        key and prints it, then ends normally
//   keyboardProbe drain  prints the keys that are waiting, what the functions
//                        give at the end of the input, and the settings of
//                        the terminal on standard output

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/run/keyboard.h"

namespace {

int wait() {
    bool const early = base::keyboard::wasKeyPressed();
    std::printf("ready %d\n", early ? 1 : 0);
    std::fflush(stdout);
    // The test sends the key at once; the bound only keeps a broken run finite.
    for (int i = 0; i < 20000 && !base::keyboard::wasKeyPressed(); ++i) {
        ::usleep(1000);
    }
    if (!base::keyboard::wasKeyPressed()) {
        std::printf("no key\n");
        return 3;
    }
    char const key = base::keyboard::getCharacter();
    bool const stillPressed = base::keyboard::wasKeyPressed();
    std::printf("key %c pending %d\n", key, stillPressed ? 1 : 0);
    return 0;
}

int drain() {
    std::string keys;
    while (base::keyboard::wasKeyPressed()) {
        keys.push_back(base::keyboard::getCharacter());
    }
    char const atEnd = base::keyboard::getCharacter();
    char const againAtEnd = base::keyboard::getCharacter();
    bool const pressedAtEnd = base::keyboard::wasKeyPressed();
    std::printf("keys [%s] end %d %d pressed %d\n", keys.c_str(), atEnd, againAtEnd, pressedAtEnd ? 1 : 0);
    struct termios settings {};
    if (::isatty(STDOUT_FILENO) != 0 && ::tcgetattr(STDOUT_FILENO, &settings) == 0) {
        std::printf("terminal icanon %d echo %d\n", (settings.c_lflag & ICANON) != 0 ? 1 : 0,
                    (settings.c_lflag & ECHO) != 0 ? 1 : 0);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string const mode = argc > 1 ? argv[1] : "";
    if (mode == "wait") {
        return wait();
    }
    if (mode == "drain") {
        return drain();
    }
    std::fprintf(stderr, "usage: keyboardProbe wait|drain\n");
    return 2;
}
