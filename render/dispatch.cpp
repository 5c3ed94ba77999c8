#include "dispatch.hpp"

#include "assertion.hpp"
#include "frame.hpp"
#include "kernel.hpp"
#include "sweep.hpp"
#include "trigonometry.hpp"

#include <cstddef>
#include <iterator>

namespace torus {
namespace {

// A kernel's entry.
using Kernel = void (*)(const Turn& turn, const SweepTables& tables, Frame& frame);

// A kernel behind the common signature: the turn's sines and cosines, once per frame.
template <Kernel kernel>
void rasterise_with(float A, float B, const SweepTables& tables, Frame& frame) {
    // Every kernel finds the cells its samples hold by their inverse depth above 0.
    TORUS_ASSERT(is_clear(frame));
    kernel(Turn{sine(A), cosine(A), cosine(B), sine(B)}, tables, frame);
}

// The kernel's rasteriser where the build has it, else none: a kernel the build did not
// compile is never named in the code it makes.
template <bool built, Kernel kernel>
constexpr Rasteriser rasteriser_if() {
    if constexpr (built) {
        return &rasterise_with<kernel>;
    } else {
        return nullptr;
    }
}

// Whether the build compiled each set's kernel (cmake/kernels.cmake defines TORUS_KERNEL_<SET>
// for each it compiles: the x86 sets on x86-64 alone), and whether this processor and its
// operating system run the set's instructions, asked only where the kernel is built.
bool runs_everywhere() {
    return true;
}
#ifdef TORUS_KERNEL_AVX2
constexpr bool kBuiltAvx2 = true;
bool runs_avx2() {
    return __builtin_cpu_supports("avx2") != 0;
}
#else
constexpr bool kBuiltAvx2 = false;
bool runs_avx2() {
    return false;
}
#endif
#ifdef TORUS_KERNEL_AVX512
constexpr bool kBuiltAvx512 = true;
bool runs_avx512() {
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512vl") != 0 &&
           __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("avx512dq") != 0;
}
#else
constexpr bool kBuiltAvx512 = false;
bool runs_avx512() {
    return false;
}
#endif

// An instruction set's row in the dispatch's table.
struct InstructionSetRow {
    InstructionSet set;
    const char* name;       // as the tests and the benchmark report it
    bool built;             // this build has its kernel
    bool (*runs)();         // this processor and its operating system run its instructions
    Rasteriser rasteriser;  // its kernel, where built
};

// Every instruction set, narrowest first: the first runs on every processor, and the widest
// that a processor runs is the last it runs.
constexpr InstructionSetRow kTable[] = {
    {InstructionSet::portable, "portable", true, runs_everywhere,
     rasteriser_if<true, rasterise_portable>()},
    {InstructionSet::avx2, "avx2", kBuiltAvx2, runs_avx2,
     rasteriser_if<kBuiltAvx2, rasterise_avx2>()},
    {InstructionSet::avx512, "avx512", kBuiltAvx512, runs_avx512,
     rasteriser_if<kBuiltAvx512, rasterise_avx512>()},
};

// Whether the table has a row for each set of the list, in its order.
constexpr bool rows_follow_the_list() {
    if (std::size(kTable) != std::size(kInstructionSets)) {
        return false;
    }
    for (std::size_t k = 0; k < std::size(kTable); ++k) {
        if (kTable[k].set != kInstructionSets[k] || static_cast<std::size_t>(kTable[k].set) != k) {
            return false;
        }
    }
    return true;
}
static_assert(rows_follow_the_list());

// The set's row.
const InstructionSetRow& row_of(InstructionSet set) {
    return kTable[static_cast<std::size_t>(set)];
}

}  // namespace

const char* name_of(InstructionSet set) {
    return row_of(set).name;
}

bool built_with(InstructionSet set) {
    return row_of(set).built;
}

bool can_run(InstructionSet set) {
    const InstructionSetRow& row = row_of(set);
    return row.built && row.runs();
}

InstructionSet widest_instruction_set() {
    InstructionSet widest = kTable[0].set;
    for (const InstructionSetRow& row : kTable) {
        if (can_run(row.set)) {
            widest = row.set;
        }
    }
    return widest;
}

Rasteriser rasteriser_for(InstructionSet set) {
    return can_run(set) ? row_of(set).rasteriser : kTable[0].rasteriser;
}

}  // namespace torus
