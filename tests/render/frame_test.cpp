// The frame grid: cleared, and written out as the frame text.
#include "frame.hpp"
#include "frames.hpp"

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

TEST(FrameText, EmptyFrameIsALineFeedThen22BlankLines) {
    std::string expected = "\n";
    for (int row = 0; row < kRows; ++row) {
        expected += std::string(79, ' ') + "\n";
    }
    EXPECT_EQ(frame_text(test::cleared_frame()), expected);
}

TEST(FrameText, ColumnZeroIsNeverShownAndTheLastCellIs) {
    Frame frame = test::cleared_frame();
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

}  // namespace
}  // namespace torus
