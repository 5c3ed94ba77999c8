#include "kernel.inl"

namespace torus {

void rasterise_portable(const Turn& turn, const SweepTables& tables, Frame& frame) {
    rasterise_rings(turn, tables, frame);
}

}  // namespace torus
