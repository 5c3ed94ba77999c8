// The console on POSIX systems, which have no colour command: the colours go straight to
// the controlling terminal, so standard output carries only the animation.
#include "terminal.hpp"

#include <fcntl.h>
#ifdef __wasi__
#include <poll.h>  // WASI's C library: its <sys/poll.h> only points here, with a warning
#else
#include <sys/poll.h>
#endif
#include <time.h>  // NOLINT(modernize-deprecated-headers): nanosleep is POSIX, not C++
#include <unistd.h>
#include <cerrno>
#include <cstddef>

namespace torus {

namespace {
constexpr char kLightGreenOnBlack[] = "\x1b[92;40m";  // SGR: bright green text, black background

// Blocks until fd can take bytes again; false when it never will (an error, a hang-up, a
// descriptor that is not open, or a failed wait), so that a dead output is not polled for ever.
bool wait_until_writable(int fd) {
    pollfd entry{fd, POLLOUT, 0};
    int ready = 0;
    do {
        ready = poll(&entry, 1, -1);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}
}  // namespace

void Terminal::set_up() {
    const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {  // no controlling terminal: no colours to set
        (void)!::write(tty, kLightGreenOnBlack, sizeof kLightGreenOnBlack - 1);
        close(tty);
    }
}

// A write(2) takes what the output has room for: all of it, part of it, or, on a full
// non-blocking output, none (EAGAIN). An interrupted write is made again, a full output is
// waited for, and each further write starts where the last one stopped. Any other failure
// (a reader gone with the broken-pipe signal ignored, a full disk) gives up the rest.
void write_all(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written > 0) {
            bytes += written;
            count -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_until_writable(fd)) {
                return;
            }
        } else {
            return;
        }
    }
}

// Straight to the output, not through stdio: the loop hands over a whole frame, and one
// write(2) delivers it wherever the output takes it whole (a pipe takes up to PIPE_BUF bytes
// at once). The animation goes on whatever the output does; a reader that goes away ends it
// by the broken-pipe signal.
void Terminal::write(const char* bytes, std::size_t count) {
    write_all(STDOUT_FILENO, bytes, count);
}

// nanosleep(2), not std::this_thread, which WASI's single-threaded C++ library leaves out; a
// signal that cuts the pause short leaves the rest of it to sleep.
void Terminal::pause(int milliseconds) {
    timespec rest{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) < 0 && errno == EINTR) {
    }
}

}  // namespace torus
