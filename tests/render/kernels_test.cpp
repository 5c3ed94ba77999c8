// Every kernel the build ships against the step-by-step rasteriser: the same grid, characters
// and depths bit for bit, for the angles of the first 13,100 frames of a run and for random
// angles across the whole range the run covers. A kernel this processor cannot run is
// skipped, naming it: it is never counted as passed.
#include "angles.hpp"
#include "dispatch.hpp"
#include "frame.hpp"
#include "printed_kernel.hpp"  // IWYU pragma: keep (GoogleTest prints kernels by it)
#include "reference.hpp"
#include "sweep.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace torus {
namespace {

constexpr long kFramesPerChunk = 500;
constexpr long kRunFrames = 13100;
constexpr long kRandomPairs = 5000;

// A kernel and the first frame, or the seed, of the chunk it draws.
using Chunk = std::tuple<InstructionSet, long>;

class Differential : public testing::TestWithParam<Chunk> {
  protected:
    void SetUp() override {
        set_ = std::get<0>(GetParam());
        if (!can_run(set_)) {
            GTEST_SKIP() << "the " << name_of(set_) << " kernel: this processor cannot run it";
        }
        make_tables(tables_);
    }

    // Draws with both and fails on the first byte of difference, naming the angles.
    void expect_same_frame(float A, float B) {
        Frame expected;
        clear(expected);
        rasterise_reference(A, B, expected);
        Frame actual;
        clear(actual);
        rasteriser_for(set_)(A, B, tables_, actual);
        // Depths too are compared bit for bit: no tolerance, no -0 equal to +0.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison,cert-exp42-c,cert-flp37-c)
        ASSERT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0)
            << "the " << name_of(set_) << " kernel differs at A = " << A << ", B = " << B;
    }

    InstructionSet set_ = InstructionSet::portable;
    SweepTables tables_;
};

class RunFrames : public Differential {};
class RandomAngles : public Differential {};

TEST_P(RunFrames, MatchTheReference) {
    const long first = std::get<1>(GetParam());
    test::Angles angles = test::angles_of_frame(first);
    for (long frame = first; frame < first + kFramesPerChunk && frame <= kRunFrames; ++frame) {
        expect_same_frame(angles.A, angles.B);
        test::next_frame(angles);
    }
}

TEST_P(RandomAngles, MatchTheReference) {
    std::mt19937 generator(static_cast<std::uint32_t>(std::get<1>(GetParam())));
    std::uniform_real_distribution<float> angle(0.0F, 1024.0F);
    for (long pair = 0; pair < kFramesPerChunk; ++pair) {
        const float A = angle(generator);
        const float B = angle(generator);
        expect_same_frame(A, B);
    }
}

// The kernels this build ships, each with the starts of its chunks.
std::vector<Chunk> chunks(long count) {
    std::vector<Chunk> all;
    for (const InstructionSet set : kInstructionSets) {
        if (!built_with(set)) {
            continue;
        }
        for (long first = 1; first <= count; first += kFramesPerChunk) {
            all.emplace_back(set, first);
        }
    }
    return all;
}

// Test names that say which kernel and which chunk: avx2_1, avx2_501, ...
std::string chunk_name(const testing::TestParamInfo<Chunk>& info) {
    return std::string(name_of(std::get<0>(info.param))) + "_" +
           std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Frames, RunFrames, testing::ValuesIn(chunks(kRunFrames)), chunk_name);
INSTANTIATE_TEST_SUITE_P(Seeds, RandomAngles, testing::ValuesIn(chunks(kRandomPairs)), chunk_name);

}  // namespace
}  // namespace torus
