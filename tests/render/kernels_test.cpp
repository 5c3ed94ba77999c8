// Every kernel the build ships against the reference rasteriser: the first frame against
// the picture taken down by hand, then the same grid, characters and depths bit for bit at
// random pairs of angles across the whole range the run covers (the run's own frames are
// held to the reference through the pinned stream digests, which every kernel's stream and
// the reference's must print). A kernel this processor cannot run is skipped, naming it:
// it is never counted as passed.
#include "dispatch.hpp"
#include "first_frame.hpp"
#include "frame.hpp"
#include "frames.hpp"
#include "reference.hpp"
#include "sweep.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace torus {

// Prints the kernel's name rather than its bytes, in GoogleTest's messages: beside the kernel
// in its namespace, where GoogleTest looks for it.
void PrintTo(InstructionSet set, std::ostream* out) {  // NOLINT(misc-use-internal-linkage)
    *out << name_of(set);
}

namespace {

constexpr long kFramesPerChunk = 500;
constexpr long kRandomPairs = 5000;

// A kernel and the seed of the chunk it draws.
using Chunk = std::tuple<InstructionSet, long>;

// The kernel a test's parameter names.
InstructionSet kernel_of(InstructionSet set) {
    return set;
}
InstructionSet kernel_of(const Chunk& chunk) {
    return std::get<0>(chunk);
}

// A test of the kernel its parameter names, with the sweep's tables made: skipped, naming
// the kernel, where this processor cannot run it.
template <class Parameter>
class KernelTest : public testing::TestWithParam<Parameter> {
  protected:
    void SetUp() override {
        if (!can_run(kernel())) {
            GTEST_SKIP() << "the " << name_of(kernel()) << " kernel: this processor cannot run it";
        }
        make_tables(tables_);
    }

    [[nodiscard]] InstructionSet kernel() const { return kernel_of(this->GetParam()); }

    // The frame the kernel draws at these angles.
    [[nodiscard]] Frame draw(float A, float B) const {
        Frame frame;
        clear(frame);
        rasteriser_for(kernel())(A, B, tables_, frame);
        return frame;
    }

  private:
    SweepTables tables_;
};

using FirstFrameOfKernel = KernelTest<InstructionSet>;

TEST_P(FirstFrameOfKernel, DrawsThePicture) {
    EXPECT_EQ(test::text_of(draw(0.0F, 0.0F)), test::first_frame_text())
        << "the " << name_of(kernel()) << " kernel";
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

// Names each test after its kernel.
std::string kernel_name(const testing::TestParamInfo<InstructionSet>& info) {
    return name_of(info.param);
}

INSTANTIATE_TEST_SUITE_P(Shipped, FirstFrameOfKernel, testing::ValuesIn(shipped_kernels()),
                         kernel_name);

// The random pairs of angles of a chunk, and the frames the reference draws for them.
struct ReferenceChunk {
    long seed = 0;  // seeds start at 1: no chunk is drawn yet
    std::vector<std::pair<float, float>> angles;
    std::vector<Frame> frames;
};

// The reference's frames of the chunk with this seed. The kernels' tests of one chunk come
// one after another, so where all the tests run in one process (another compiler's build,
// Windows, an emulated processor) each chunk is drawn by the slow reference once, not once a
// kernel.
const ReferenceChunk& reference_chunk(long seed) {
    static ReferenceChunk last;
    if (last.seed != seed) {
        last.seed = seed;
        std::mt19937 generator(static_cast<std::uint32_t>(seed));
        std::uniform_real_distribution<float> angle(0.0F, 1024.0F);
        last.angles.clear();
        for (long pair = 0; pair < kFramesPerChunk; ++pair) {
            const float A = angle(generator);
            const float B = angle(generator);
            last.angles.emplace_back(A, B);
        }
        last.frames.assign(last.angles.size(), Frame{});
        for (std::size_t k = 0; k < last.angles.size(); ++k) {
            clear(last.frames[k]);
            rasterise_reference(last.angles[k].first, last.angles[k].second, last.frames[k]);
        }
    }
    return last;
}

using RandomAngles = KernelTest<Chunk>;

// Draws the chunk with the kernel and fails on the first byte that differs from the
// reference's frame, naming the angles.
TEST_P(RandomAngles, MatchTheReference) {
    const ReferenceChunk& chunk = reference_chunk(std::get<1>(GetParam()));
    for (std::size_t k = 0; k < chunk.angles.size(); ++k) {
        const auto [A, B] = chunk.angles[k];
        const Frame actual = draw(A, B);
        // Depths too are compared bit for bit: no tolerance, no -0 equal to +0.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison,cert-exp42-c,cert-flp37-c)
        ASSERT_EQ(std::memcmp(&actual, &chunk.frames[k], sizeof actual), 0)
            << "the " << name_of(kernel()) << " kernel differs at A = " << A << ", B = " << B;
    }
}

// The chunks, each with every kernel this build ships in turn.
std::vector<Chunk> chunks(long count) {
    std::vector<Chunk> all;
    for (long first = 1; first <= count; first += kFramesPerChunk) {
        for (const InstructionSet set : shipped_kernels()) {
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

INSTANTIATE_TEST_SUITE_P(Seeds, RandomAngles, testing::ValuesIn(chunks(kRandomPairs)), chunk_name);

}  // namespace
}  // namespace torus
