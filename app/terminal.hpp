// The real console: standard output, the platform's colours and its pause.
#pragma once

namespace torus {

struct Terminal {
    void set_up();  // per platform
    void text(const char* text);
    void put(char byte);
    void pause(int milliseconds);  // per platform
    void ring();
};

}  // namespace torus
