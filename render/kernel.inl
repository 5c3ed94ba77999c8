// The sweep, compiled once for each instruction set: each kernel_*.cpp includes it after
// kernel_lanes.inl and its own word_bits and for_each_kept. doc/kernel.md derives it from the
// reference rasteriser (reference.cpp) one transformation at a time, and says why each
// keeps every byte.
//
// A ring (one value of j) is drawn in three steps. The first works on all its segments at
// once, in the vector registers: each sample's depth and its cell. Neighbouring samples,
// along the ring and across to the rings on either side, mostly fall on the same cell, and
// a sample beaten there by a neighbour can never show: the second step marks the others in
// the window, about one sample in thirteen. The third offers those to the depth test in
// sweep order, one at a time and without branches, since which of equally near samples
// keeps a cell depends on that order. The depth test keeps, beside each cell's depth,
// which sample holds it; once every ring is drawn, only the samples that hold a cell, a few
// hundred, are shaded.

#include "frame.hpp"
#include "kernel.hpp"
#include "shading.hpp"
#include "sweep.hpp"

#include <bit>
#include <cstdint>

namespace torus {
namespace {

// The cell number of slots that hold no sample: past the last segment, in the margin, or
// in the empty ring after the last. It fails the window test below.
constexpr std::int32_t kNowhere = -1;

// A sample's name in the depth test: its ring above, its segment below.
constexpr unsigned kSegmentBits = 9;
static_assert(kSegmentSlots <= 1U << kSegmentBits && kRings << kSegmentBits <= UINT16_MAX + 1);

// Whether a sample with cell number o shows, that is lies in rows 1 to 21, tested on o
// alone: every point of the torus lies within 3 of its centre, so the first turned
// coordinate over the third plus 5 stays within -3/4 and 3/4 (the tangents from the viewer
// to that ball), and the column x within 40 -+ 22.5, never in the first or last column.
// So o = x + 80 y with 0 < x < 79 is at least 80 exactly when y > 0, and below 80 * 22
// exactly when y < 22; it is a sample's cell in both cases.
IntLanes shows(IntLanes o) {
    return (o >= kColumns) & (o < kCells);
}

// What the steps of one ring hand on.
struct alignas(64) Ring {
    std::int32_t cell[kRingSlots];    // o, in the window or not, or kNowhere
    float inverse_depth[kRingSlots];  // D, one over the depth: greater is nearer
};

// The depth test's own record: which sample holds each cell. Only cells that a sample
// took are ever read; a sample that does not take its cell is written to the slot of cell
// 0, in row 0, which no sample that reaches the test can hold (the window keeps rows 1 to
// 21). So the record needs no clearing and is never read to be written.
struct Holders {
    std::uint16_t sample[kCells];
};

// Projects every segment of ring r, a vector of segments at a time. Each line rounds to
// binary32 exactly where the sweep's grouping says, in every lane.
void project_ring(const Turn& turn, const SweepTables& tables, int r, Ring& ring) {
    const float e = turn.e;
    const float g = turn.g;
    const float m = turn.m;
    const float n = turn.n;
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
void vacate(Ring& ring) {
    for (int slot = 0; slot < kRingSlots; ++slot) {
        ring.cell[slot] = kNowhere;
        ring.inverse_depth[slot] = 0.0F;
    }
}

// What the ring before hands on to the current ring, found while it was sorted out from the
// same comparison of cells: at each segment, the ring before's D where its sample there
// falls on the same cell as the current ring's, and 0 where not.
struct alignas(64) BeforeOnSameCell {
    float inverse_depth[kSegmentSlots];
};

// A neighbour's D where it falls on the sample's cell, and 0, which beats no sample (every
// sample's D is at least 1/8), where not. A select of depths, not a mask on their bits: the
// compilers keep it, and the maximum it feeds, among the floating-point operations.
FloatLanes on_same_cell(IntLanes same_cell, FloatLanes neighbour_D) {
    const FloatLanes none = {};
    return same_cell ? neighbour_D : none;
}

// The least binary32 above each lane's depth: depths are never negative, so their bit
// patterns, read as integers, are in the same order as they are, and the next is one more.
FloatLanes next_above(FloatLanes D) {
    return __builtin_bit_cast(FloatLanes, __builtin_bit_cast(IntLanes, D) + 1);
}

// The nearer of two samples in each lane, by their inverse depths: the greater D.
FloatLanes nearer(FloatLanes a, FloatLanes b) {
    return a > b ? a : b;
}

// Marks the samples of the current ring that may show, a bit for each in its word: those in
// the window that no neighbour on the same cell beats, next to it along the ring or at the
// same segment of the rings before and after it. A cell's final holder is the earliest
// sample with the greatest depth value among those on the cell, so a sample beaten by an
// earlier neighbour at greater or equal D, or by a later one at greater D, is not it, and
// can go without changing the frame: a sample is kept where its D is greater than that of
// every earlier neighbour on its cell and no less than that of every later one. What the
// ring before hands the current one comes in from_before; what the current ring hands the
// ring after goes out in to_after.
void keep_unbeaten(const Ring& current, const Ring& after, const BeforeOnSameCell& from_before,
                   BeforeOnSameCell& to_after, Word (&kept)[kWords]) {
    for (int word = 0; word < kWords; ++word) {
        WordFlags flags;
        for (int lane = 0; lane < kWordBits; lane += kLanes) {
            const int s = word * kWordBits + lane;
            const int slot = kMargin + s;
            IntLanes o;
            FloatLanes D;
            IntLanes previous_o;
            FloatLanes previous_D;
            IntLanes next_o;
            FloatLanes next_D;
            IntLanes after_o;
            FloatLanes after_D;
            FloatLanes before_D;
            load(o, &current.cell[slot]);
            load(D, &current.inverse_depth[slot]);
            load(previous_o, &current.cell[slot - 1]);
            load(previous_D, &current.inverse_depth[slot - 1]);
            load(next_o, &current.cell[slot + 1]);
            load(next_D, &current.inverse_depth[slot + 1]);
            load(after_o, &after.cell[slot]);
            load(after_D, &after.inverse_depth[slot]);
            load(before_D, &from_before.inverse_depth[s]);
            const IntLanes same_after = after_o == o;
            const FloatLanes earlier_D =
                nearer(on_same_cell(previous_o == o, previous_D), before_D);
            const FloatLanes later_D =
                nearer(on_same_cell(next_o == o, next_D), on_same_cell(same_after, after_D));
            // The current sample is the earlier neighbour of the after ring's at its segment.
            const FloatLanes handed_on = on_same_cell(same_after, D);
            __builtin_memcpy(&to_after.inverse_depth[s], &handed_on, sizeof handed_on);
            // D > earlier_D exactly where D >= next_above(earlier_D): one comparison for both.
            const FloatLanes least_kept_D = nearer(next_above(earlier_D), later_D);
            flags.vector[lane / kLanes] = shows(o) & (D >= least_kept_D);
        }
        kept[word] = word_bits(flags);
    }
}

// The depth test on one sample: a strictly nearer sample takes the cell. Branch-free,
// since whether a sample is nearer follows no pattern the processor could predict: the
// depth is a select the compilers make a maximum (the processor's maximum returns D only
// where D > held, as here), and the cell whose holder is written, o or 0, a product with
// the outcome, which they make a conditional move.
void plot_sample(const Ring& ring, int slot, std::uint16_t sample, Frame& frame, Holders& holders) {
    const std::int32_t o = ring.cell[slot];
    const float D = ring.inverse_depth[slot];
    const float held = frame.z[o];
    const bool takes = D > held;
    frame.z[o] = takes ? D : held;
    const std::int32_t holder_cell = o * static_cast<std::int32_t>(takes);
    holders.sample[holder_cell] = sample;
}

// Offers the kept samples of ring r, flagged in its words, to the depth test in sweep order.
void plot_kept(const Ring& ring, int r, const Word (&kept)[kWords], Frame& frame,
               Holders& holders) {
    const auto ring_name = static_cast<unsigned>(r) << kSegmentBits;
    for_each_kept(kept, [&](int slot) {
        plot_sample(ring, slot, static_cast<std::uint16_t>(ring_name | unsigned(slot - kMargin)),
                    frame, holders);
    });
}

// The shading character of the sample: the turned surface normal against the light from
// (0, -1, -1), times 8, on the ramp.
char shade_of(Turn turn, const SweepTables& tables, unsigned sample) {
    const float e = turn.e;
    const float g = turn.g;
    const float m = turn.m;
    const float n = turn.n;
    const unsigned r = sample >> kSegmentBits;
    const unsigned s = sample & ((1U << kSegmentBits) - 1);
    const float c = tables.sin_i[s];
    const float l = tables.cos_i[s];
    const float d = tables.cos_j[r];
    const float f = tables.sin_j[r];
    const float cd = c * d;
    const float ld = l * d;
    const auto N =
        static_cast<std::int32_t>(((((f * e - cd * g) * m - cd * e) - f * g) - ld * n) * 8.0F);
    return kRamp[N > 0 ? N : 0];
}

// Gives every cell that a sample holds that sample's shading character. The held cells are
// found a word of cells at a time by comparisons in the vector lanes, then visited bit by
// bit, so that the scan branches once a word rather than at every edge of the torus. The
// turn is a copy of its own, which no character written can change.
void shade_cells(Turn turn, const SweepTables& tables, const Holders& holders, Frame& frame) {
    static_assert(kCells % kLanes == 0);
    for (int first = 0; first < kCells; first += kWordBits) {
        WordFlags flags;
        for (int lane = 0; lane < kWordBits; lane += kLanes) {
            FloatLanes z = {};  // past the last cell: nothing held
            if (first + lane < kCells) {
                load(z, &frame.z[first + lane]);
            }
            flags.vector[lane / kLanes] = z > 0.0F;
        }
        for (Word held = word_bits(flags); held != 0; held &= held - 1) {
            const int o = first + std::countr_zero(held);
            frame.b[o] = shade_of(turn, tables, holders.sample[o]);
        }
    }
}

// Draws every ring of the torus, in sweep order. Each ring is projected one step ahead, so
// that the ring after it is at hand when its samples are sorted out; the ring before has
// left what it decides in the other of the two records handed on.
void rasterise_rings(const Turn& turn, const SweepTables& tables, Frame& frame) {
    Ring rings[2];
    Word kept[kWords];
    BeforeOnSameCell handed_on[2];
    handed_on[0] = {};  // the first ring has no ring before it
    Holders holders;    // read only where a sample took the cell
    project_ring(turn, tables, 0, rings[0]);
    for (int r = 0; r < kRings; ++r) {
        const Ring& current = rings[r % 2];
        Ring& after = rings[(r + 1) % 2];
        if (r + 1 < kRings) {
            project_ring(turn, tables, r + 1, after);
        } else {
            vacate(after);
        }
        keep_unbeaten(current, after, handed_on[r % 2], handed_on[(r + 1) % 2], kept);
        plot_kept(current, r, kept, frame, holders);
    }
    shade_cells(turn, tables, holders, frame);
}

}  // namespace
}  // namespace torus
