// The console on Windows: the command processor's colour command, and virtual-terminal
// processing so that the console interprets the cursor and erase sequences.
#include "terminal.hpp"

#include "text_mode.hpp"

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

// Standard output stays in the runtime's text mode, whose translation is made here so that
// a frame reaches the console in one WriteFile rather than in the runtime's pieces. A write
// that takes only part is followed by another for the rest; one that fails, or takes
// nothing, gives up the rest of this write.
void Terminal::write(const char* bytes, std::size_t count) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    write_text_mode(bytes, count, [out](const char* piece, std::size_t size) -> std::size_t {
        DWORD written = 0;
        if (WriteFile(out, piece, static_cast<DWORD>(size), &written, nullptr) == 0) {
            return 0;
        }
        return written;
    });
}

void Terminal::pause(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

}  // namespace torus
