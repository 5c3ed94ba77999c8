// The kernel for AVX-512: vectors of 64 bytes, whose comparisons give a bit per lane and
// whose compress packs the lanes a mask selects. The intrinsics of <immintrin.h> are always
// inlined and never emitted on their own (GCC declares them extern gnu_inline, Clang
// static), so no copy of them compiled here can serve other files.
#include "assertion.hpp"
#include "frame.hpp"
#include "kernel.hpp"
#include "kernel_lanes.hpp"
#include "kernel_rings.hpp"
#include "sweep.hpp"

#include <immintrin.h>

namespace torus {
namespace {

// Vectors of 64 bytes, words of 64 flags: a byte mask of one register.
struct Avx512 : Lanes<64, 64> {
    static Word word_bits(const WordFlags& word_flags);
    static int list_kept(const RingWords& kept, KeptList& list);
};

// A word's 64 flags in one register: the four vectors' lanes narrowed to bytes by saturating
// packs (all ones stays all ones), which interleave the vectors' quarters; one permutation
// of the four-byte groups puts them back in slot order for the byte mask.
Avx512::Word Avx512::word_bits(const WordFlags& word_flags) {
    static_assert(kWordVectors == 4);
    const auto v0 = __builtin_bit_cast(__m512i, word_flags.vector[0]);
    const auto v1 = __builtin_bit_cast(__m512i, word_flags.vector[1]);
    const auto v2 = __builtin_bit_cast(__m512i, word_flags.vector[2]);
    const auto v3 = __builtin_bit_cast(__m512i, word_flags.vector[3]);
    // Group 4 q + k holds quarter q of vector k.
    const __m512i bytes =
        _mm512_packs_epi16(_mm512_packs_epi32(v0, v1), _mm512_packs_epi32(v2, v3));
    // Under an all-ones mask: GCC 12's unmasked form warns of an uninitialised value in its
    // own header.
    const __m512i in_order = _mm512_maskz_permutexvar_epi32(
        0xFFFF, _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), bytes);
    return _mm512_movepi8_mask(in_order);
}

// Lists the slots whose bits are set, sixteen at a time, packed by the processor's compress
// under a mask of their bits; returns how many.
int Avx512::list_kept(const RingWords& kept, KeptList& list) {
    IntLanes slots;  // the slots of the lanes at hand
    for (int lane = 0; lane < kLanes; ++lane) {
        slots[lane] = kMargin + lane;
    }
    int count = 0;
    for (const Word kept_bits : kept) {
        for (int first_bit = 0; first_bit < kWordBits; first_bit += kLanes) {
            const auto vector_bits = static_cast<__mmask16>(kept_bits >> first_bit);
            // A whole vector is written from the next slot: the list has room for it.
            TORUS_ASSERT(count + kLanes <= KeptList::kLength);
            _mm512_storeu_si512(
                &list.slot[count],
                _mm512_maskz_compress_epi32(vector_bits, __builtin_bit_cast(__m512i, slots)));
            count += __builtin_popcount(vector_bits);
            slots += kLanes;
        }
    }
    return count;
}

}  // namespace

void rasterise_avx512(const Turn& turn, const SweepTables& tables, Frame& frame) {
    RingKernel<Avx512>::rasterise(turn, tables, frame);
}

}  // namespace torus
