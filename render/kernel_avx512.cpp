#include "frame.hpp"
#include "kernel.hpp"
#include "torus.hpp"

namespace torus {
namespace {
constexpr int kVectorBytes = 64;  // AVX-512
}  // namespace
}  // namespace torus

#include "kernel.inl"
#include "kernel_listed.inl"

#include <cstdint>

namespace torus {
namespace {

// The sign bits of the lanes, which comparisons set in every lane they find true.
std::uint32_t lane_bits(Cells flags) {
    return __builtin_ia32_cvtd2mask512(flags);
}

// Sixteen slots at a time, packed by the processor's compress under a mask of their flags.
int list_kept(const std::uint64_t (&kept)[kWords], KeptList& list) {
    int count = 0;
    for (int word = 0; word < kWords; ++word) {
        for (int lane = 0; lane < kWordBits; lane += kLanes) {
            const auto flags = static_cast<std::uint16_t>(kept[word] >> lane);
            Cells slots;
            load(slots, &kSlotNumbers.slot[word * kWordBits + lane]);
            const Cells packed = __builtin_ia32_compresssi512_mask(slots, Cells{}, flags);
            __builtin_memcpy(&list.slot[count], &packed, sizeof packed);
            count += __builtin_popcount(flags);
        }
    }
    return count;
}

}  // namespace

void rasterise_avx512(const Turn& turn, const SweepTables& tables, Frame& frame) {
    rasterise_rings(turn, tables, frame);
}

}  // namespace torus
