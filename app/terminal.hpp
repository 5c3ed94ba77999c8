// The real console: standard output, the platform's colours and its pause.
#pragma once

#include <cstddef>

namespace torus {

struct Terminal {
    void set_up();                                     // per platform
    void write(const char* bytes, std::size_t count);  // per platform: one write to the output
    void pause(int milliseconds);                      // per platform
};

}  // namespace torus
