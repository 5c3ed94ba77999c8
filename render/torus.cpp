#include "torus.hpp"

#include "frame.hpp"
#include "kernel.hpp"
#include "rounding.hpp"

#include <cmath>
#include <initializer_list>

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

// The rasteriser for the set, or none when this build has no kernel for it (the build
// defines TORUS_KERNEL_* for each kernel it compiled) or this processor cannot run it.
Rasteriser runnable_rasteriser(InstructionSet set) {
    switch (set) {
        case InstructionSet::portable:
            return &rasterise_with<rasterise_portable>;
        case InstructionSet::avx2:
#ifdef TORUS_KERNEL_AVX2
            if (__builtin_cpu_supports("avx2") != 0) {
                return &rasterise_with<rasterise_avx2>;
            }
#endif
            break;
        case InstructionSet::avx512:
#ifdef TORUS_KERNEL_AVX512
            if (__builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512vl") != 0 &&
                __builtin_cpu_supports("avx512bw") != 0 &&
                __builtin_cpu_supports("avx512dq") != 0) {
                return &rasterise_with<rasterise_avx512>;
            }
#endif
            break;
    }
    return nullptr;
}

}  // namespace

void make_tables(SweepTables& tables) {
    float i = 0.0F;
    for (int s = 0; s < kSegmentSlots; ++s) {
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
        const float h = tables.cos_j[r] + 2.0F;
        for (int s = 0; s < kSegmentSlots; ++s) {
            tables.lh[r][s] = tables.cos_i[s] * h;
            tables.ch[r][s] = tables.sin_i[s] * h;
        }
    }
}

bool can_run(InstructionSet set) {
    return runnable_rasteriser(set) != nullptr;
}

InstructionSet widest_instruction_set() {
    for (const InstructionSet set : {InstructionSet::avx512, InstructionSet::avx2}) {
        if (can_run(set)) {
            return set;
        }
    }
    return InstructionSet::portable;
}

Rasteriser rasteriser_for(InstructionSet set) {
    const Rasteriser rasteriser = runnable_rasteriser(set);
    return rasteriser != nullptr ? rasteriser : &rasterise_with<rasterise_portable>;
}

}  // namespace torus
