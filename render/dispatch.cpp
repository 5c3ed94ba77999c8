#include "dispatch.hpp"

#include "frame.hpp"
#include "kernel.hpp"
#include "sweep.hpp"
#include "trigonometry.hpp"

#include <initializer_list>

namespace torus {
namespace {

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

const char* name_of(InstructionSet set) {
    switch (set) {
        case InstructionSet::portable:
            return "portable";
        case InstructionSet::avx2:
            return "avx2";
        case InstructionSet::avx512:
            return "avx512";
    }
    return "unknown";
}

bool built_with(InstructionSet set) {
#ifdef TORUS_KERNEL_AVX2
    constexpr bool with_avx2 = true;
#else
    constexpr bool with_avx2 = false;
#endif
#ifdef TORUS_KERNEL_AVX512
    constexpr bool with_avx512 = true;
#else
    constexpr bool with_avx512 = false;
#endif
    return set == InstructionSet::portable || (set == InstructionSet::avx2 && with_avx2) ||
           (set == InstructionSet::avx512 && with_avx512);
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
