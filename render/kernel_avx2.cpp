// The kernel for AVX2: vectors of 32 bytes, with the processor's own instructions for
// gathering flags into bits and packing the lanes a mask selects. The intrinsics of
// <immintrin.h> are always inlined and never emitted on their own (GCC declares them
// extern gnu_inline, Clang static), so no copy of them compiled here can serve other files.
#include "assertion.hpp"
#include "frame.hpp"
#include "kernel.hpp"
#include "kernel_lanes.hpp"
#include "kernel_rings.hpp"
#include "sweep.hpp"

#include <immintrin.h>
#include <cstdint>

namespace torus {
namespace {

// Vectors of 32 bytes, words of 32 flags: a byte mask of one register.
struct Avx2 : Lanes<32, 32> {
    static Word word_bits(const WordFlags& word_flags);
    static int list_kept(const RingWords& kept, KeptList& list);
};

// A word's 32 flags in one register: the four vectors' lanes narrowed to bytes by saturating
// packs (all ones stays all ones), which interleave the vectors' halves; one permutation of
// the four-byte groups puts them back in slot order for the byte mask. A word no wider keeps
// the sweep's flags and the values they come from within the sixteen registers.
Avx2::Word Avx2::word_bits(const WordFlags& word_flags) {
    static_assert(kWordVectors == 4);
    const auto v0 = __builtin_bit_cast(__m256i, word_flags.vector[0]);
    const auto v1 = __builtin_bit_cast(__m256i, word_flags.vector[1]);
    const auto v2 = __builtin_bit_cast(__m256i, word_flags.vector[2]);
    const auto v3 = __builtin_bit_cast(__m256i, word_flags.vector[3]);
    // Groups of four bytes: v0 low, v1 low, v2 low, v3 low, v0 high, v1 high, v2 high, v3 high.
    const __m256i bytes =
        _mm256_packs_epi16(_mm256_packs_epi32(v0, v1), _mm256_packs_epi32(v2, v3));
    const __m256i in_order =
        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    return static_cast<Word>(_mm256_movemask_epi8(in_order));
}

// For each pattern of a vector's eight bits, the lanes whose bit is set, in order, four bits
// each.
struct PackingOrders {
    std::uint32_t lanes[1 << 8];
};
constexpr PackingOrders packing_orders() {
    PackingOrders orders{};
    for (int vector_bits = 0; vector_bits < 1 << 8; ++vector_bits) {
        int packed = 0;
        for (int lane = 0; lane < 8; ++lane) {
            if ((vector_bits >> lane & 1) != 0) {
                orders.lanes[vector_bits] |= static_cast<std::uint32_t>(lane) << (4 * packed);
                ++packed;
            }
        }
    }
    return orders;
}
constexpr PackingOrders kPackingOrders = packing_orders();

// Lists the slots whose bits are set, eight at a time, packed by a permutation looked up
// from their bits; returns how many. The permutation reads the low three bits of each
// lane's index, so each lane takes its own four bits by a shift alone.
int Avx2::list_kept(const RingWords& kept, KeptList& list) {
    const __m256i nibbles = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
    IntLanes slots;  // the slots of the lanes at hand
    for (int lane = 0; lane < kLanes; ++lane) {
        slots[lane] = kMargin + lane;
    }
    int count = 0;
    for (const Word kept_bits : kept) {
        for (int first_bit = 0; first_bit < kWordBits; first_bit += kLanes) {
            const auto vector_bits = static_cast<std::uint8_t>(kept_bits >> first_bit);
            const __m256i order = _mm256_srlv_epi32(
                _mm256_set1_epi32(static_cast<int>(kPackingOrders.lanes[vector_bits])), nibbles);
            // A whole vector is written from the next slot: the list has room for it.
            TORUS_ASSERT(count + kLanes <= KeptList::kLength);
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(&list.slot[count]),
                _mm256_permutevar8x32_epi32(__builtin_bit_cast(__m256i, slots), order));
            count += __builtin_popcount(vector_bits);
            slots += kLanes;
        }
    }
    return count;
}

}  // namespace

void rasterise_avx2(const Turn& turn, const SweepTables& tables, Frame& frame) {
    RingKernel<Avx2>::rasterise(turn, tables, frame);
}

}  // namespace torus
