#include "frame.hpp"

#include <cstring>

namespace torus {

void clear(Frame& frame) {
    std::memset(frame.character, kBlank, sizeof frame.character);
    std::memset(frame.inverse_depth, 0, sizeof frame.inverse_depth);  // all bits zero is 0.0f
}

char* write_text(const Frame& frame, char* out) {
    // Each row's line feed stands at its column 0; columns 1 to 79 follow as they are.
    for (int row = 0; row < kRows; ++row) {
        *out++ = kLineFeed;
        std::memcpy(out, &frame.character[row * kColumns + 1], kColumns - 1);
        out += kColumns - 1;
    }
    *out++ = kLineFeed;  // position 1760
    return out;
}

}  // namespace torus
