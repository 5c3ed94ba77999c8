// The one rounding rule of the angles: every step is added in double and the sum rounded
// back to binary32. The sweep's angles and the rotation's both follow it.
#pragma once

namespace torus {

// The value widened to double, the step added in double, the sum rounded to the nearest
// binary32 (ties to even).
constexpr float rounded_sum(float value, double step) {
    return static_cast<float>(static_cast<double>(value) + step);
}

}  // namespace torus
