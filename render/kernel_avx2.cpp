namespace torus {
namespace {
constexpr int kVectorBytes = 32;  // AVX2
}  // namespace
}  // namespace torus

#include "kernel.inl"

namespace torus {
namespace {

// The sign bits of the lanes, which comparisons set in every lane they find true.
std::uint32_t lane_bits(Cells flags) {
    using Floats = float __attribute__((vector_size(32)));
    return static_cast<std::uint32_t>(
        __builtin_ia32_movmskps256(__builtin_bit_cast(Floats, flags)));
}

}  // namespace

void rasterise_avx2(const Turn& turn, const SweepTables& tables, Frame& frame) {
    rasterise_rings(turn, tables, frame);
}

}  // namespace torus
