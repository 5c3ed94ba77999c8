// The program built for another processor or for WebAssembly, run under its emulator or
// runtime: its first frames, as it writes them to a pipe, are byte for byte the frames of
// this build. The command comes from TORUS_EMULATED_PROGRAM, its words joined by '|'.
#include "child_process.hpp"
#include "recording_console.hpp"

#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): SIGKILL is POSIX, not C++
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>

namespace torus {
namespace {

using test::kFrameOutput;
using test::kStreamStart;

TEST(Emulated, FirstFramesMatchThisBuild) {
    const char* command = std::getenv("TORUS_EMULATED_PROGRAM");
    if (command == nullptr) {
        GTEST_SKIP() << "TORUS_EMULATED_PROGRAM names no program";
    }
    test::ChildOptions options;
    std::istringstream words(command);
    for (std::string word; std::getline(words, word, '|');) {
        options.argv.push_back(word);
    }
    test::Child child = test::start(options);
    ASSERT_EQ(child.failure, "");
    // Three frames: three seconds of pauses, and whatever an emulated processor on a busy
    // machine takes to draw them.
    constexpr std::size_t kThreeFrames = kStreamStart + 3 * kFrameOutput;
    const std::string stream = test::read_until(
        child.out, [](const std::string& data) { return data.size() >= kThreeFrames; },
        test::kHangLimit);
    test::stop(child, SIGKILL);

    ASSERT_GE(stream.size(), kThreeFrames) << "fewer than three whole frames";
    const int frames = static_cast<int>((stream.size() - kStreamStart) / kFrameOutput);
    const std::string expected = test::stream_of(frames);
    EXPECT_EQ(stream.substr(0, expected.size()), expected) << frames << " frames compared";
    EXPECT_EQ(child.errors, "");
    RecordProperty("frames_compared", frames);
}

}  // namespace
}  // namespace torus
