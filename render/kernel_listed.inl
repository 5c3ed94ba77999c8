// The kept samples of a ring listed before the depth test, for the instruction sets that
// take a vector's flags as bits and pack its flagged lanes quickly: the walk over them then
// ends once per ring rather than once per word of flags, where no processor predicts it
// well. Included after kernel.inl by the kernels that list.

#include <cstdint>

namespace torus {
namespace {

// One bit for each lane of the vector, set where its flag is: each instruction set's own,
// defined in its kernel file.
std::uint32_t lane_bits(Cells flags);

// The lanes' bits of each vector, side by side.
std::uint64_t word_bits(const WordFlags& flags) {
    std::uint64_t bits = 0;
    for (int k = 0; k < kWordVectors; ++k) {
        bits |= static_cast<std::uint64_t>(lane_bits(flags.vector[k])) << (kLanes * k);
    }
    return bits;
}

// The slots of a ring's kept samples in sweep order, with room past the last for the whole
// vector that writes it.
struct KeptList {
    std::int32_t slot[kSegmentSlots + kMargin];
};

// Lists the slots whose flags are set in the words, in order; returns how many: each
// instruction set's own, defined in its kernel file.
int list_kept(const std::uint64_t (&kept)[kWords], KeptList& list);

// The slot of each segment in a ring's arrays, from which list_kept picks.
struct SlotNumbers {
    std::int32_t slot[kSegmentSlots];
};
constexpr SlotNumbers slot_numbers() {
    SlotNumbers numbers{};
    for (int s = 0; s < kSegmentSlots; ++s) {
        numbers.slot[s] = kMargin + s;
    }
    return numbers;
}
constexpr SlotNumbers kSlotNumbers = slot_numbers();

// Offers the kept samples of ring r to the depth test in sweep order, listed first.
void plot_kept(const Ring& ring, int r, const std::uint64_t (&kept)[kWords], Frame& frame,
               Holders& holders) {
    KeptList list;
    const int count = list_kept(kept, list);
    const auto ring_name = static_cast<unsigned>(r) << kSegmentBits;
    for (int k = 0; k < count; ++k) {
        const int slot = list.slot[k];
        plot_sample(ring, slot, static_cast<std::uint16_t>(ring_name | unsigned(slot - kMargin)),
                    frame, holders);
    }
}

}  // namespace
}  // namespace torus
