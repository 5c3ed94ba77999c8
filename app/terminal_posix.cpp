// The console on POSIX systems, which have no colour command: the colours go straight to
// the controlling terminal, so standard output carries only the animation.
#include "terminal.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstddef>
#include <thread>

namespace torus {

namespace {
constexpr char kLightGreenOnBlack[] = "\x1b[92;40m";  // SGR: bright green text, black background
}

void Terminal::set_up() {
    const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {  // no controlling terminal: no colours to set
        (void)!::write(tty, kLightGreenOnBlack, sizeof kLightGreenOnBlack - 1);
        close(tty);
    }
}

// Straight to the output, not through stdio: the loop hands over a whole frame, and one
// write(2) delivers it. A pipe takes up to PIPE_BUF bytes whole; a terminal or file that
// takes fewer gets the rest in further writes. A failed write is ignored: the animation
// goes on, and a reader that goes away ends it by the broken-pipe signal.
void Terminal::write(const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, count);
        if (written <= 0) {
            return;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

void Terminal::pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace torus
