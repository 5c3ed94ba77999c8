namespace torus {
namespace {
constexpr int kVectorBytes = 64;  // AVX-512
}  // namespace
}  // namespace torus

#include "kernel.inl"

namespace torus {
namespace {

// The sign bits of the lanes, which comparisons set in every lane they find true.
std::uint32_t lane_bits(Cells flags) {
    return __builtin_ia32_cvtd2mask512(flags);
}

}  // namespace

void rasterise_avx512(const Turn& turn, const SweepTables& tables, Frame& frame) {
    rasterise_rings(turn, tables, frame);
}

}  // namespace torus
