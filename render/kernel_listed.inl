// The walk over a ring's kept slots for the kernels that list them first, AVX2 and AVX-512:
// the walk then ends once per ring rather than once per word of flags, where no processor
// predicts it well. Each of those kernel_*.cpp includes this file after kernel_lanes.inl
// and defines in its anonymous namespace, with its own instruction set's packing,
//
//   int list_kept(const Word (&kept)[kWords], KeptList& list);
//       the slots of the bits set in the words, in order, from list.slot[0]; returns how
//       many;
//
// which may write a whole vector past the last slot it lists.

#include "kernel.hpp"
#include "sweep.hpp"

#include <cstdint>

namespace torus {
namespace {

// The slots of a ring's kept samples in sweep order, with room past the last for a whole
// vector written at the end.
struct KeptList {
    std::int32_t slot[kSegmentSlots + kMargin];
};

int list_kept(const Word (&kept)[kWords], KeptList& list);

// Offers the slot of every bit set in the words, in order, from the list of them.
template <class Offer>
void for_each_kept(const Word (&kept)[kWords], Offer offer) {
    KeptList list;
    const int count = list_kept(kept, list);
    // Only the first `count` slots of the list are filled.
    for (int k = 0; k < count; ++k) {  // NOLINT(modernize-loop-convert)
        offer(list.slot[k]);
    }
}

}  // namespace
}  // namespace torus
