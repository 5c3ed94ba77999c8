// The console on POSIX systems, which have no colour command: the colours go straight to
// the controlling terminal, so standard output carries only the animation.
#include "terminal.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <thread>

namespace torus {

namespace {
constexpr char kLightGreenOnBlack[] = "\x1b[92;40m";  // SGR: bright green text, black background
}

void Terminal::set_up() {
    const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {  // no controlling terminal: no colours to set
        (void)!write(tty, kLightGreenOnBlack, sizeof kLightGreenOnBlack - 1);
        close(tty);
    }
    // A terminal already gets a line at a time; a pipe or file does too, so a reader sees
    // each frame as it is written rather than in blocks several frames late.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

void Terminal::pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace torus
