// Text-mode output as the Windows console layer makes it: a carriage return before every
// line feed, each piece handed over until the output has taken all of it.
#pragma once

#include "output.hpp"

#include <cstddef>

namespace torus {

// Offers the bytes to `take` until it has taken them all; `take(bytes, count)` returns how
// many it took, 0 when the output failed (a count above the one offered is no better). False
// when it failed: what is left is given up rather than offered again to an output that took
// nothing.
template <class Take>
bool hand_over(const char* bytes, std::size_t count, Take& take) {
    while (count > 0) {
        const std::size_t taken = take(bytes, count);
        if (taken == 0 || taken > count) {
            return false;
        }
        bytes += taken;
        count -= taken;
    }
    return true;
}

// The runtime's text mode puts a carriage return before every line feed; the same
// translation is made here into one buffer, so that a whole frame is offered in one piece.
template <class Take>
void write_text_mode(const char* bytes, std::size_t count, Take take) {
    char translated[2 * kOutputSize];
    while (count > 0) {
        std::size_t size = 0;
        for (; count > 0 && size + 2 <= sizeof translated; ++bytes, --count) {
            if (*bytes == '\n') {
                translated[size++] = '\r';
            }
            translated[size++] = *bytes;
        }
        if (!hand_over(translated, size, take)) {
            return;
        }
    }
}

}  // namespace torus
