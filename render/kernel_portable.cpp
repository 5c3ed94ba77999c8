namespace torus {
namespace {
constexpr int kVectorBytes = 16;  // SSE2 on x86-64, and the 16-byte vectors of other processors
}  // namespace
}  // namespace torus

#include "kernel.inl"

#include <cstdint>

namespace torus {
namespace {

// Bit k of a word, for lane k.
struct LaneBits {
    std::int32_t bit[kLanes];
};
constexpr LaneBits make_lane_bits() {
    LaneBits bits{};
    for (int k = 0; k < kLanes; ++k) {
        bits.bit[k] = 1 << k;
    }
    return bits;
}

// The lanes of a vector ORed together, halving it until one lane is left.
std::uint32_t or_lanes(Cells v) {
    static_assert(kLanes == 4);
    v |= __builtin_shufflevector(v, v, 2, 3, 2, 3);
    v |= __builtin_shufflevector(v, v, 1, 1, 1, 1);
    return static_cast<std::uint32_t>(v[0]);
}

// Each lane's own bit, ORed across the vector: operations every processor has.
std::uint32_t lane_bits(Cells flags) {
    constexpr LaneBits kBits = make_lane_bits();
    Cells bit;
    load(bit, &kBits.bit[0]);
    return or_lanes(flags & bit);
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
