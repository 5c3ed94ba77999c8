// The sweep itself. Each kernel_*.cpp includes this file and compiles it for its own
// instruction set, so everything here has internal linkage and calls nothing inline from
// elsewhere: no copy built for a wider instruction set can stand in for the portable one.
//
// A ring (one value of j) is drawn in two phases. The first works on all its segments at
// once, in the vector registers: every term of a sample, its cell and its shade. The
// second offers the samples to the depth test in sweep order, one at a time and without
// branches, since which sample keeps a cell depends on the order among equal depths.

#include "frame.hpp"
#include "kernel.hpp"
#include "torus.hpp"

#include <cstdint>

namespace torus {
namespace {

// What the first phase hands the second for each segment of a ring.
struct RingSamples {
    std::int32_t cell[kSegmentSlots];  // o, or 0 for a sample outside the plot window
    float depth[kSegmentSlots];        // D, or 0 for a sample outside the plot window
    std::int32_t shade[kSegmentSlots]; // ramp index, negative luminance clamped to 0
};

// Projects and shades every segment of the ring whose cross-section angle has cosine d
// and sine f. Each line rounds to binary32 exactly where the sweep's grouping says.
void project_ring(const Turn& turn, const SweepTables& tables, float d, float f,
                  RingSamples& out) {
    const float e = turn.e;
    const float g = turn.g;
    const float m = turn.m;
    const float n = turn.n;
    const float h = d + 2.0F;  // distance of the sample from the torus's axis, over cos i or sin i
    const float fg = f * g;
    const float fe = f * e;
    for (int s = 0; s < kSegmentSlots; ++s) {
        const float c = tables.sin_i[s];
        const float l = tables.cos_i[s];
        const float ch = c * h;  // second coordinate of the unturned point
        const float lh = l * h;  // first coordinate of the unturned point
        // One over the depth: the third coordinate after turning by A, plus the viewer's 5.
        const float D = 1.0F / ((fg + ch * e) + 5.0F);
        const float t = ch * g - fe;  // second coordinate after turning by A
        // Turned by B about the third axis, then scaled by D into cells around (40, 12).
        const std::int32_t x = static_cast<std::int32_t>((lh * m - t * n) * (D * 30.0F) + 40.0F);
        const std::int32_t y = static_cast<std::int32_t>((t * m + lh * n) * (D * 15.0F) + 12.0F);
        // The turned surface normal against the light from (0, -1, -1), times 8.
        const float cd = c * d;
        const float ld = l * d;
        const std::int32_t N =
            static_cast<std::int32_t>(((((fe - cd * g) * m - cd * e) - fg) - ld * n) * 8.0F);
        const bool inside = (y <= kRows - 1) & (y > 0) & (x > 0) & (x <= kColumns - 1);
        out.cell[s] = inside ? x + kColumns * y : 0;
        out.depth[s] = inside ? D : 0.0F;
        out.shade[s] = N > 0 ? N : 0;
    }
}

// Offers the ring's samples to the depth test in sweep order. A sample outside the window
// comes with depth 0 and cell 0, and 0 never beats the 0 that cell 0 keeps all frame.
void plot_ring(const RingSamples& samples, Frame& frame) {
    for (int s = 0; s < kSegments; ++s) {
        const std::int32_t o = samples.cell[s];
        const float D = samples.depth[s];
        const float held = frame.z[o];
        const bool nearer = D > held;  // strict: the earlier of equal depths stays
        frame.z[o] = nearer ? D : held;
        frame.b[o] = nearer ? kRamp[samples.shade[s]] : frame.b[o];
    }
}

// Draws every ring of the torus, in sweep order.
void rasterise_rings(const Turn& turn, const SweepTables& tables, Frame& frame) {
    RingSamples samples;
    for (int r = 0; r < kRings; ++r) {
        project_ring(turn, tables, tables.cos_j[r], tables.sin_j[r], samples);
        plot_ring(samples, frame);
    }
}

}  // namespace
}  // namespace torus
