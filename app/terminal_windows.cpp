// The console on Windows: the command processor's colour command, and virtual-terminal
// processing so that the console interprets the cursor and erase sequences.
#include "terminal.hpp"

#include <windows.h>
#include <cstdlib>

namespace torus {

void Terminal::set_up() {
    // The command processor's colour command: light-green text on black, the whole window.
    std::system("color A");  // NOLINT(cert-env33-c): running this command is the point
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode) != 0) {  // not a console: nothing to switch on
        SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

void Terminal::pause(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

}  // namespace torus
