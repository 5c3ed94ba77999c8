// The sweep, drawn ring by ring with the vectors of one instruction set: RingKernel<Set> for
// the Set that each kernel_*.cpp defines (kernel_lanes.hpp says what a Set provides).
// doc/kernel.md derives it from the reference rasteriser (reference.cpp) one transformation
// at a time, and says why each keeps every byte.
//
// A ring (one value of j) is drawn in three steps. The first works on all its segments at
// once, in the vector registers: each sample's inverse depth and its cell. Neighbouring
// samples, along the ring and across to the rings on either side, mostly fall on the same
// cell, and a sample beaten there by a neighbour can never show: the second step marks the
// others in the window, about one sample in thirteen. The third offers those to the depth
// test in sweep order, one at a time and without branches, since which of equally near
// samples keeps a cell depends on that order. The depth test keeps, beside each cell's
// inverse depth, which sample holds it; once every ring is drawn, only the samples that hold
// a cell, a few hundred, are shaded.
#pragma once

#include "assertion.hpp"
#include "frame.hpp"
#include "kernel.hpp"
#include "kernel_lanes.hpp"
#include "shading.hpp"
#include "sweep.hpp"

#include <cstdint>

namespace torus {
// Internal linkage: each kernel_*.cpp compiles its own copy, for its own instruction set.
namespace {  // NOLINT(cert-dcl59-cpp)

// The cell number of slots that hold no sample: past the last segment, in the margin, or
// in the empty ring after the last. It fails the window test below.
constexpr std::int32_t kNowhere = -1;

// A sample's name in the depth test: its ring above, its segment below.
constexpr unsigned kSegmentBits = 9;
static_assert(kSegmentSlots <= 1U << kSegmentBits && kRings << kSegmentBits <= UINT16_MAX + 1);

// What the steps of one ring hand on.
struct alignas(64) Ring {
    std::int32_t cell[kRingSlots];    // x + 80 y, in the window or not, or kNowhere
    float inverse_depth[kRingSlots];  // one over the depth: greater is nearer
};

// The depth test's own record: which sample holds each cell. Only cells that a sample
// took are ever read; a sample that does not take its cell is written to the slot of cell
// 0, in row 0, which no sample that reaches the test can hold (the window keeps rows 1 to
// 21). So the record needs no clearing and is never read to be written.
struct Holders {
    std::uint16_t sample_name[kCells];
};

// What the ring before hands on to the current ring, found while it was sorted out from the
// same comparison of cells: at each segment, the ring before's inverse depth where its sample
// there falls on the same cell as the current ring's, and 0 where not.
struct alignas(64) BeforeOnSameCell {
    float inverse_depth[kSegmentSlots];
};

// The kernel of one instruction set: everything it takes from the set is named here, first.
template <InstructionSetKernel Set>
class RingKernel {
  public:
    // Plots every sample of the torus turned as `turn` says into a cleared frame, and shades
    // the cells they hold.
    static void rasterise(const Turn& turn, const SweepTables& tables, Frame& frame);

  private:
    using IntLanes = typename Set::IntLanes;
    using FloatLanes = typename Set::FloatLanes;
    using Word = typename Set::Word;
    using RingWords = typename Set::RingWords;
    using WordFlags = typename Set::WordFlags;
    static constexpr int kLanes = Set::kLanes;
    static constexpr int kWordBits = Set::kWordBits;
    static constexpr int kWords = Set::kWords;
    static int lowest_set_bit(Word bits);

    static IntLanes shows(IntLanes cell);
    static void project_ring(const Turn& turn, const SweepTables& tables, int r, Ring& ring);
    static void vacate(Ring& ring);
    static FloatLanes on_same_cell(IntLanes same_cell, FloatLanes neighbour_inverse_depth);
    static FloatLanes next_above(FloatLanes inverse_depth);
    static FloatLanes nearer(FloatLanes a, FloatLanes b);
    static void keep_unbeaten(const Ring& current, const Ring& after,
                              const BeforeOnSameCell& from_before, BeforeOnSameCell& to_after,
                              RingWords& kept);
    static void plot_sample(const Ring& ring, int slot, std::uint16_t sample_name, Frame& frame,
                            Holders& holders);
    template <class Offer>
    static void for_each_kept(const RingWords& kept, Offer offer);
    static void plot_kept(const Ring& ring, int r, const RingWords& kept, Frame& frame,
                          Holders& holders);
    static char shade_of(Turn turn, const SweepTables& tables, unsigned sample_name);
    static void shade_cells(Turn turn, const SweepTables& tables, const Holders& holders,
                            Frame& frame);
};

// Whether a sample in this cell shows, that is lies in rows 1 to 21, tested on its cell
// number x + 80 y alone: every point of the torus lies within 3 of its centre, so the first
// turned coordinate over the third plus 5 stays within -3/4 and 3/4 (the tangents from the
// viewer to that ball), and the column x within 40 -+ 22.5, never in the first or last
// column. So x + 80 y with 0 < x < 79 is at least 80 exactly when y > 0, and below 80 * 22
// exactly when y < 22; it is a sample's cell in both cases.
template <InstructionSetKernel Set>
typename RingKernel<Set>::IntLanes RingKernel<Set>::shows(IntLanes cell) {
    return (cell >= kColumns) & (cell < kCells);
}

// Projects every segment of ring r, a vector of segments at a time. Each line rounds to
// binary32 exactly where the sweep's grouping says, in every lane.
template <InstructionSetKernel Set>
void RingKernel<Set>::project_ring(const Turn& turn, const SweepTables& tables, int r, Ring& ring) {
    const float e = turn.sin_A;
    const float g = turn.cos_A;
    const float m = turn.cos_B;
    const float n = turn.sin_B;
    const float f = tables.sin_j[r];
    const float fg = f * g;
    const float fe = f * e;
    for (int s = 0; s < kSegmentSlots; s += kLanes) {
        FloatLanes ch;  // second coordinate of the unturned point
        FloatLanes lh;  // first coordinate of the unturned point
        load(ch, &tables.ch[r][s]);
        load(lh, &tables.lh[r][s]);
        // One over the depth: the third coordinate after turning by A, plus the viewer's 5.
        const FloatLanes D = 1.0F / ((fg + ch * e) + 5.0F);
        const FloatLanes t = ch * g - fe;  // second coordinate after turning by A
        // Turned by B about the third axis, then scaled by D into cells around (40, 12);
        // converted to integers by truncation, as a cast does.
        const IntLanes x =
            __builtin_convertvector((lh * m - t * n) * (D * 30.0F) + 40.0F, IntLanes);
        const IntLanes y =
            __builtin_convertvector((t * m + lh * n) * (D * 15.0F) + 12.0F, IntLanes);
        const IntLanes cell = x + kColumns * y;
        __builtin_memcpy(&ring.cell[kMargin + s], &cell, sizeof cell);
        __builtin_memcpy(&ring.inverse_depth[kMargin + s], &D, sizeof D);
    }
    // The slots past the last segment: tested once here rather than in every lane above.
    for (int s = kSegments; s < kSegmentSlots; ++s) {
        ring.cell[kMargin + s] = kNowhere;
    }
    ring.cell[kMargin - 1] = kNowhere;
    ring.inverse_depth[kMargin - 1] = 0.0F;
    ring.cell[kMargin + kSegmentSlots] = kNowhere;
    ring.inverse_depth[kMargin + kSegmentSlots] = 0.0F;
}

// Makes a ring with no sample that can show, to stand after the last ring.
template <InstructionSetKernel Set>
void RingKernel<Set>::vacate(Ring& ring) {
    for (int slot = 0; slot < kRingSlots; ++slot) {
        ring.cell[slot] = kNowhere;
        ring.inverse_depth[slot] = 0.0F;
    }
}

// A neighbour's inverse depth where it falls on the sample's cell, and 0, which beats no
// sample (every sample's is at least 1/8), where not. A select of inverse depths, not a mask
// on their bits: the compilers keep it, and the maximum it feeds, among the floating-point
// operations.
template <InstructionSetKernel Set>
typename RingKernel<Set>::FloatLanes RingKernel<Set>::on_same_cell(
    IntLanes same_cell, FloatLanes neighbour_inverse_depth) {
    const FloatLanes none = {};
    return same_cell ? neighbour_inverse_depth : none;
}

// The least binary32 above each lane's inverse depth: inverse depths are never negative, so
// their bit patterns, read as integers, are in the same order as they are, and the next is
// one more.
template <InstructionSetKernel Set>
typename RingKernel<Set>::FloatLanes RingKernel<Set>::next_above(FloatLanes inverse_depth) {
    return __builtin_bit_cast(FloatLanes, __builtin_bit_cast(IntLanes, inverse_depth) + 1);
}

// The nearer of two samples in each lane, by their inverse depths: the greater.
template <InstructionSetKernel Set>
typename RingKernel<Set>::FloatLanes RingKernel<Set>::nearer(FloatLanes a, FloatLanes b) {
    return a > b ? a : b;
}

// Marks the samples of the current ring that may show, a bit for each in its word: those in
// the window that no neighbour on the same cell beats, next to it along the ring or at the
// same segment of the rings before and after it. A cell's final holder is the earliest
// sample with the greatest inverse depth among those on the cell, so a sample beaten by an
// earlier neighbour at a greater or equal inverse depth, or by a later one at a greater, is
// not it, and can go without changing the frame: a sample is kept where its inverse depth is
// greater than that of every earlier neighbour on its cell and no less than that of every
// later one. What the ring before hands the current one comes in from_before; what the
// current ring hands the ring after goes out in to_after.
template <InstructionSetKernel Set>
void RingKernel<Set>::keep_unbeaten(const Ring& current, const Ring& after,
                                    const BeforeOnSameCell& from_before, BeforeOnSameCell& to_after,
                                    RingWords& kept) {
    for (int word = 0; word < kWords; ++word) {
        WordFlags word_flags;
        for (int first_bit = 0; first_bit < kWordBits; first_bit += kLanes) {
            const int s = word * kWordBits + first_bit;
            const int slot = kMargin + s;
            IntLanes cell;
            FloatLanes inverse_depth;
            IntLanes previous_cell;
            FloatLanes previous_inverse_depth;
            IntLanes next_cell;
            FloatLanes next_inverse_depth;
            IntLanes after_cell;
            FloatLanes after_inverse_depth;
            FloatLanes before_inverse_depth;
            load(cell, &current.cell[slot]);
            load(inverse_depth, &current.inverse_depth[slot]);
            load(previous_cell, &current.cell[slot - 1]);
            load(previous_inverse_depth, &current.inverse_depth[slot - 1]);
            load(next_cell, &current.cell[slot + 1]);
            load(next_inverse_depth, &current.inverse_depth[slot + 1]);
            load(after_cell, &after.cell[slot]);
            load(after_inverse_depth, &after.inverse_depth[slot]);
            load(before_inverse_depth, &from_before.inverse_depth[s]);
            const IntLanes same_after = after_cell == cell;
            const FloatLanes earlier_inverse_depth = nearer(
                on_same_cell(previous_cell == cell, previous_inverse_depth), before_inverse_depth);
            const FloatLanes later_inverse_depth =
                nearer(on_same_cell(next_cell == cell, next_inverse_depth),
                       on_same_cell(same_after, after_inverse_depth));
            // The current sample is the earlier neighbour of the after ring's at its segment.
            const FloatLanes handed_on = on_same_cell(same_after, inverse_depth);
            __builtin_memcpy(&to_after.inverse_depth[s], &handed_on, sizeof handed_on);
            // Greater than the earlier exactly where no less than next_above(earlier): one
            // comparison for both.
            const FloatLanes least_kept_inverse_depth =
                nearer(next_above(earlier_inverse_depth), later_inverse_depth);
            word_flags.vector[first_bit / kLanes] =
                shows(cell) & (inverse_depth >= least_kept_inverse_depth);
        }
        kept[word] = Set::word_bits(word_flags);
    }
}

// The depth test on one sample: a strictly nearer sample takes the cell. Branch-free,
// since whether a sample is nearer follows no pattern the processor could predict: the
// inverse depth is a select the compilers make a maximum (the processor's maximum returns
// the sample's only where it is greater than the held one, as here), and the cell whose
// holder is written, the sample's or 0, a product with the outcome, which they make a
// conditional move.
template <InstructionSetKernel Set>
void RingKernel<Set>::plot_sample(const Ring& ring, int slot, std::uint16_t sample_name,
                                  Frame& frame, Holders& holders) {
    const std::int32_t cell = ring.cell[slot];
    const float inverse_depth = ring.inverse_depth[slot];
    // The window test on the cell number alone is the plot rule's: no sample falls in column 0.
    TORUS_ASSERT(cell >= kColumns && cell < kCells && cell % kColumns != 0);
    TORUS_ASSERT(inverse_depth >= 0.125F && inverse_depth <= 0.5F);
    const float held_inverse_depth = frame.inverse_depth[cell];
    const bool takes = inverse_depth > held_inverse_depth;
    frame.inverse_depth[cell] = takes ? inverse_depth : held_inverse_depth;
    const std::int32_t holder_cell = cell * static_cast<std::int32_t>(takes);
    holders.sample_name[holder_cell] = sample_name;
}

// The index of the lowest bit set in the bits, which are not all 0: a builtin of the
// compilers, not a function of a shared header, which this object would emit a copy of.
template <InstructionSetKernel Set>
int RingKernel<Set>::lowest_set_bit(Word bits) {
    if constexpr (sizeof bits == sizeof(unsigned)) {
        return __builtin_ctz(bits);
    } else {
        static_assert(sizeof bits == sizeof(unsigned long long));
        return __builtin_ctzll(bits);
    }
}

// Offers the slot of every bit set in the words to `offer`, in order: from the set's own list
// of them where it makes one (ListsKept), else bit by bit, lowest first.
template <InstructionSetKernel Set>
template <class Offer>
void RingKernel<Set>::for_each_kept(const RingWords& kept, Offer offer) {
    if constexpr (ListsKept<Set>) {
        KeptList list;
        const int count = Set::list_kept(kept, list);
        // Only the first `count` slots of the list are filled.
        for (int k = 0; k < count; ++k) {  // NOLINT(modernize-loop-convert)
            offer(list.slot[k]);
        }
    } else {
        for (int word = 0; word < kWords; ++word) {
            const int first_slot = kMargin + word * kWordBits;
            for (Word kept_bits = kept[word]; kept_bits != 0; kept_bits &= kept_bits - 1) {
                offer(first_slot + lowest_set_bit(kept_bits));
            }
        }
    }
}

// Offers the kept samples of ring r, flagged in its words, to the depth test in sweep order.
template <InstructionSetKernel Set>
void RingKernel<Set>::plot_kept(const Ring& ring, int r, const RingWords& kept, Frame& frame,
                                Holders& holders) {
    const auto ring_name = static_cast<unsigned>(r) << kSegmentBits;
    for_each_kept(kept, [&](int slot) {
        plot_sample(ring, slot, static_cast<std::uint16_t>(ring_name | unsigned(slot - kMargin)),
                    frame, holders);
    });
}

// The shading character of the sample: the turned surface normal against the light from
// (0, -1, -1), times 8, on the ramp.
template <InstructionSetKernel Set>
char RingKernel<Set>::shade_of(Turn turn, const SweepTables& tables, unsigned sample_name) {
    const float e = turn.sin_A;
    const float g = turn.cos_A;
    const float m = turn.cos_B;
    const float n = turn.sin_B;
    const unsigned r = sample_name >> kSegmentBits;
    const unsigned s = sample_name & ((1U << kSegmentBits) - 1);
    const float c = tables.sin_i[s];
    const float l = tables.cos_i[s];
    const float d = tables.cos_j[r];
    const float f = tables.sin_j[r];
    const float cd = c * d;
    const float ld = l * d;
    const auto N =
        static_cast<std::int32_t>(((((f * e - cd * g) * m - cd * e) - f * g) - ld * n) * 8.0F);
    TORUS_ASSERT(N < kRampSize);  // the normal and the light are unit vectors: |N| <= 8 sqrt 2
    return kRamp[N > 0 ? N : 0];
}

// Gives every cell that a sample holds that sample's shading character. The held cells are
// found a word of cells at a time by comparisons in the vector lanes, then visited bit by
// bit, so that the scan branches once a word rather than at every edge of the torus. The
// turn is a copy of its own, which no character written can change.
template <InstructionSetKernel Set>
void RingKernel<Set>::shade_cells(Turn turn, const SweepTables& tables, const Holders& holders,
                                  Frame& frame) {
    static_assert(kCells % kLanes == 0);
    for (int first_cell = 0; first_cell < kCells; first_cell += kWordBits) {
        WordFlags word_flags;
        for (int first_bit = 0; first_bit < kWordBits; first_bit += kLanes) {
            FloatLanes inverse_depth = {};  // past the last cell: nothing held
            if (first_cell + first_bit < kCells) {
                load(inverse_depth, &frame.inverse_depth[first_cell + first_bit]);
            }
            word_flags.vector[first_bit / kLanes] = inverse_depth > 0.0F;
        }
        for (Word held_cells = Set::word_bits(word_flags); held_cells != 0;
             held_cells &= held_cells - 1) {
            const int cell = first_cell + lowest_set_bit(held_cells);
            frame.character[cell] = shade_of(turn, tables, holders.sample_name[cell]);
        }
    }
}

// Draws every ring of the torus, in sweep order. Each ring is projected one step ahead, so
// that the ring after it is at hand when its samples are sorted out; the ring before has
// left what it decides in the other of the two records of what is on the same cell.
template <InstructionSetKernel Set>
void RingKernel<Set>::rasterise(const Turn& turn, const SweepTables& tables, Frame& frame) {
    // A cell is held exactly where its inverse depth is above 0: the frame starts cleared,
    // as the dispatch checks in the test builds.
    Ring rings[2];
    RingWords kept;
    BeforeOnSameCell before_on_same_cell[2];
    before_on_same_cell[0] = {};  // the first ring has no ring before it
    Holders holders;              // read only where a sample took the cell
    project_ring(turn, tables, 0, rings[0]);
    for (int r = 0; r < kRings; ++r) {
        const Ring& current = rings[r % 2];
        Ring& after = rings[(r + 1) % 2];
        if (r + 1 < kRings) {
            project_ring(turn, tables, r + 1, after);
        } else {
            vacate(after);
        }
        keep_unbeaten(current, after, before_on_same_cell[r % 2], before_on_same_cell[(r + 1) % 2],
                      kept);
        plot_kept(current, r, kept, frame, holders);
    }
    shade_cells(turn, tables, holders, frame);
}

}  // namespace
}  // namespace torus
