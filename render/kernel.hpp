// The per-frame sweep, built once for each instruction set the rasteriser can run on.
#pragma once

#include "frame.hpp"
#include "sweep.hpp"

namespace torus {

// Sines and cosines of the two rotation angles: the same for every sample of a frame.
struct Turn {
    float e;  // sin A
    float g;  // cos A
    float m;  // cos B
    float n;  // sin B
};

void rasterise_portable(const Turn& turn, const SweepTables& tables, Frame& frame);
void rasterise_avx2(const Turn& turn, const SweepTables& tables, Frame& frame);
void rasterise_avx512(const Turn& turn, const SweepTables& tables, Frame& frame);

}  // namespace torus
