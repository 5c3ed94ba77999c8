// The plain program (literal_program.cpp), which the release proves every file it ships
// against, must itself write the pinned stream: run as a process, its pauses skipped, through
// frame 13,100, where the torus has come to rest, every digest line the same. A slip in its
// maths, its order of operations or its bytes would otherwise pass every proof of the release
// unseen, the files and the yardstick wrong together.
#include "child_process.hpp"
#include "digest_console.hpp"
#include "digest_lines.hpp"
#include "recording_console.hpp"

#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill and its signals are POSIX, not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): the W* macros are POSIX, not C++
#include <chrono>
#include <string>
#include <vector>

namespace torus {
namespace {

// Frames the pinned file holds, a line for every hundred.
constexpr unsigned long long kFrames = 13100;

// So long that only a program that hangs reaches it, on a machine however busy: the plain
// program takes seconds alone, and the test's own limit is an hour.
constexpr std::chrono::minutes kLimit{50};

TEST(LiteralProgram, WritesThePinnedStreamThroughTheFrameWhereTheTorusComesToRest) {
    test::ChildOptions options;
    options.argv = {TORUS_LITERAL};
    options.environment = {std::string("LD_PRELOAD=") + TORUS_SKIP_PAUSE,
                           "TORUS_BENCH_FRAMES=" + std::to_string(kFrames)};
    test::Child child = test::start(options);
    ASSERT_EQ(child.failure, "");
    const std::string stream = test::read_for(child.out, kLimit);
    ASSERT_TRUE(test::ends_within(child, kLimit)) << "still running";
    const int status = test::stop(child, SIGKILL);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "wait status " << status << ", standard error: " << child.errors;

    const std::vector<std::string> expected =
        test::pinned_lines(TORUS_PINNED_STREAM, kFrames / test::kFramesPerLine);
    ASSERT_EQ(expected.size(), kFrames / test::kFramesPerLine) << TORUS_PINNED_STREAM;
    EXPECT_EQ(stream.size(), test::kStreamStart + kFrames * test::kFrameOutput - 1);
    EXPECT_EQ(test::digest_lines(stream), expected);
}

}  // namespace
}  // namespace torus
