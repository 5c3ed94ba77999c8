// The rotation angles at the start of each frame, advanced one increment at a time: apart
// from the loop's own way of taking a frame's increments together.
#pragma once

#include "animation.hpp"

namespace torus::test {

struct Angles {
    float A;
    float B;
};

// Angles with which frame number `frame` (counting from 1) is drawn.
inline Angles angles_of_frame(long frame) {
    Angles angles{0.0F, 0.0F};
    for (long increments = (frame - 1) * kTextLength; increments > 0; --increments) {
        add_one_increment(angles.A, angles.B);
    }
    return angles;
}

// Moves angles on from the start of one frame to the start of the next.
inline void next_frame(Angles& angles) {
    for (int k = 0; k < kTextLength; ++k) {
        add_one_increment(angles.A, angles.B);
    }
}

}  // namespace torus::test
