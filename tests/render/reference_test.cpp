// The reference rasteriser: its plot rule and shading, and the frames it draws, against
// figures and a picture worked out independently of this code.
#include "reference.hpp"
#include "angles.hpp"
#include "first_frame.hpp"
#include "frame.hpp"
#include "frames.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace torus {
namespace {

TEST(FirstFrame, TheReferenceDrawsThePicture) {
    Frame frame = test::cleared_frame();
    rasterise_reference(0.0F, 0.0F, frame);
    EXPECT_EQ(test::text_of(frame), test::first_frame_text());
}

struct PlotCase {
    std::int32_t x;
    std::int32_t y;
    bool kept;
};

TEST(Plot, KeepsExactlyTheSamplesInsideTheWindow) {
    const PlotCase cases[] = {
        {1, 1, true},   {79, 1, true},   {1, 21, true},  {79, 21, true},  {40, 12, true},
        {0, 5, false},   // index 400 lies inside the grid, but column 0 is outside the window
        {85, 3, false},  // index 325 lies inside the grid, but there is no column 85
        {80, 3, false}, {5, 0, false},   {79, 0, false}, {5, 22, false},  {5, 23, false},
        {-1, 2, false}, {40, -1, false}, {0, 0, false},  {80, 21, false}, {1, 22, false},
    };
    for (const PlotCase& c : cases) {
        Frame frame = test::cleared_frame();
        const Frame before = frame;
        plot(frame, c.x, c.y, 0.25F, '@');
        if (c.kept) {
            const int o = c.x + 80 * c.y;
            EXPECT_EQ(frame.character[o], '@') << c.x << "," << c.y;
            EXPECT_EQ(frame.inverse_depth[o], 0.25F) << c.x << "," << c.y;
            frame.character[o] = before.character[o];
            frame.inverse_depth[o] = before.inverse_depth[o];
        }
        // Depths too are compared bit for bit: no tolerance, no -0 equal to +0.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison,cert-exp42-c,cert-flp37-c)
        EXPECT_EQ(std::memcmp(&frame, &before, sizeof frame), 0) << c.x << "," << c.y;
    }
}

TEST(Plot, EqualDepthKeepsTheFirstAndOnlyANearerSampleReplacesIt) {
    struct Step {
        float D;
        char character;
        char shown;
        float held;
    };
    const Step steps[] = {
        {0.25F, 'a', 'a', 0.25F},
        {0.25F, 'b', 'a', 0.25F},  // equal depth: the first stays
        {0.2499999F, 'c', 'a', 0.25F},
        {0.2500001F, 'd', 'd', 0.2500001F},  // one step nearer replaces character and depth
        {0.125F, 'e', 'd', 0.2500001F},
    };
    Frame frame = test::cleared_frame();
    for (const Step& s : steps) {
        plot(frame, 7, 9, s.D, s.character);
        EXPECT_EQ(frame.character[7 + 80 * 9], s.shown) << s.character;
        EXPECT_EQ(frame.inverse_depth[7 + 80 * 9], s.held) << s.character;
    }
}

// The plot rule with its one comparison loosened: a sample as near as what the cell holds
// replaces it. For a sample inside the window only.
void plot_accepting_equal_depth(Frame& frame, std::int32_t x, std::int32_t y, float inverse_depth,
                                char character) {
    const std::int32_t o = x + 80 * y;
    if (inverse_depth >= frame.inverse_depth[o]) {
        frame.inverse_depth[o] = inverse_depth;
        frame.character[o] = character;
    }
}

// What the plot rule made of every sample of a frame.
struct Tally {
    Frame frame;
    Frame equal_depth_wins;  // the same samples plotted by the loosened rule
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
    clear(tally.equal_depth_wins);
    sweep_reference(
        A, B,
        [](void* context, const Sample& s) {
            Tally& t = *static_cast<Tally*>(context);
            ++t.samples;
            t.min_x = std::min(t.min_x, s.x);
            t.max_x = std::max(t.max_x, s.x);
            t.min_y = std::min(t.min_y, s.y);
            t.max_y = std::max(t.max_y, s.y);
            if (s.y >= 0 && s.y < 24) {
                ++t.row[s.y];
            }
            const bool inside = s.x >= 1 && s.x <= 79 && s.y >= 1 && s.y <= 21;
            if (!inside) {
                return;
            }
            const float held = t.frame.inverse_depth[s.x + 80 * s.y];
            t.equal_depth += s.inverse_depth == held ? 1 : 0;
            plot(t.frame, s.x, s.y, s.inverse_depth, shade(s.luminance));
            plot_accepting_equal_depth(t.equal_depth_wins, s.x, s.y, s.inverse_depth,
                                       shade(s.luminance));
            if (t.frame.inverse_depth[s.x + 80 * s.y] != held) {
                ++t.accepted;
                t.min_D = std::min(t.min_D, s.inverse_depth);
                t.max_D = std::max(t.max_D, s.inverse_depth);
            }
        },
        &tally);
    return tally;
}

// The first frame's figures, worked out independently of this code: the samples as the
// sweep offers them (its own loops, not the counts the kernels' tables are sized by), those
// the rule accepts and the cells they fill; the samples that meet a cell holding exactly
// their depth, and the cells a rule that let them in would change; where they fall, and
// the depths kept.
TEST(FirstFrame, SampleFigures) {
    const Tally t = tally_frame(0.0F, 0.0F);
    EXPECT_EQ(t.samples, 28350);
    EXPECT_EQ(t.accepted, 2832);
    int filled = 0;
    int changed_by_equal_depths = 0;
    for (int o = 0; o < kCells; ++o) {
        filled += t.frame.inverse_depth[o] > 0.0F ? 1 : 0;
        changed_by_equal_depths += t.frame.character[o] != t.equal_depth_wins.character[o] ? 1 : 0;
    }
    EXPECT_EQ(filled, 596);
    EXPECT_EQ(t.equal_depth, 12940);
    EXPECT_EQ(changed_by_equal_depths, 58);
    EXPECT_GE(t.min_x, 20);
    EXPECT_LE(t.max_x, 59);
    EXPECT_GE(t.min_y, 2);
    EXPECT_LE(t.max_y, 21);
    EXPECT_GE(t.min_D, 1.0F / 6.0F);
    EXPECT_LE(t.max_D, 0.25F);
}

TEST(FirstThirtyFrames, SamplesLeaveTheWindowOnlyInTheKnownFrames) {
    test::Angles angles{0.0F, 0.0F};
    long top = 0;
    long bottom = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        const Tally t = tally_frame(angles.A, angles.B);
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
