#include "frame.hpp"
#include "reference.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace torus {
namespace {

std::string frame_text(const Frame& frame) {
    char text[kTextLength + 1];
    text[kTextLength] = '#';  // must stay: the text is 1761 bytes and no more
    const char* end = write_text(frame, text);
    EXPECT_EQ(end, text + kTextLength);
    EXPECT_EQ(text[kTextLength], '#');
    return {text, kTextLength};
}

Frame cleared_frame() {
    Frame frame;
    clear(frame);
    return frame;
}

TEST(FrameText, EmptyFrameIsALineFeedThen22BlankLines) {
    std::string expected = "\n";
    for (int row = 0; row < kRows; ++row) {
        expected += std::string(79, ' ') + "\n";
    }
    EXPECT_EQ(frame_text(cleared_frame()), expected);
}

TEST(FrameText, ColumnZeroIsNeverShownAndTheLastCellIs) {
    Frame frame = cleared_frame();
    frame.character[80] = 'X';    // column 0 of row 1: its position carries the line feed instead
    frame.character[1759] = '@';  // column 79 of row 21: the last byte before the final line feed
    frame.character[1] = '#';     // column 1 of row 0
    const std::string text = frame_text(frame);
    ASSERT_EQ(text.size(), 1761U);
    EXPECT_EQ(text.find('X'), std::string::npos);
    EXPECT_EQ(text[80], '\n');
    EXPECT_EQ(text.substr(1759), "@\n");
    EXPECT_EQ(text[1], '#');
}

TEST(Clear, ForgetsWhateverThePreviousFrameHeld) {
    Frame frame;
    std::memset(&frame, 0xA5, sizeof frame);
    clear(frame);
    for (int o = 0; o < kCells; ++o) {
        ASSERT_EQ(frame.character[o], ' ') << o;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(frame.inverse_depth[o]), 0U) << o;
    }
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
        Frame frame = cleared_frame();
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
    Frame frame = cleared_frame();
    for (const Step& s : steps) {
        plot(frame, 7, 9, s.D, s.character);
        EXPECT_EQ(frame.character[7 + 80 * 9], s.shown) << s.character;
        EXPECT_EQ(frame.inverse_depth[7 + 80 * 9], s.held) << s.character;
    }
}

}  // namespace
}  // namespace torus
