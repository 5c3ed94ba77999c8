// The real console: standard output, the platform's colours and its pause.
#pragma once

#include <cstddef>

namespace torus {

struct Terminal {
    void set_up();                                     // per platform
    void write(const char* bytes, std::size_t count);  // per platform: one write to the output
    void pause(int milliseconds);                      // per platform
};

#ifndef _WIN32
// Every byte to the file descriptor, in order: the POSIX console's standard output goes
// through here. Gives up the rest only when the descriptor fails for good.
void write_all(int fd, const char* bytes, std::size_t count);
#endif

}  // namespace torus
