// The console on Windows: the command processor's colour command, and virtual-terminal
// processing so that the console interprets the cursor and erase sequences.
#include "terminal.hpp"

#include <cstdlib>
#include <windows.h>

namespace torus {

void Terminal::set_up() {
    std::system("color A");  // light-green text on a black background, the whole window
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode) != 0) {  // not a console: nothing to switch on
        SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

void Terminal::pause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

}  // namespace torus
