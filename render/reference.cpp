#include "reference.hpp"

#include "assertion.hpp"
#include "frame.hpp"
#include "rounding.hpp"
#include "shading.hpp"

#include <cmath>
#include <cstdint>

namespace torus {

void plot(Frame& frame, std::int32_t x, std::int32_t y, float inverse_depth, char character) {
    // Row and column first, so an index that happens to land inside the grid
    // (x = 0, y = 5, or x = 85, y = 3) is never read.
    if (!(y <= kRows - 1) || !(y > 0) || !(x > 0) || !(x <= kColumns - 1)) {
        return;
    }
    const std::int32_t cell = x + kColumns * y;
    if (!(inverse_depth > frame.inverse_depth[cell])) {  // strict: an equal one keeps the earlier
        return;
    }
    frame.inverse_depth[cell] = inverse_depth;
    frame.character[cell] = character;
}

char shade(std::int32_t luminance) {
    TORUS_ASSERT(luminance < kRampSize);
    return kRamp[luminance >= 0 ? luminance : 0];
}

// The torus and how it is seen, in the letters the sweep computes with.
//
// The torus is a circle of radius 1 (the tube) swept around the third axis at distance 2
// from it (the ring). j is the angle around the tube, i the angle around the axis:
//   c = sin i    l = cos i    f = sin j    d = cos j
//   h = 2 + cos j, the distance from the axis of the tube's circle point at angle j.
// So the point before turning is (l h, c h, f), and its unit surface normal (l d, c d, f).
//
// The torus turns by A about the first axis, then by B about the third:
//   e = sin A    g = cos A    m = cos B    n = sin B
//   t = c h g - f e, the second coordinate after turning by A; the third is c h e + f g.
//   Turning by B then gives the first coordinate l h m - t n and the second l h n + t m.
//
// The viewer looks along the third axis from 5 units away:
//   D = 1 / (c h e + f g + 5), one over the depth, between 1/8 and 1/2 and greater
//   for nearer points: the inverse depth the frame's depth test keeps.
// The projection scales the first two coordinates by D, then by 30 across and 15 down
// (a cell is about twice as tall as it is wide), around column 40 and row 12; y grows
// down the screen. x and y are truncated to cells.
//
// The light lies in the direction (0, -1, -1) from every point: up the screen and towards
// the viewer. The turned normal's dot product with it lies within -sqrt 2 and sqrt 2; times
// the luminance scale 8 and truncated, it is N, within -11 and 11, the index on the ramp of
// 12 characters, where 0 and below show as ".". Surfaces are hidden by the depth test alone.
void sweep_reference(float A, float B, SampleVisitor visit, void* context) {
    for (float j = 0.0F; static_cast<double>(j) < 6.28; j = rounded_sum(j, 0.07)) {
        for (float i = 0.0F; static_cast<double>(i) < 6.28; i = rounded_sum(i, 0.02)) {
            const auto c = static_cast<float>(std::sin(static_cast<double>(i)));
            const auto d = static_cast<float>(std::cos(static_cast<double>(j)));
            const auto e = static_cast<float>(std::sin(static_cast<double>(A)));
            const auto f = static_cast<float>(std::sin(static_cast<double>(j)));
            const auto g = static_cast<float>(std::cos(static_cast<double>(A)));
            const float h = d + 2.0F;
            float D = f * g;
            D = D + (c * h) * e;
            D = D + 5.0F;
            D = 1.0F / D;
            const auto l = static_cast<float>(std::cos(static_cast<double>(i)));
            const auto m = static_cast<float>(std::cos(static_cast<double>(B)));
            const auto n = static_cast<float>(std::sin(static_cast<double>(B)));
            float t = (c * h) * g;
            t = t - f * e;
            float xr = (l * h) * m;
            xr = xr - t * n;
            xr = xr * (D * 30.0F);
            xr = xr + 40.0F;
            const auto x = static_cast<std::int32_t>(xr);
            float yr = t * m;
            yr = yr + (l * h) * n;
            yr = yr * (D * 15.0F);
            yr = yr + 12.0F;
            const auto y = static_cast<std::int32_t>(yr);
            float Nr = f * e;
            Nr = Nr - (c * d) * g;
            Nr = Nr * m;
            Nr = Nr - (c * d) * e;
            Nr = Nr - f * g;
            Nr = Nr - (l * d) * n;
            Nr = Nr * 8.0F;
            const auto N = static_cast<std::int32_t>(Nr);
            visit(context, Sample{x, y, D, N});
        }
    }
}

void rasterise_reference(float A, float B, Frame& frame) {
    sweep_reference(
        A, B,
        [](void* target, const Sample& s) {
            plot(*static_cast<Frame*>(target), s.x, s.y, s.inverse_depth, shade(s.luminance));
        },
        &frame);
}

}  // namespace torus
