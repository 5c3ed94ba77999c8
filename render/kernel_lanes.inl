// What every kernel shares ahead of its own instruction set's code: the vector types, the
// layout of a ring in memory, and the two functions each instruction set provides. Each
// kernel_*.cpp names kVectorBytes, the width of its set's vector registers, and kWordBits,
// how many flags it gathers into one word of bits (32 or 64), includes this file, defines
// in its anonymous namespace
//
//   Word word_bits(const WordFlags& flags);
//       bit k set where the flag of slot k of the word is true;
//   template <class Offer>
//   void for_each_kept(const Word (&kept)[kWords], Offer offer);
//       offer(slot) for the slot of every bit set in the words, in order
//       (kernel_listed.inl defines it for the kernels that list the slots first);
//
// and then includes kernel.inl, the sweep, which calls them. Everything here has internal
// linkage and calls nothing inline from elsewhere, so that no copy built for a wider
// instruction set can stand in for the portable one at link time.

#include "frame.hpp"
#include "kernel.hpp"
#include "sweep.hpp"

#include <cstdint>
#include <type_traits>

namespace torus {
namespace {

// A segment's place in a ring's arrays: a margin before the first segment, so that every
// segment has a neighbour on both sides, as wide as the widest vector, so that the
// segments' own loads and stores stay aligned.
constexpr int kMargin = 16;
constexpr int kRingSlots = kSegmentSlots + 2 * kMargin;

// The lanes of one vector register, and the words of bits a ring's flags are gathered into.
constexpr int kLanes = kVectorBytes / static_cast<int>(sizeof(float));
constexpr int kWords = kSegmentSlots / kWordBits;
static_assert(kSegmentSlots % kWordBits == 0 && kWordBits % kLanes == 0 && kLanes <= kMargin);

// A word of flags, in an unsigned integer exactly as wide.
static_assert(kWordBits == 32 || kWordBits == 64);
using Word = std::conditional_t<kWordBits == 32, std::uint32_t, std::uint64_t>;

// One register's lanes in the compilers' own vector types; each operation on them is the
// same binary32 or integer operation in every lane. Integer lanes hold cell numbers, or
// comparison results: all ones where true, zero where false.
using IntLanes = std::int32_t __attribute__((vector_size(kLanes * sizeof(std::int32_t))));
using FloatLanes = float __attribute__((vector_size(kLanes * sizeof(float))));

// A vector's values from anywhere in an array.
template <class Vector, class T>
void load(Vector& vector, const T* first) {
    __builtin_memcpy(&vector, first, sizeof vector);
}

// The flags of a word's slots, a vector of comparison results for each kLanes of them.
constexpr int kWordVectors = kWordBits / kLanes;
struct WordFlags {
    IntLanes vector[kWordVectors];
};

}  // namespace
}  // namespace torus
