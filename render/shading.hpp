// The shading ramp: how brightly lit a sample is, as a character.
#pragma once

namespace torus {

// Brightness ramp, darkest to brightest; index 0 also stands for every negative luminance.
// Internal linkage, not inline: each file that reads it holds its own 13 bytes, so that the
// kernels built for wider instruction sets define no symbol but their entry.
constexpr char kRamp[] = ".,-~:;=!*#$@";
inline constexpr int kRampSize = sizeof kRamp - 1;  // 12

}  // namespace torus
