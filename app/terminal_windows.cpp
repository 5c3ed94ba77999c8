// The console on Windows: the command processor's colour command, and virtual-terminal
// processing so that the console interprets the cursor and erase sequences.
#include "terminal.hpp"

#include "animation.hpp"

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

// Standard output stays in the runtime's text mode, which puts a carriage return before
// every line feed. The same translation is made here, so that a frame reaches the console
// in one WriteFile rather than in the runtime's pieces.
void Terminal::write(const char* bytes, std::size_t count) {
    char translated[2 * kOutputSize];
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    while (count > 0) {
        DWORD size = 0;
        for (; count > 0 && size + 2 <= sizeof translated; ++bytes, --count) {
            if (*bytes == '\n') {
                translated[size++] = '\r';
            }
            translated[size++] = *bytes;
        }
        DWORD written = 0;
        WriteFile(out, translated, size, &written, nullptr);
    }
}

void Terminal::pause(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

}  // namespace torus
