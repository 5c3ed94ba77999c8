/*
 * Holds the reference rasteriser and every kernel this build ships to the first frame's picture,
 * row by row, and pins figures for the reference sweep: what the plot rule does with each sample,
 * the last angles of both sweeps, where samples leave the window over the first thirty frames, and
 * the shading ramp's ends. expect_first_frame compares the shown columns of each grid row.
 * tally_frame passes sweep_reference a lambda and the Tally as its context pointer, counting every
 * sample but plotting only those inside the window. Kernels this processor cannot run are skipped,
 * naming them.
 */
#include "sweep.hpp"
#include "angles.hpp"
#include "dispatch.hpp"
#include "first_frame.hpp"
#include "frame.hpp"
#include "printed_kernel.hpp"  // IWYU pragma: keep (GoogleTest prints kernels by it)
#include "reference.hpp"
#include "rounding.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torus {
namespace {

using test::kFirstDrawnRow;
using test::kFirstFrameRows;

// Columns 1 to 79 of one grid row, as the frame text shows it.
std::string_view shown_row(const Frame& frame, int y) {
    // The view points into the frame, so the frame must outlive it; it starts at column 1 because
    // column 0's text position carries the line feed, e.g. row 2 starts at offset 161 and runs 79
    // bytes.
    return {&frame.character[y * kColumns + 1], static_cast<std::size_t>(kColumns - 1)};
}

void expect_first_frame(const Frame& frame, const std::string& rasteriser) {
    const std::string blank(kColumns - 1, ' ');
    for (int y = 0; y < kFirstDrawnRow; ++y) {
        EXPECT_EQ(shown_row(frame, y), blank) << rasteriser << ", row " << y;
    }
    for (int y = kFirstDrawnRow; y < kRows; ++y) {
        // Row kFirstDrawnRow maps to the picture's element 0, so the subtraction keeps the index
        // in range.
        EXPECT_EQ(shown_row(frame, y),
                  kFirstFrameRows[static_cast<std::size_t>(y - kFirstDrawnRow)])
            << rasteriser << ", row " << y;
    }
}

TEST(FirstFrame, TheReferenceDrawsThePicture) {
    Frame frame;
    clear(frame);
    rasterise_reference(0.0F, 0.0F, frame);
    expect_first_frame(frame, "reference");
}

class FirstFrameOfKernel : public testing::TestWithParam<InstructionSet> {};

TEST_P(FirstFrameOfKernel, DrawsThePicture) {
    const InstructionSet set = GetParam();
    if (!can_run(set)) {
        GTEST_SKIP() << "the " << name_of(set) << " kernel: this processor cannot run it";
    }
    // The tables must be made before the rasteriser runs, since it reads them.
    SweepTables tables;
    make_tables(tables);
    Frame frame;
    // A kernel given a frame that is not cleared aborts in builds with assertions, so the clear
    // comes first.
    clear(frame);
    rasteriser_for(set)(0.0F, 0.0F, tables, frame);
    expect_first_frame(frame, std::string("the ") + name_of(set) + " kernel");
}

// The kernels this build ships.
std::vector<InstructionSet> shipped_kernels() {
    std::vector<InstructionSet> sets;
    for (const InstructionSet set : kInstructionSets) {
        if (built_with(set)) {
            sets.push_back(set);
        }
    }
    return sets;
}

// Test names that say which kernel.
std::string kernel_name(const testing::TestParamInfo<InstructionSet>& kernel) {
    return name_of(kernel.param);
}

INSTANTIATE_TEST_SUITE_P(Shipped, FirstFrameOfKernel, testing::ValuesIn(shipped_kernels()),
                         kernel_name);

// What the plot rule made of every sample of a frame.
struct Tally {
    Frame frame;
    long samples = 0;
    long accepted = 0;
    long equal_depth = 0;  // in the window, and exactly as near as what the cell held
    long row[24] = {};
    std::int32_t min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;
    float min_D = 1.0F, max_D = 0.0F;
};

Tally tally_frame(float A, float B) {
    Tally tally;
    clear(tally.frame);
    sweep_reference(
        A, B,
        [](void* context, const Sample& s) {
            Tally& t = *static_cast<Tally*>(context);
            ++t.samples;
            t.min_x = std::min(t.min_x, s.x);
            t.max_x = std::max(t.max_x, s.x);
            t.min_y = std::min(t.min_y, s.y);
            t.max_y = std::max(t.max_y, s.y);
            // Rows 0 to 23 are counted even outside the window; extents are recorded before this
            // test, so a sample beyond them still moves min or max.
            if (s.y >= 0 && s.y < 24) {
                ++t.row[s.y];
            }
            // Only columns 1 to 79 of rows 1 to 21 are shown; samples elsewhere are counted above
            // but never plotted.
            const bool inside = s.x >= 1 && s.x <= 79 && s.y >= 1 && s.y <= 21;
            if (!inside) {
                return;
            }
            const float held = t.frame.inverse_depth[s.x + 80 * s.y];
            // Compared against the depth held before plotting, so an equal sample is counted
            // whether or not it is kept.
            t.equal_depth += s.inverse_depth == held ? 1 : 0;
            plot(t.frame, s.x, s.y, s.inverse_depth, shade(s.luminance));
            // Acceptance shows as a change of held depth: an equal-depth sample leaves it
            // unchanged and is not counted.
            if (t.frame.inverse_depth[s.x + 80 * s.y] != held) {
                ++t.accepted;
                t.min_D = std::min(t.min_D, s.inverse_depth);
                t.max_D = std::max(t.max_D, s.inverse_depth);
            }
        },
        &tally);
    return tally;
}

TEST(FirstFrame, SampleFigures) {
    const Tally t = tally_frame(0.0F, 0.0F);
    EXPECT_EQ(t.samples, 28350);
    EXPECT_EQ(t.accepted, 2832);
    EXPECT_EQ(t.equal_depth, 12940);
    int filled = 0;
    // A cleared cell holds depth 0, so any positive depth marks a cell some sample filled.
    for (const float depth : t.frame.inverse_depth) {
        filled += depth > 0.0F ? 1 : 0;
    }
    EXPECT_EQ(filled, 596);
    EXPECT_GE(t.min_x, 20);
    EXPECT_LE(t.max_x, 59);
    EXPECT_GE(t.min_y, 2);
    EXPECT_LE(t.max_y, 21);
    EXPECT_GE(t.min_D, 1.0F / 6.0F);
    EXPECT_LE(t.max_D, 0.25F);
}

// The counts, 90 rings of 315 segments, are held at compile time in sweep.hpp; here the
// last angle of each sweep, as taken down by hand.
TEST(Sweep, EndsAtTheLastAnglesUnder628) {
    float j = 0.0F;
    // Starting at 1 takes one step fewer than the count, e.g. 90 rings give 89 additions and the
    // last j.
    for (int r = 1; r < kRings; ++r) {
        j = rounded_sum(j, kRingStep);
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(j), 0x40C75C32U);  // 6.230004, the last j
    float i = 0.0F;
    for (int s = 1; s < kSegments; ++s) {
        i = rounded_sum(i, kSegmentStep);
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(i), 0x40C8F5B8U);  // 6.279995, just under 6.28
}

TEST(FirstThirtyFrames, SamplesLeaveTheWindowOnlyInTheKnownFrames) {
    test::Angles angles{0.0F, 0.0F};
    long top = 0;
    long bottom = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        const Tally t = tally_frame(angles.A, angles.B);
        // Frames are numbered from 1, and the angles advance only after each frame's tally.
        const bool top_frame = frame >= 8 && frame <= 13;
        const bool bottom_frame = frame >= 26;
        EXPECT_EQ(t.row[0] > 0, top_frame) << "frame " << frame;
        EXPECT_EQ(t.row[22] + t.row[23] > 0, bottom_frame) << "frame " << frame;
        EXPECT_GE(t.min_y, 0) << "frame " << frame;
        EXPECT_LE(t.max_y, 23) << "frame " << frame;
        EXPECT_GE(t.min_x, 17) << "frame " << frame;
        EXPECT_LE(t.max_x, 62) << "frame " << frame;
        top += t.row[0];
        bottom += t.row[22] + t.row[23];
        test::next_frame(angles);
    }
    EXPECT_EQ(top, 514);
    EXPECT_EQ(bottom, 1895);
}

TEST(Shade, ClampsDarkSidesAndEndsAtTheBrightest) {
    const struct {
        std::int32_t N;
        char expected;
    } cases[] = {{-11, '.'}, {-3, '.'}, {0, '.'}, {1, ','}, {10, '$'}, {11, '@'}};
    for (const auto& c : cases) {
        EXPECT_EQ(shade(c.N), c.expected) << c.N;
    }
}

}  // namespace
}  // namespace torus
