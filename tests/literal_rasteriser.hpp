// The rasteriser written out step by step, every sine and cosine taken per sample in the
// order of the sweep. Slow and plain on purpose: the oracle the shipped rasteriser must
// match bit for bit, and the baseline it is measured against.
#pragma once

#include "frame.hpp"

#include <cstdint>

namespace torus::test {

// One sample as it is offered to the plot rule.
struct Sample {
    std::int32_t x;
    std::int32_t y;
    float D;
    std::int32_t N;  // luminance index before clamping
};

// Receives every sample of a frame in sweep order.
using SampleVisitor = void (*)(void* context, const Sample& sample);

// Evaluates all samples of the torus turned by A and B and hands each to the visitor.
void sweep_literally(float A, float B, SampleVisitor visit, void* context);

// Plots every sample into the frame, as the program does.
void rasterise_literally(float A, float B, Frame& frame);

}  // namespace torus::test
