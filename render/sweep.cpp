/*
 * Builds the sweep tables once, independent of rotation: sines and cosines of every segment angle
 * i and ring angle j, each angle stepped by the shared rounding rule, then each ring's l h and c h
 * products.
 */
#include "sweep.hpp"

#include "rounding.hpp"
#include "trigonometry.hpp"

namespace torus {

void make_tables(SweepTables& tables) {
    float i = 0.0F;
    for (int s = 0; s < kSegmentSlots; ++s) {
        // Padding slots 315 to 319 (kSegmentSlots is (315 + 15) / 16 * 16 = 320) get zeros, so
        // every lane a vector kernel loads holds a finite value.
        const bool swept = s < kSegments;
        tables.sin_i[s] = swept ? sine(i) : 0.0F;
        tables.cos_i[s] = swept ? cosine(i) : 0.0F;
        i = rounded_sum(i, kSegmentStep);
    }
    float j = 0.0F;
    for (int r = 0; r < kRings; ++r) {
        tables.sin_j[r] = sine(j);
        tables.cos_j[r] = cosine(j);
        j = rounded_sum(j, kRingStep);
    }
    for (int r = 0; r < kRings; ++r) {
        // h is rounded once per ring, and each product is rounded after, as the reference rounds
        // (l * h) and (c * h).
        const float h = tables.cos_j[r] + 2.0F;
        for (int s = 0; s < kSegmentSlots; ++s) {
            tables.lh[r][s] = tables.cos_i[s] * h;
            tables.ch[r][s] = tables.sin_i[s] * h;
        }
    }
}

}  // namespace torus
