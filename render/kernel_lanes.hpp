// What every kernel is made of: a ring's layout in memory, the vector types of an instruction
// set, and what each instruction set's kernel provides to the sweep (InstructionSetKernel).
// Everything here has internal linkage and calls nothing inline from elsewhere, so that no
// copy built for a wider instruction set can stand in for the portable one at link time.
#pragma once

#include "sweep.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace torus {
// Internal linkage: each kernel_*.cpp compiles its own copy, for its own instruction set.
namespace {  // NOLINT(cert-dcl59-cpp)

// A segment's place in a ring's arrays: a margin before the first segment, so that every
// segment has a neighbour on both sides, as wide as the widest vector, so that the
// segments' own loads and stores stay aligned.
constexpr int kMargin = 16;
constexpr int kRingSlots = kSegmentSlots + 2 * kMargin;

// One register's lanes in the compilers' own vector types, for each register width in
// bytes; each operation on them is the same binary32 or integer operation in every lane.
// Integer lanes hold cell numbers, or comparison results: all ones where true, zero where
// false.
template <int VectorBytes>
struct VectorTypes;
template <>
struct VectorTypes<16> {
    using IntLanes = std::int32_t __attribute__((vector_size(16)));
    using FloatLanes = float __attribute__((vector_size(16)));
};
template <>
struct VectorTypes<32> {
    using IntLanes = std::int32_t __attribute__((vector_size(32)));
    using FloatLanes = float __attribute__((vector_size(32)));
};
template <>
struct VectorTypes<64> {
    using IntLanes = std::int32_t __attribute__((vector_size(64)));
    using FloatLanes = float __attribute__((vector_size(64)));
};

// A vector's values from anywhere in an array.
template <class Vector, class T>
void load(Vector& vector, const T* first) {
    __builtin_memcpy(&vector, first, sizeof vector);
}

// The lanes of an instruction set's vector registers, VectorBytes wide, and the words of
// WordBits flags (32 or 64) that a ring's flags are gathered into.
template <int VectorBytes, int WordBits>
struct Lanes {
    using IntLanes = typename VectorTypes<VectorBytes>::IntLanes;
    using FloatLanes = typename VectorTypes<VectorBytes>::FloatLanes;
    static constexpr int kLanes = VectorBytes / static_cast<int>(sizeof(float));

    // A word of flags, in an unsigned integer exactly as wide; a ring's flags fill kWords.
    static_assert(WordBits == 32 || WordBits == 64);
    using Word = std::conditional_t<WordBits == 32, std::uint32_t, std::uint64_t>;
    static constexpr int kWordBits = WordBits;
    static constexpr int kWords = kSegmentSlots / kWordBits;
    static_assert(kSegmentSlots % kWordBits == 0 && kWordBits % kLanes == 0 && kLanes <= kMargin);

    // A ring's flags, a bit for each slot. (Array bounds made sizes here: GCC warns of the
    // conversion of an int that depends on the template's arguments.)
    using RingWords = Word[static_cast<std::size_t>(kWords)];

    // The flags of a word's slots, a vector of comparison results for each kLanes of them.
    static constexpr int kWordVectors = kWordBits / kLanes;
    struct WordFlags {
        IntLanes vector[static_cast<std::size_t>(kWordVectors)];
    };
};

// What the sweep (kernel_rings.hpp) takes from an instruction set: its Lanes, and two
// functions made with its own instructions,
//
//   Word word_bits(const WordFlags& flags);
//       bit k set where the flag of slot k of the word is true;
//   template <class Offer>
//   void for_each_kept(const RingWords& kept, Offer offer);
//       offer(slot) for the slot of every bit set in the words, in order.
template <class Set>
concept InstructionSetKernel =
    requires(const typename Set::WordFlags& flags, const typename Set::RingWords& kept,
             void (*offer)(int slot)) {
        { Set::word_bits(flags) } -> std::same_as<typename Set::Word>;
        Set::for_each_kept(kept, offer);
    };

}  // namespace
}  // namespace torus
