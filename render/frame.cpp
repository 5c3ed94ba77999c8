#include "frame.hpp"

#include <cstring>

namespace torus {

void clear(Frame& frame) {
    std::memset(frame.b, kBlank, sizeof frame.b);
    std::memset(frame.z, 0, sizeof frame.z);  // all bits zero is 0.0f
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
