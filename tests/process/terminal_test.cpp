// The built program on a pseudo-terminal, as a user would start it.
#include "child_process.hpp"
#include "first_frame.hpp"
#include "recording_console.hpp"

#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill and its signals are POSIX, not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): the W* macros are POSIX, not C++
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace torus {
namespace {

// The program under test: the one this build made, or an installed one named by
// TORUS_UNDER_TEST (the package check runs this test on /usr/bin/torus).
const char* program_under_test() {
    const char* installed = std::getenv("TORUS_UNDER_TEST");
    return installed != nullptr ? installed : TORUS_BINARY;
}

TEST(Terminal, FirstFrameAppearsOnAPseudoTerminalAndNothingOnStandardError) {
    test::ChildOptions options;
    options.argv = {program_under_test()};
    options.output = test::Output::terminal;
    test::Child child = test::start(options);
    ASSERT_EQ(child.failure, "");

    // The terminal's own line discipline turns each line feed into carriage return, line feed.
    // One second later: the bell, and the second frame begins.
    const std::string expected =
        "\x1b[92;40m\x1b[2J\x1b[H" + test::first_frame_text("\r\n") + "\a\x1b[H\r\n";
    const std::string screen = test::read_until(
        child.out, [&](const std::string& data) { return data.size() >= expected.size(); },
        test::kHangLimit);
    const int status = test::stop(child, SIGTERM);

    ASSERT_GE(screen.size(), expected.size());
    EXPECT_EQ(screen.substr(0, expected.size()), expected);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(child.errors, "");
}

TEST(Terminal, EachFrameReachesTheOutputInOneWrite) {
    // Three frames, each write kept apart by the socket the program writes into: the erase
    // leads the first frame's write, each bell the next frame's, and nothing else is
    // written between the pauses.
    constexpr int kFrames = 3;
    test::ChildOptions options;
    options.argv = {program_under_test()};
    options.output = test::Output::records;
    test::Child child = test::start(options);
    ASSERT_EQ(child.failure, "");
    const std::vector<std::string> writes =
        test::read_records(child.out, kFrames, test::kHangLimit);
    test::stop(child, SIGKILL);

    const std::string stream = test::stream_of(kFrames);
    ASSERT_GE(writes.size(), static_cast<std::size_t>(kFrames));
    std::size_t at = 0;
    for (std::size_t f = 0; f < kFrames; ++f) {
        const std::size_t size =
            f == 0 ? test::kStreamStart + test::kFrameOutput - 1 : test::kFrameOutput;
        EXPECT_EQ(writes[f], stream.substr(at, size)) << "write " << f;
        at += size;
    }
    EXPECT_EQ(child.errors, "");
}

}  // namespace
}  // namespace torus
