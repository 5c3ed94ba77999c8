// The sweep itself. Each kernel_*.cpp includes this file and compiles it for its own
// instruction set, so everything here has internal linkage and calls nothing inline from
// elsewhere: no copy built for a wider instruction set can stand in for the portable one.
//
// A ring (one value of j) is drawn in three steps. The first works on all its segments at
// once, in the vector registers: every term of a sample, its cell and whether it can show.
// Neighbouring samples, along the ring and across to the rings on either side, mostly fall
// on the same cell, and a sample beaten there by a neighbour can never show: the second
// step marks the others, about one sample in thirteen. The third offers those to the depth
// test in sweep order, one at a time and without branches, since which of equally near
// samples keeps a cell depends on that order.

#include "frame.hpp"
#include "kernel.hpp"
#include "torus.hpp"

#include <bit>
#include <cstdint>

namespace torus {
namespace {

static_assert(std::endian::native == std::endian::little && sizeof(bool) == 1,
              "kept_bits reads eight flags as the eight bytes of one word");

// A segment's place in the arrays below: a margin before the first segment, so that every
// segment has a neighbour on both sides, as wide as a vector, so that the segments' own
// loads and stores stay aligned.
constexpr int kMargin = 16;
constexpr int kRingSlots = kSegmentSlots + 2 * kMargin;

// The cell number of samples that cannot show: outside the plot window, in a slot past the
// last segment, or in the margin.
constexpr std::int32_t kNowhere = -1;

// What the steps of one ring hand on.
struct alignas(64) Ring {
    std::int32_t cell[kRingSlots];   // o, or below 0
    float depth[kRingSlots];         // D
    std::int32_t shade[kRingSlots];  // ramp index, negative luminance clamped to 0
};

// Projects and shades every segment of ring r. Each line rounds to binary32 exactly where
// the sweep's grouping says.
void project_ring(const Turn& turn, const SweepTables& tables, int r, Ring& ring) {
    const float e = turn.e;
    const float g = turn.g;
    const float m = turn.m;
    const float n = turn.n;
    const float d = tables.cos_j[r];
    const float f = tables.sin_j[r];
    // The distance of the ring's points from the torus's axis, before the factors cos i, sin i.
    const float h = d + 2.0F;
    const float fg = f * g;
    const float fe = f * e;
    for (int s = 0; s < kSegmentSlots; ++s) {
        const float c = tables.sin_i[s];
        const float l = tables.cos_i[s];
        const float ch = c * h;  // second coordinate of the unturned point
        const float lh = l * h;  // first coordinate of the unturned point
        // One over the depth: the third coordinate after turning by A, plus the viewer's 5.
        const float D = 1.0F / ((fg + ch * e) + 5.0F);
        const float t = ch * g - fe;  // second coordinate after turning by A
        // Turned by B about the third axis, then scaled by D into cells around (40, 12).
        const auto x = static_cast<std::int32_t>((lh * m - t * n) * (D * 30.0F) + 40.0F);
        const auto y = static_cast<std::int32_t>((t * m + lh * n) * (D * 15.0F) + 12.0F);
        // The turned surface normal against the light from (0, -1, -1), times 8.
        const float cd = c * d;
        const float ld = l * d;
        const auto N =
            static_cast<std::int32_t>(((((fe - cd * g) * m - cd * e) - fg) - ld * n) * 8.0F);
        const bool shows =
            (y <= kRows - 1) & (y > 0) & (x > 0) & (x <= kColumns - 1) & (s < kSegments);
        ring.cell[kMargin + s] = shows ? x + kColumns * y : kNowhere;
        ring.depth[kMargin + s] = D;
        ring.shade[kMargin + s] = N > 0 ? N : 0;
    }
    ring.cell[kMargin - 1] = kNowhere;
    ring.depth[kMargin - 1] = 0.0F;
    ring.cell[kMargin + kSegmentSlots] = kNowhere;
    ring.depth[kMargin + kSegmentSlots] = 0.0F;
}

// Makes a ring with no sample that can show, to stand beside the first and the last ring.
void vacate(Ring& ring) {
    for (int slot = 0; slot < kRingSlots; ++slot) {
        ring.cell[slot] = kNowhere;
        ring.depth[slot] = 0.0F;
    }
}

// Whether a sample of depth D in cell o is beaten there by the neighbour at the slot: an
// earlier neighbour wins a tie, a later one only by being strictly nearer. The flags are
// ints combined with & and |, so that nothing branches.
int beaten_by_earlier(const Ring& ring, int slot, std::int32_t o, float D) {
    return static_cast<int>(ring.cell[slot] == o) & static_cast<int>(ring.depth[slot] >= D);
}
int beaten_by_later(const Ring& ring, int slot, std::int32_t o, float D) {
    return static_cast<int>(ring.cell[slot] == o) & static_cast<int>(ring.depth[slot] > D);
}

// Marks the samples of the current ring that may show: those in the window that no
// neighbour on the same cell beats, next to it along the ring or at the same segment of
// the rings before and after it. A beaten sample cannot show, since the sample that beats
// it is offered too, or is beaten in turn by one that is.
void keep_unbeaten(const Ring& before, const Ring& current, const Ring& after,
                   bool (&kept)[kSegmentSlots]) {
    for (int s = 0; s < kSegmentSlots; ++s) {
        const int slot = kMargin + s;
        const std::int32_t o = current.cell[slot];
        const float D = current.depth[slot];
        const int beaten =
            beaten_by_earlier(current, slot - 1, o, D) | beaten_by_later(current, slot + 1, o, D) |
            beaten_by_earlier(before, slot, o, D) | beaten_by_later(after, slot, o, D);
        kept[s] = (o >= 0) & (beaten == 0);
    }
}

// The kept flags of eight slots, one bit each: flag k of the group in bit k.
std::uint64_t kept_bits(const bool* flags) {
    std::uint64_t bytes = 0;
    __builtin_memcpy(&bytes, flags, sizeof bytes);
    // Each byte is 0 or 1; the product gathers byte k's low bit into bit 56 + k.
    return (bytes * 0x0102040810204080ULL) >> 56U;
}

// The depth test on one sample: a strictly nearer sample takes the cell. Branch-free,
// since whether a sample is nearer follows no pattern the processor could predict.
void plot_sample(const Ring& ring, int slot, Frame& frame) {
    const std::int32_t o = ring.cell[slot];
    const float D = ring.depth[slot];
    const std::uint32_t take = 0U - static_cast<std::uint32_t>(D > frame.z[o]);
    const std::uint32_t depth = (__builtin_bit_cast(std::uint32_t, D) & take) |
                                (__builtin_bit_cast(std::uint32_t, frame.z[o]) & ~take);
    const auto shade =
        static_cast<std::uint32_t>(static_cast<unsigned char>(kRamp[ring.shade[slot]]));
    const auto held = static_cast<std::uint32_t>(static_cast<unsigned char>(frame.b[o]));
    frame.z[o] = __builtin_bit_cast(float, depth);
    frame.b[o] = static_cast<char>((shade & take) | (held & ~take));
}

// Offers the kept samples to the depth test in sweep order.
void plot_kept(const Ring& ring, const bool (&kept)[kSegmentSlots], Frame& frame) {
    constexpr int kWord = 64;
    static_assert(kSegmentSlots % kWord == 0);
    for (int first = 0; first < kSegmentSlots; first += kWord) {
        std::uint64_t word = 0;
        for (int group = 0; group < kWord; group += 8) {
            word |= kept_bits(&kept[first + group]) << static_cast<unsigned>(group);
        }
        while (word != 0) {
            plot_sample(ring, kMargin + first + __builtin_ctzll(word), frame);
            word &= word - 1;
        }
    }
}

// Draws every ring of the torus, in sweep order. Each ring is projected one step ahead, so
// that the rings on both sides of it are at hand when its samples are sorted out.
void rasterise_rings(const Turn& turn, const SweepTables& tables, Frame& frame) {
    Ring rings[3];
    bool kept[kSegmentSlots];
    vacate(rings[0]);
    project_ring(turn, tables, 0, rings[1]);
    for (int r = 0; r < kRings; ++r) {
        const Ring& before = rings[r % 3];
        const Ring& current = rings[(r + 1) % 3];
        Ring& after = rings[(r + 2) % 3];
        if (r + 1 < kRings) {
            project_ring(turn, tables, r + 1, after);
        } else {
            vacate(after);
        }
        keep_unbeaten(before, current, after, kept);
        plot_kept(current, kept, frame);
    }
}

}  // namespace
}  // namespace torus
