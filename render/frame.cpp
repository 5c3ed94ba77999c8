#include "frame.hpp"

#include <cstdint>
#include <cstring>

namespace torus {

void clear(Frame& frame) {
    std::memset(frame.b, kBlank, sizeof frame.b);
    std::memset(frame.z, 0, sizeof frame.z);  // all bits zero is 0.0f
}

char* write_text(const Frame& frame, char* out) {
    // Each row's line feed stands at its column 0; columns 1 to 79 follow as they are.
    for (int row = 0; row < kRows; ++row) {
        *out++ = kLineFeed;
        std::memcpy(out, &frame.b[row * kColumns + 1], kColumns - 1);
        out += kColumns - 1;
    }
    *out++ = kLineFeed;  // position 1760
    return out;
}

void plot(Frame& frame, std::int32_t x, std::int32_t y, float D, char character) {
    // Row and column first, so an index that happens to land inside the grid
    // (x = 0, y = 5, or x = 85, y = 3) is never read.
    if (!(y <= kRows - 1) || !(y > 0) || !(x > 0) || !(x <= kColumns - 1)) {
        return;
    }
    const std::int32_t o = x + kColumns * y;
    if (!(D > frame.z[o])) {  // strict: an equal depth keeps the earlier sample
        return;
    }
    frame.z[o] = D;
    frame.b[o] = character;
}

}  // namespace torus
