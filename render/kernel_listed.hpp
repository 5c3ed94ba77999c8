// The walk over a ring's kept slots for the kernels that list them first, AVX2 and AVX-512:
// the walk then ends once per ring rather than once per word of flags, where no processor
// predicts it well. Each of those kernels lists the slots with its own instruction set's
// packing (ListsKept), and its for_each_kept is for_each_listed.
#pragma once

#include "kernel_lanes.hpp"
#include "sweep.hpp"

#include <concepts>
#include <cstdint>

namespace torus {
// Internal linkage: each kernel_*.cpp compiles its own copy, for its own instruction set.
namespace {  // NOLINT(cert-dcl59-cpp)

// The slots of a ring's kept samples in sweep order, with room past the last for a whole
// vector written at the end.
struct KeptList {
    std::int32_t slot[kSegmentSlots + kMargin];
};

// A kernel that lists the slots of the bits set in the words, in order, from list.slot[0],
// and returns how many:
//
//   int list_kept(const RingWords& kept, KeptList& list);
//
// It may write a whole vector past the last slot it lists.
template <class Set>
concept ListsKept = requires(const typename Set::RingWords& kept, KeptList& list) {
    { Set::list_kept(kept, list) } -> std::same_as<int>;
};

// Offers the slot of every bit set in the words, in order, from the list of them.
template <ListsKept Set, class Offer>
void for_each_listed(const typename Set::RingWords& kept, Offer offer) {
    KeptList list;
    const int count = Set::list_kept(kept, list);
    // Only the first `count` slots of the list are filled.
    for (int k = 0; k < count; ++k) {  // NOLINT(modernize-loop-convert)
        offer(list.slot[k]);
    }
}

}  // namespace
}  // namespace torus
