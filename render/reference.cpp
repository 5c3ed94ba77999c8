#include "reference.hpp"

#include "frame.hpp"
#include "rounding.hpp"
#include "torus.hpp"

#include <cmath>
#include <cstdint>

namespace torus {

void plot(Frame& frame, std::int32_t x, std::int32_t y, float D, char character) {
    // Row and column first, so an index that happens to land inside the grid
    // (x = 0, y = 5, or x = 85, y = 3) is never read.
    if (!(y <= kRows - 1) || !(y > 0) || !(x > 0) || !(x <= kColumns - 1)) {
        return;
    }
    const std::int32_t o = x + kColumns * y;
    if (!(D > frame.z[o])) {  // strict: an equal depth keeps the earlier sample
        return;
    }
    frame.z[o] = D;
    frame.b[o] = character;
}

char shade(std::int32_t N) {
    return kRamp[N >= 0 ? N : 0];
}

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
            plot(*static_cast<Frame*>(target), s.x, s.y, s.D, shade(s.N));
        },
        &frame);
}

}  // namespace torus
