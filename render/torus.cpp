#include "torus.hpp"

#include "kernel.hpp"

#include <cmath>

namespace torus {
namespace {

// sin and cos are taken in double on the widened binary32 angle, then rounded back.
float sine(float angle) {
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}
float cosine(float angle) {
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}

// A kernel behind the common signature: the turn's sines and cosines, once per frame.
template <void (*kernel)(const Turn&, const SweepTables&, Frame&)>
void rasterise_with(float A, float B, const SweepTables& tables, Frame& frame) {
    kernel(Turn{sine(A), cosine(A), cosine(B), sine(B)}, tables, frame);
}

}  // namespace

char shade(std::int32_t N) {
    return kRamp[N >= 0 ? N : 0];
}

void make_tables(SweepTables& tables) {
    float i = 0.0F;
    for (int s = 0; s < kSegmentSlots; ++s) {
        const bool swept = s < kSegments;
        tables.sin_i[s] = swept ? sine(i) : 0.0F;
        tables.cos_i[s] = swept ? cosine(i) : 0.0F;
        i = next_sweep_value(i, kSegmentStep);
    }
    float j = 0.0F;
    for (int r = 0; r < kRings; ++r) {
        tables.sin_j[r] = sine(j);
        tables.cos_j[r] = cosine(j);
        j = next_sweep_value(j, kRingStep);
    }
}

bool path_supported(Path path) {
    switch (path) {
        case Path::portable:
            return true;
        case Path::avx2:
            return __builtin_cpu_supports("avx2") != 0;
        case Path::avx512:
            return __builtin_cpu_supports("avx512f") != 0 &&
                   __builtin_cpu_supports("avx512vl") != 0 &&
                   __builtin_cpu_supports("avx512bw") != 0 &&
                   __builtin_cpu_supports("avx512dq") != 0;
    }
    return false;
}

Path fastest_path() {
    if (path_supported(Path::avx512)) {
        return Path::avx512;
    }
    if (path_supported(Path::avx2)) {
        return Path::avx2;
    }
    return Path::portable;
}

Rasteriser rasteriser_for(Path path) {
    switch (path) {
        case Path::portable:
            break;
        case Path::avx2:
            return &rasterise_with<rasterise_avx2>;
        case Path::avx512:
            return &rasterise_with<rasterise_avx512>;
    }
    return &rasterise_with<rasterise_portable>;
}

}  // namespace torus
