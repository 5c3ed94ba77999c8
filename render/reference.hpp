// The reference rasteriser: a frame written out step by step, every sine and cosine taken
// per sample in the order of the sweep, each sample offered to the plot rule. Slow and plain
// on purpose: it is what a frame is. The kernels must match it bit for bit (the tests check
// them against it), and the benchmark measures them against it. doc/kernel.md derives the
// kernels from it one step at a time.
#pragma once

#include "frame.hpp"

#include <cstdint>

namespace torus {

// Keeps the sample in cell (x, y) if it lies in the plot window and is strictly nearer
// than what the cell holds; the first of equally near samples stays.
void plot(Frame& frame, std::int32_t x, std::int32_t y, float inverse_depth, char character);

// The shading character for the luminance index (at most 11): the ramp, from "." at 0 and
// below.
char shade(std::int32_t luminance);

// One sample as it is offered to the plot rule.
struct Sample {
    std::int32_t x;          // column
    std::int32_t y;          // row, downwards
    float inverse_depth;     // D: one over the depth, greater for nearer
    std::int32_t luminance;  // N: the luminance index before clamping
};

// Receives every sample of a frame in sweep order.
using SampleVisitor = void (*)(void* context, const Sample& sample);

// Evaluates all samples of the torus turned by A and B and hands each to the visitor.
void sweep_reference(float A, float B, SampleVisitor visit, void* context);

// Plots every sample into the frame: the rasteriser as defined.
void rasterise_reference(float A, float B, Frame& frame);

}  // namespace torus
