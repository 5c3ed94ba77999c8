#include "animation.hpp"
#include "first_frame.hpp"
#include "recording_console.hpp"
#include "rotation.hpp"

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

TEST(Stream, EveryFrameIsHomeTextPauseBell) {
    constexpr int kFrames = 40;
    test::RecordingConsole console;
    animate(console, kFrames);
    ASSERT_EQ(console.bytes.size(), kStreamStart + kFrames * kFrameOutput);
    ASSERT_EQ(console.pauses.size(), static_cast<std::size_t>(kFrames));
    for (std::size_t f = 0; f < kFrames; ++f) {
        const std::size_t start = kStreamStart + f * kFrameOutput;
        const std::string frame = console.bytes.substr(start, kFrameOutput);
        EXPECT_EQ(frame.substr(0, 3), "\x1b[H") << f;
        const std::string text = frame.substr(3, 1761);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 23) << f;
        EXPECT_EQ(text.find_first_of("\x1b\a"), std::string::npos) << f;
        EXPECT_EQ(frame.back(), '\a') << f;
        EXPECT_EQ(console.pauses[f].at, start + kFrameOutput - 1)
            << f;  // the bell follows the pause
        EXPECT_EQ(console.pauses[f].milliseconds, 1000) << f;
    }
}

TEST(Stream, EachFrameGoesOutInOneWriteBeforeItsPause) {
    constexpr int kFrames = 40;
    test::RecordingConsole console;
    animate(console, kFrames);
    // The erase leads the first frame's write and each bell the next one's; the last bell,
    // once a counted run is over, goes alone.
    ASSERT_EQ(console.writes.size(), kFrames + 1U);
    EXPECT_EQ(console.writes.front(), kStreamStart + kFrameOutput - 1);
    EXPECT_EQ(console.writes.back(), 1U);
    std::size_t written = 0;
    for (std::size_t f = 0; f < kFrames; ++f) {
        written += console.writes[f];
        EXPECT_EQ(console.pauses[f].at, written) << f;  // the frame is all out before it
        if (f > 0) {
            EXPECT_EQ(console.writes[f], kFrameOutput) << f;
            EXPECT_EQ(console.bytes.substr(written - kFrameOutput, 4), "\a\x1b[H") << f;
        }
    }
}

TEST(Angles, AfterTheFirstFrame) {
    Animation animation;
    prepare(animation);
    test::LastWriteConsole console;
    play_frame(console, animation);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(animation.A), 0x3D904285U);  // 0.070439376
    EXPECT_EQ(std::bit_cast<std::uint32_t>(animation.B), 0x3D104285U);  // 0.035219688
}

TEST(Angles, BIsHalfOfAAfterEveryIncrementUntilAStopsAt1024) {
    float A = 0.0F;
    float B = 0.0F;
    long increments = 0;
    for (;;) {
        const float before = A;
        add_one_increment(A, B);
        ++increments;
        ASSERT_EQ(B, A * 0.5F) << "after increment " << increments;
        if (A == before) {
            break;
        }
    }
    EXPECT_EQ(A, 1024.0F);
    EXPECT_EQ(B, 512.0F);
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
