// What every kernel is made of: a ring's layout in memory, the vector types of an instruction
// set, and what each instruction set's kernel provides to the sweep (InstructionSetKernel,
// ListsKept). Everything here has internal linkage and calls nothing inline from elsewhere,
// so that no copy built for a wider instruction set can stand in for the portable one at link
// time: the objects of the wider sets define their kernel's entry alone (test
// wide_kernels_define_their_entry_alone).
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

// A vector's values from anywhere in an array, starting at `from`.
template <class Vector, class T>
void load(Vector& vector, const T* from) {
    __builtin_memcpy(&vector, from, sizeof vector);
}

// The lanes of an instruction set's vector registers, VectorBytes wide, and the words of
// WordBits flags (32 or 64) that a ring's flags are gathered into. The lanes are the
// compilers' own vector types: each operation on them is the same binary32 or integer
// operation in every lane. Integer lanes hold cell numbers, or comparison results: all ones
// where true, zero where false.
template <int VectorBytes, int WordBits>
struct Lanes {
    // (The attribute on the alias, not on the type: GCC 12 drops a dependent vector size
    // written on the type.)
    using IntLanes [[gnu::vector_size(VectorBytes)]] = std::int32_t;
    using FloatLanes [[gnu::vector_size(VectorBytes)]] = float;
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

// The slots of a ring's kept samples in sweep order, with room past the last for a whole
// vector written at the end.
struct KeptList {
    static constexpr int kLength = kSegmentSlots + kMargin;
    std::int32_t slot[kLength];
};

// What the sweep (kernel_rings.hpp) takes from an instruction set: its Lanes, and a function
// made with its own instructions,
//
//   Word word_bits(const WordFlags& word_flags);
//       bit k set where the flag of slot k of the word is true.
template <class Set>
concept InstructionSetKernel = requires(const typename Set::WordFlags& word_flags) {
    { Set::word_bits(word_flags) } -> std::same_as<typename Set::Word>;
};

// A set that also lists the kept slots of a ring with its own instructions, so that the
// sweep's walk over them ends once per ring rather than once per word of flags, where no
// processor predicts it well:
//
//   int list_kept(const RingWords& kept, KeptList& list);
//       the slots of the bits set in the words, in order, from list.slot[0], and how many;
//       it may write a whole vector past the last slot it lists.
template <class Set>
concept ListsKept = requires(const typename Set::RingWords& kept, KeptList& list) {
    { Set::list_kept(kept, list) } -> std::same_as<int>;
};

}  // namespace
}  // namespace torus
