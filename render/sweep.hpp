// The sweep over the torus surface: its angles, and the tables of their sines and cosines.
#pragma once

#include "exact_arithmetic.hpp"
#include "rounding.hpp"

namespace torus {

// The sweep angles run from 0 while below 6.28, each step added by the rounding rule.
inline constexpr double kSweepLimit = 6.28;
inline constexpr double kRingStep = 0.07;     // j, around the tube's cross-section
inline constexpr double kSegmentStep = 0.02;  // i, around the torus's axis

// How many values a sweep with this step visits.
constexpr int sweep_count(double step) {
    int count = 0;
    for (float v = 0.0F; static_cast<double>(v) < kSweepLimit; v = rounded_sum(v, step)) {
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

}  // namespace torus
