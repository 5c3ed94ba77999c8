namespace torus {
namespace {
constexpr int kVectorBytes = 16;  // SSE2 on x86-64, and the 16-byte vectors of other processors
}  // namespace
}  // namespace torus

#include "kernel.inl"

namespace torus {

void rasterise_portable(const Turn& turn, const SweepTables& tables, Frame& frame) {
    rasterise_rings(turn, tables, frame);
}

}  // namespace torus
