namespace torus {
namespace {
constexpr int kVectorBytes = 64;  // AVX-512
}  // namespace
}  // namespace torus

#include "kernel.inl"

namespace torus {

void rasterise_avx512(const Turn& turn, const SweepTables& tables, Frame& frame) {
    rasterise_rings(turn, tables, frame);
}

}  // namespace torus
