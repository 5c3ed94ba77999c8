// The shipped rasteriser against the step-by-step one: the same grid, characters and depths
// bit for bit, on every instruction set this machine runs, for the angles of the first
// 13,100 frames of a run and for random angles across the whole range the run covers.
#include "angles.hpp"
#include "frame.hpp"
#include "reference.hpp"
#include "torus.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace torus {
namespace {

constexpr long kFramesPerChunk = 500;
constexpr long kRunFrames = 13100;
constexpr long kRandomPairs = 5000;

std::vector<InstructionSet> supported_sets() {
    std::vector<InstructionSet> sets;
    for (const InstructionSet set :
         {InstructionSet::portable, InstructionSet::avx2, InstructionSet::avx512}) {
        if (can_run(set)) {
            sets.push_back(set);
        }
    }
    return sets;
}

class Differential : public testing::TestWithParam<long> {
  protected:
    void SetUp() override {
        make_tables(tables_);
        sets_ = supported_sets();
        RecordProperty("instruction_sets", static_cast<int>(sets_.size()));
    }

    // Draws with both and fails on the first byte of difference, naming the angles.
    void expect_same_frame(float A, float B) {
        Frame expected;
        clear(expected);
        rasterise_reference(A, B, expected);
        for (const InstructionSet set : sets_) {
            Frame actual;
            clear(actual);
            rasteriser_for(set)(A, B, tables_, actual);
            // Depths too are compared bit for bit: no tolerance, no -0 equal to +0.
            // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison,cert-exp42-c,cert-flp37-c)
            ASSERT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0)
                << "instruction set " << static_cast<int>(set) << " differs at A = " << A
                << ", B = " << B;
        }
    }

    SweepTables tables_;
    std::vector<InstructionSet> sets_;
};

class RunFrames : public Differential {};
class RandomAngles : public Differential {};

TEST_P(RunFrames, MatchTheReference) {
    const long first = GetParam();
    test::Angles angles = test::angles_of_frame(first);
    for (long frame = first; frame < first + kFramesPerChunk && frame <= kRunFrames; ++frame) {
        expect_same_frame(angles.A, angles.B);
        test::next_frame(angles);
    }
}

TEST_P(RandomAngles, MatchTheReference) {
    std::mt19937 generator(static_cast<std::uint32_t>(GetParam()));
    std::uniform_real_distribution<float> angle(0.0F, 1024.0F);
    for (long pair = 0; pair < kFramesPerChunk; ++pair) {
        const float A = angle(generator);
        const float B = angle(generator);
        expect_same_frame(A, B);
    }
}

std::vector<long> chunk_starts(long count) {
    std::vector<long> starts;
    for (long first = 1; first <= count; first += kFramesPerChunk) {
        starts.push_back(first);
    }
    return starts;
}

INSTANTIATE_TEST_SUITE_P(Frames, RunFrames, testing::ValuesIn(chunk_starts(kRunFrames)));
INSTANTIATE_TEST_SUITE_P(Seeds, RandomAngles, testing::ValuesIn(chunk_starts(kRandomPairs)));

}  // namespace
}  // namespace torus
