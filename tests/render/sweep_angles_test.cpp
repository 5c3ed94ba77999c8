// The sweep's angles, by which the kernels' tables are made.
#include "rounding.hpp"
#include "sweep.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace torus {
namespace {

// The counts, 90 rings of 315 segments, are held at compile time in sweep.hpp; here the
// last angle of each sweep, as taken down by hand.
TEST(Sweep, EndsAtTheLastAnglesUnder628) {
    float j = 0.0F;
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

}  // namespace
}  // namespace torus
