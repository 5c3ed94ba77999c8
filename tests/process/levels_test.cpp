// The program as it ships, on each level of x86-64 a user's processor may be: under
// qemu-x86_64 as x86-64-v1 (qemu64: SSE2 and SSE3), x86-64-v2 (Nehalem: SSE4.2, no AVX) and
// x86-64-v3 (Haswell: AVX2), and as x86-64-v4 on this processor itself where it has AVX-512.
// On each the dispatch must pick the widest kernel the level runs, and the program must write
// the pinned stream: an instruction of a wider set reached by mistake ends it with SIGILL,
// and a kernel that draws a frame differently shows in the digests.
#include "child_process.hpp"
#include "digest_console.hpp"
#include "digest_lines.hpp"
#include "recording_console.hpp"
#include "test_names.hpp"

#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill and its signals are POSIX, not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): the W* macros are POSIX, not C++
#include <string>
#include <vector>

namespace torus {
namespace {

// Frames each level runs: the first line of the pinned digests. Run under qemu-x86_64, which
// translates each block of code the first time it is reached, 13,100 frames reach no
// instruction of any kernel, nor of the libraries, that the first frame does not; only the
// loop's step of the angles to rest, the same code on every level, waits until frame 12,999.
// The kernels branch on nothing but the ring and the word they are at.
constexpr int kFrames = static_cast<int>(test::kFramesPerLine);

// A level of x86-64: the processor qemu-x86_64 emulates (empty for this processor itself),
// and the kernel the dispatch must pick there.
struct Level : test::Named {
    const char* cpu;
    const char* kernel;
};

// The emulated levels, as process/x86_64_levels.txt lists them for the release too, then
// x86-64-v4 on this processor itself.
constexpr Level kLevels[] = {
#include "x86_64_levels.inc"
    {{"ThisProcessor"}, "", "avx512"},
};

// Whether this processor runs the AVX-512 kernel, asked of it here rather than of the
// dispatch under test.
bool runs_avx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512vl") != 0 &&
           __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("avx512dq") != 0;
}

// The command that runs a program of this build on the level, with the environment given to
// the program alone (qemu-x86_64 would otherwise preload the pause shim into itself too).
test::ChildOptions on_level(const Level& level, const char* program,
                            const std::vector<std::string>& environment) {
    test::ChildOptions options;
    if (std::string(level.cpu).empty()) {
        options.argv = {program};
        options.environment = environment;
        return options;
    }
    options.argv = {TORUS_QEMU_X86_64, "-cpu", level.cpu};
    for (const std::string& variable : environment) {
        options.argv.insert(options.argv.end(), {"-E", variable});
    }
    options.argv.emplace_back(program);
    return options;
}

// How a process ended, as a failure names it: "exit N" or "signal N".
std::string ending(int status) {
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "exit " + std::to_string(WEXITSTATUS(status));
}

// Everything the child writes to its standard output until it ends, and how it ended.
struct Ended {
    std::string out;
    int status = 0;
    std::string errors;
};

Ended run(const test::ChildOptions& options) {
    test::Child child = test::start(options);
    EXPECT_EQ(child.failure, "");
    Ended result;
    result.out = test::read_for(child.out, test::kHangLimit);
    EXPECT_TRUE(test::ends_within(child, test::kHangLimit)) << "still running";
    result.status = test::stop(child, SIGKILL);
    result.errors = child.errors;
    return result;
}

class Levels : public testing::TestWithParam<Level> {
  protected:
    void SetUp() override {
        if (std::string(GetParam().cpu).empty() && !runs_avx512()) {
            GTEST_SKIP() << "this processor cannot run the avx512 kernel";
        }
    }
};

TEST_P(Levels, TheDispatchPicksTheWidestKernelTheLevelRuns) {
    const Ended probe = run(on_level(GetParam(), TORUS_WIDEST_SET, {}));
    EXPECT_EQ(ending(probe.status), "exit 0") << "standard error: " << probe.errors;
    EXPECT_EQ(probe.out, std::string(GetParam().kernel) + "\n");
}

TEST_P(Levels, TheShippedProgramWritesThePinnedStream) {
    const Ended program = run(on_level(GetParam(), TORUS_BINARY,
                                       {std::string("LD_PRELOAD=") + TORUS_SKIP_PAUSE,
                                        "TORUS_BENCH_FRAMES=" + std::to_string(kFrames)}));
    EXPECT_EQ(ending(program.status), "exit 0") << "standard error: " << program.errors;
    const std::vector<std::string> expected =
        test::pinned_lines(TORUS_PINNED_STREAM, kFrames / test::kFramesPerLine);
    ASSERT_EQ(expected.size(), kFrames / test::kFramesPerLine) << TORUS_PINNED_STREAM;
    EXPECT_EQ(program.out.size(), test::kStreamStart + kFrames * test::kFrameOutput - 1);
    EXPECT_EQ(test::digest_lines(program.out), expected);
}

INSTANTIATE_TEST_SUITE_P(X86_64, Levels, testing::ValuesIn(kLevels), test::row_name<Level>);

}  // namespace
}  // namespace torus
