// Which kernel draws the frames: one per instruction set, every one drawing exactly the same
// frame, the widest this processor runs picked at start.
#pragma once

#include "frame.hpp"
#include "sweep.hpp"

#include <cstdint>

namespace torus {

// Instruction sets the rasteriser may have a kernel for, narrowest first: each is a row of the
// dispatch's table (dispatch.cpp), in this order, and has its kernel_<set>.cpp.
enum class InstructionSet : std::uint8_t { portable, avx2, avx512 };
inline constexpr InstructionSet kInstructionSets[] = {InstructionSet::portable,
                                                      InstructionSet::avx2, InstructionSet::avx512};

// The set's name, as the tests and the benchmark report it.
const char* name_of(InstructionSet set);

// True when this build has a kernel for the set: the kernels it ships.
bool built_with(InstructionSet set);

// True when this build has a kernel for the set and this processor and its operating
// system can run it.
bool can_run(InstructionSet set);

// The widest instruction set this processor can run.
InstructionSet widest_instruction_set();

// Plots every sample of the torus turned by A and B into a cleared frame.
using Rasteriser = void (*)(float A, float B, const SweepTables& tables, Frame& frame);

// The rasteriser for the given instruction set, or the portable one where this processor
// cannot run that set.
Rasteriser rasteriser_for(InstructionSet set);

}  // namespace torus
