// Sines and cosines as the frames take them: in double on the widened binary32 angle, the
// result rounded back to binary32.
#pragma once

#include <cmath>

namespace torus {

// sin of the angle, taken in double and rounded to binary32.
inline float sine(float angle) {
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

// cos of the angle, taken in double and rounded to binary32.
inline float cosine(float angle) {
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}

}  // namespace torus
