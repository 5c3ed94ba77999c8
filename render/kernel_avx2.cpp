namespace torus {
namespace {
constexpr int kVectorBytes = 32;  // AVX2
}  // namespace
}  // namespace torus

#include "kernel.inl"

namespace torus {

void rasterise_avx2(const Turn& turn, const SweepTables& tables, Frame& frame) {
    rasterise_rings(turn, tables, frame);
}

}  // namespace torus
