// The angles' increments: B stays half of A, and many increments taken at once leave
// exactly what as many single increments leave.
#include "rotation.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace torus {
namespace {

// The reference for the bulk step applies the rounding rule count times, so each increment starts
// from the angle as last rounded to binary32.
float one_at_a_time(float angle, double step, int count) {
    for (int k = 0; k < count; ++k) {
        angle = static_cast<float>(static_cast<double>(angle) + step);
    }
    return angle;
}

// Comparing bit patterns rather than values means any difference in the last place, or in the sign
// of a zero, fails.
void expect_same(float start, double step, int count) {
    const float expected = one_at_a_time(start, step, count);
    const float actual = angle_after_increments(start, step, count);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(expected))
        << "from " << start << " by " << count << " steps of " << step;
}

TEST(Rotation, EveryFrameOfTheRunUntilTheAnglesRest) {
    float A = 0.0F;
    float B = 0.0F;
    // 13100 frames of 1761 increments each run past frame 12999, where the angles come to rest, so
    // the bulk and one-by-one results are also compared once A no longer moves.
    for (int frame = 1; frame <= 13100; ++frame) {
        float A_stepwise = A;
        float B_stepwise = B;
        for (int k = 0; k < 1761; ++k) {
            add_one_increment(A_stepwise, B_stepwise);
        }
        add_increments(A, B, 1761);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(A), std::bit_cast<std::uint32_t>(A_stepwise))
            << frame;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(B), std::bit_cast<std::uint32_t>(B_stepwise))
            << frame;
    }
    EXPECT_EQ(A, 1024.0F);
    EXPECT_EQ(B, 512.0F);
}

TEST(Rotation, BIsHalfOfAAfterEveryIncrementUntilAStopsAt1024) {
    float A = 0.0F;
    float B = 0.0F;
    long increments = 0;
    for (;;) {
        const float before = A;
        add_one_increment(A, B);
        ++increments;
        ASSERT_EQ(B, A * 0.5F) << "after increment " << increments;
        // The loop stops at the first increment that leaves A unchanged; until then, B must equal
        // A times one half exactly, with nothing lost to rounding.
        if (A == before) {
            break;
        }
    }
    EXPECT_EQ(A, 1024.0F);
    EXPECT_EQ(B, 512.0F);
}

TEST(Rotation, FromBinadeEdgesZeroAndRest) {
    // The starts sit at and just below binade edges, where the unit in the last place changes part
    // way through a run, and at 1024 and 2048, where an increment no longer moves A.
    const float starts[] = {
        0.0F,    std::nextafter(0.0F, 1.0F),    0.00004F, std::nextafter(1.0F, 0.0F),
        1.0F,    std::nextafter(256.0F, 0.0F),  256.0F,   std::nextafter(512.0F, 0.0F),
        511.99F, std::nextafter(1024.0F, 0.0F), 1024.0F,  2048.0F};
    for (const float start : starts) {
        // A count of 0 must return the start unchanged, and 100000 runs far past the point where
        // the angle rests.
        for (const int count : {0, 1, 2, 3, 1761, 100000}) {
            expect_same(start, kStepA, count);
            expect_same(start, kStepB, count);
        }
    }
}

TEST(Rotation, FromRandomAnglesAndCounts) {
    // The seed is fixed, so a failure repeats; angles up to 1100 cross the resting point at 1024,
    // and B starts at half of A.
    std::mt19937 generator(2026);
    std::uniform_real_distribution<float> angle(0.0F, 1100.0F);
    std::uniform_int_distribution<int> count(0, 4000);
    for (int trial = 0; trial < 5000; ++trial) {
        const float start = angle(generator);
        const int increments = count(generator);
        expect_same(start, kStepA, increments);
        expect_same(start * 0.5F, kStepB, increments);
    }
}

}  // namespace
}  // namespace torus
