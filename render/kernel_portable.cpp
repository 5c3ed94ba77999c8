// The kernel every processor runs: the compilers' generic vectors of 16 bytes, SSE2 on
// x86-64 and the vector unit of every other processor the program is built for.
#include "frame.hpp"
#include "kernel.hpp"
#include "kernel_lanes.hpp"
#include "kernel_rings.hpp"
#include "sweep.hpp"

#include <cstdint>

namespace torus {
namespace {

// Bit k of half a word, for lane k % 4 of its vector k / 4.
constexpr int kHalfWordBits = 32;
struct HalfWordBits {
    std::int32_t bit[kHalfWordBits];
};
constexpr HalfWordBits make_half_word_bits() {
    HalfWordBits table{};
    for (int k = 0; k < kHalfWordBits; ++k) {
        table.bit[k] = static_cast<std::int32_t>(1U << k);
    }
    return table;
}
constexpr HalfWordBits kBitOfHalfWordSlot = make_half_word_bits();

// Vectors of 16 bytes, words of 64 flags. The sweep walks the kept slots bit by bit.
struct Portable : Lanes<16, 64> {
    static Word word_bits(const WordFlags& word_flags);
};

// Each half word gathered in the lanes of one vector, every flag ANDed with its own bit
// and ORed in, then its four lanes ORed together: operations every processor has.
Portable::Word Portable::word_bits(const WordFlags& word_flags) {
    static_assert(kLanes == 4 && kWordBits == 2 * kHalfWordBits);
    constexpr int kHalfVectors = kHalfWordBits / kLanes;
    Word bits = 0;
    for (int half = 0; half < 2; ++half) {
        IntLanes gathered = {};
        for (int k = 0; k < kHalfVectors; ++k) {
            const int first_bit = kLanes * k;
            IntLanes bit;
            load(bit, &kBitOfHalfWordSlot.bit[first_bit]);
            gathered |= word_flags.vector[kHalfVectors * half + k] & bit;
        }
        gathered |= __builtin_shufflevector(gathered, gathered, 2, 3, 2, 3);
        gathered |= __builtin_shufflevector(gathered, gathered, 1, 1, 1, 1);
        bits |= static_cast<Word>(static_cast<std::uint32_t>(gathered[0]))
                << (kHalfWordBits * half);
    }
    return bits;
}

}  // namespace

void rasterise_portable(const Turn& turn, const SweepTables& tables, Frame& frame) {
    RingKernel<Portable>::rasterise(turn, tables, frame);
}

}  // namespace torus
