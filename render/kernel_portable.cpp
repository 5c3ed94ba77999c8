#include "frame.hpp"
#include "kernel.hpp"
#include "torus.hpp"

namespace torus {
namespace {
constexpr int kVectorBytes = 16;  // SSE2 on x86-64, and the 16-byte vectors of other processors
}  // namespace
}  // namespace torus

#include "kernel.inl"

#include <cstdint>

namespace torus {
namespace {

// Bit k of half a word, for lane k % 4 of its vector k / 4.
constexpr int kHalfWordBits = 32;
struct HalfWordBits {
    std::int32_t bit[kHalfWordBits];
};
constexpr HalfWordBits make_half_word_bits() {
    HalfWordBits bits{};
    for (int k = 0; k < kHalfWordBits; ++k) {
        bits.bit[k] = static_cast<std::int32_t>(1U << k);
    }
    return bits;
}
constexpr HalfWordBits kHalfWordBitsOf = make_half_word_bits();

// Each half word gathered in the lanes of one vector, every flag ANDed with its own bit
// and ORed in, then its four lanes ORed together: operations every processor has.
std::uint64_t word_bits(const WordFlags& flags) {
    static_assert(kLanes == 4 && kWordBits == 2 * kHalfWordBits);
    constexpr int kHalfVectors = kHalfWordBits / kLanes;
    std::uint64_t bits = 0;
    for (int half = 0; half < 2; ++half) {
        Cells gathered = {};
        for (int k = 0; k < kHalfVectors; ++k) {
            const int first = kLanes * k;
            Cells bit;
            load(bit, &kHalfWordBitsOf.bit[first]);
            gathered |= flags.vector[kHalfVectors * half + k] & bit;
        }
        gathered |= __builtin_shufflevector(gathered, gathered, 2, 3, 2, 3);
        gathered |= __builtin_shufflevector(gathered, gathered, 1, 1, 1, 1);
        bits |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(gathered[0]))
                << (kHalfWordBits * half);
    }
    return bits;
}

// Offers the kept samples of ring r to the depth test in sweep order, walking the set
// bits of each word of flags.
void plot_kept(const Ring& ring, int r, const std::uint64_t (&kept)[kWords], Frame& frame,
               Holders& holders) {
    const auto ring_name = static_cast<unsigned>(r) << kSegmentBits;
    for (int word = 0; word < kWords; ++word) {
        std::uint64_t bits = kept[word];
        const int first = word * kWordBits;
        while (bits != 0) {
            const int s = first + __builtin_ctzll(bits);
            plot_sample(ring, kMargin + s, static_cast<std::uint16_t>(ring_name | unsigned(s)),
                        frame, holders);
            bits &= bits - 1;
        }
    }
}

}  // namespace

void rasterise_portable(const Turn& turn, const SweepTables& tables, Frame& frame) {
    rasterise_rings(turn, tables, frame);
}

}  // namespace torus
