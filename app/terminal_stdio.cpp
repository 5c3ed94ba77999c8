// The parts of the console that are standard output on every platform.
#include "terminal.hpp"

#include <cstdio>

namespace torus {

// fputs writes the text unchanged, as printf would a text without conversions.
void Terminal::text(const char* text) {
    std::fputs(text, stdout);
}

void Terminal::put(char byte) {
    std::putchar(static_cast<unsigned char>(byte));
}

void Terminal::ring() {
    std::putchar('\a');  // BEL
}

}  // namespace torus
