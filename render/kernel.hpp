// The per-frame sweep, built once for each instruction set the rasteriser can run on.
#pragma once

#include "frame.hpp"
#include "sweep.hpp"

namespace torus {

// Sines and cosines of the two rotation angles: the same for every sample of a frame.
struct Turn {
    float sin_A;
    float cos_A;
    float cos_B;
    float sin_B;
};

void rasterise_portable(const Turn& turn, const SweepTables& tables, Frame& frame);
void rasterise_avx2(const Turn& turn, const SweepTables& tables, Frame& frame);
void rasterise_avx512(const Turn& turn, const SweepTables& tables, Frame& frame);

}  // namespace torus
