// The shading ramp: how brightly lit a sample is, as a character.
#pragma once

namespace torus {

// Brightness ramp, darkest to brightest; index 0 also stands for every negative luminance.
inline constexpr char kRamp[] = ".,-~:;=!*#$@";
inline constexpr int kRampSize = sizeof kRamp - 1;  // 12

}  // namespace torus
