// The torus rasteriser: sweeps the torus surface for one pair of angles into a frame.
#pragma once

#include "exact_arithmetic.hpp"
#include "frame.hpp"

#include <cstdint>

namespace torus {

// Brightness ramp, darkest to brightest; index 0 also stands for every negative luminance.
inline constexpr char kRamp[] = ".,-~:;=!*#$@";
inline constexpr int kRampSize = sizeof kRamp - 1;  // 12

// The shading character for luminance index N (at most 11): the ramp, from "." at 0 and below.
char shade(std::int32_t N);

// The sweep angles run from 0 while below 6.28, each step added in double and the sum
// rounded back to binary32.
inline constexpr double kSweepLimit = 6.28;
inline constexpr double kRingStep = 0.07;     // j, around the tube's cross-section
inline constexpr double kSegmentStep = 0.02;  // i, around the torus's axis

// The binary32 value that follows v under the sweep rule.
constexpr float next_sweep_value(float v, double step) {
    return static_cast<float>(static_cast<double>(v) + step);
}

// How many values a sweep with this step visits.
constexpr int sweep_count(double step) {
    int count = 0;
    for (float v = 0.0F; static_cast<double>(v) < kSweepLimit; v = next_sweep_value(v, step)) {
        ++count;
    }
    return count;
}

inline constexpr int kRings = sweep_count(kRingStep);  // 90 values of j
inline constexpr int kSegments =
    sweep_count(kSegmentStep);  // 315 values of i: rounding leaves a 315th under 6.28
static_assert(kRings == 90 && kSegments == 315);

// Room for the segments rounded up to whole 16-lane vectors.
inline constexpr int kSegmentSlots = (kSegments + 15) / 16 * 16;

// Sines and cosines of every sweep angle. They do not depend on the rotation, so they are
// made once and serve every frame. Slots past the last segment hold zeros and are never plotted.
struct SweepTables {
    float sin_i[kSegmentSlots];  // c
    float cos_i[kSegmentSlots];  // l
    float sin_j[kRings];         // f
    float cos_j[kRings];         // d
    // The unturned point's first two coordinates, l h and c h with h = d + 2, each product
    // rounded as the sweep rounds it, ring by ring.
    float lh[kRings][kSegmentSlots];
    float ch[kRings][kSegmentSlots];
};

// Fills the tables with the sweep angles' sines and cosines, each taken in double and rounded.
void make_tables(SweepTables& tables);

// Instruction sets the rasteriser can run on; every one draws exactly the same frame.
enum class Path : std::uint8_t { portable, avx2, avx512 };

// True when this build has a kernel for the path and this processor and its operating
// system can run it.
bool path_supported(Path path);

// The widest path this processor can run.
Path fastest_path();

// Plots every sample of the torus turned by A and B into a cleared frame.
using Rasteriser = void (*)(float A, float B, const SweepTables& tables, Frame& frame);

// The rasteriser that runs on the given path, or the portable one where the path is not
// supported.
Rasteriser rasteriser_for(Path path);

}  // namespace torus
