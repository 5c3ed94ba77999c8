// The built program's first frames over each kind of output it may be given, as a user
// would start it: the loop's own bytes, written a frame at a time, and nothing on standard
// error.
#include "child_process.hpp"
#include "line_ends.hpp"
#include "recording_console.hpp"
#include "test_names.hpp"

#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill and its signals are POSIX, not C++
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): the W* macros are POSIX, not C++
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace torus {
namespace {

// The program under test: the one this build made, or an installed one named by
// TORUS_UNDER_TEST (the package check runs this test on /usr/bin/torus).
const char* program_under_test() {
    const char* installed = std::getenv("TORUS_UNDER_TEST");
    return installed != nullptr ? installed : TORUS_BINARY;
}

// An output and how it carries the stream: what the program sends before it, and what each
// line feed becomes on the way.
struct Carrier : test::Named {
    test::Output output;
    std::string_view before;
    std::string_view line_end;
};

// The colours go to a terminal alone, and its line discipline turns each line feed into
// carriage return and line feed; a socket keeps each write apart, so that each frame is seen
// to go out in one write: the erase leads the first frame's, each bell the next frame's.
constexpr Carrier kCarriers[] = {
    {{"PseudoTerminal"}, test::Output::terminal, "\x1b[92;40m", "\r\n"},
    {{"Pipe"}, test::Output::pipe, "", "\n"},
    {{"Socket"}, test::Output::records, "", "\n"},
};

class FirstFrames : public testing::TestWithParam<Carrier> {};

TEST_P(FirstFrames, ArriveAsTheLoopWritesThemAFrameAWrite) {
    const Carrier& carrier = GetParam();
    // Two frames: the first with the erase before it, then a second later the bell and the
    // second frame, each the loop's write.
    constexpr int kFrames = 2;
    std::vector<std::string> writes = test::frame_writes(test::stream_of(kFrames), kFrames);
    for (std::string& write : writes) {
        write = test::with_line_end(write, carrier.line_end);
    }
    writes.front().insert(0, carrier.before);

    test::ChildOptions options;
    options.argv = {program_under_test()};
    options.output = carrier.output;
    test::Child child = test::start(options);
    ASSERT_EQ(child.failure, "");
    if (carrier.output == test::Output::records) {
        EXPECT_EQ(test::read_records(child.out, kFrames, test::kHangLimit), writes);
    } else {
        const std::string expected = writes[0] + writes[1];
        const std::string got = test::read_until(
            child.out, [&](const std::string& data) { return data.size() >= expected.size(); },
            test::kHangLimit);
        EXPECT_EQ(got.substr(0, expected.size()), expected);
    }
    const int status = test::stop(child, SIGTERM);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(child.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Terminal, FirstFrames, testing::ValuesIn(kCarriers),
                         test::row_name<Carrier>);

}  // namespace
}  // namespace torus
