#include "animation.hpp"
#include "first_frame.hpp"
#include "frame.hpp"
#include "recording_console.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace torus {
namespace {

using test::kFrameOutput;
using test::kStreamStart;

TEST(Stream, StartsWithTheEraseThenTheFirstFrame) {
    test::RecordingConsole console;
    animate(console, 1);
    ASSERT_EQ(console.set_ups, std::vector<std::size_t>{0});  // colours first, before any byte
    EXPECT_EQ(console.bytes, "\x1b[2J\x1b[H" + test::first_frame_text() + "\a");
}

// Each frame goes out in one write before its pause: cursor home and the frame text, led by
// the erase in the first frame's write and by the last frame's bell in each later one; the
// last bell, once a counted run is over, goes alone.
TEST(Stream, EveryFrameIsHomeAndTextInOneWriteThenItsPauseThenTheBell) {
    constexpr int kFrames = 40;
    test::RecordingConsole console;
    animate(console, kFrames);
    ASSERT_EQ(console.bytes.size(), kStreamStart + kFrames * kFrameOutput);
    ASSERT_EQ(console.pauses.size(), static_cast<std::size_t>(kFrames));
    ASSERT_EQ(console.writes.size(), kFrames + 1U);
    const std::vector<std::string> writes = test::frame_writes(console.bytes, kFrames);
    std::size_t written = 0;
    for (std::size_t f = 0; f < kFrames; ++f) {
        const std::string lead = f == 0 ? "\x1b[2J\x1b[H" : "\a\x1b[H";  // erase or bell, home
        const std::string& write = writes[f];
        EXPECT_EQ(console.writes[f], lead.size() + kTextLength) << f;
        EXPECT_EQ(write.substr(0, lead.size()), lead) << f;
        const std::string text = write.substr(lead.size());
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 23) << f;
        EXPECT_EQ(text.find_first_of("\x1b\a"), std::string::npos) << f;
        written += console.writes[f];
        EXPECT_EQ(console.pauses[f].at, written) << f;  // the frame is all out before it
        EXPECT_EQ(console.pauses[f].milliseconds, 1000) << f;
    }
    EXPECT_EQ(console.writes.back(), 1U);
    EXPECT_EQ(console.bytes.back(), '\a');
}

TEST(Angles, AfterTheFirstFrame) {
    Animation animation;
    prepare(animation);
    test::LastWriteConsole console;
    play_frame(console, animation);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(animation.A), 0x3D904285U);  // 0.070439376
    EXPECT_EQ(std::bit_cast<std::uint32_t>(animation.B), 0x3D104285U);  // 0.035219688
}

TEST(Angles, OneFrameAdvancesByWholeUnitsInTheLastPlace) {
    const struct {
        float A;
        float advance;  // 1761 steps of one unit in the last place of A
    } cases[] = {
        {300.0F, std::ldexp(1761.0F, -15)},  // between 256 and 512
        {600.0F, std::ldexp(1761.0F, -14)},  // between 512 and 1024
        {1024.0F, 0.0F},                     // an increment is less than half a unit: stuck
    };
    for (const auto& c : cases) {
        Animation animation;
        prepare(animation);
        animation.A = c.A;
        animation.B = c.A / 2;
        test::LastWriteConsole console;
        play_frame(console, animation);
        EXPECT_EQ(animation.A - c.A, c.advance) << c.A;
        EXPECT_EQ(animation.B, animation.A / 2) << c.A;
    }
}

TEST(Angles, FromFrame12999OnEveryFrameIsTheSame) {
    Animation animation;
    prepare(animation);
    test::LastWriteConsole console;
    std::string first_still;
    for (long frame = 1; frame <= 13020; ++frame) {
        const float A = animation.A;
        const float B = animation.B;
        play_frame(console, animation);
        if (frame < 12999) {
            ASSERT_LT(A, 1024.0F) << frame;
            continue;
        }
        ASSERT_EQ(A, 1024.0F) << frame;
        ASSERT_EQ(B, 512.0F) << frame;
        if (frame == 12999) {
            first_still = console.last;
        }
        ASSERT_EQ(console.last, first_still) << frame;
    }
    EXPECT_EQ(console.pauses, 13020);
    EXPECT_EQ(first_still.size(), kFrameOutput);
}

}  // namespace
}  // namespace torus
