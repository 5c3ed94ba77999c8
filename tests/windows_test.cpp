// The Windows build under Wine: its frames, once each carriage return that the runtime's
// text mode puts before a line feed is taken out again, are the frames of this build; each
// goes out in one write.
#include "child_process.hpp"
#include "recording_console.hpp"

#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): SIGKILL is POSIX, not C++
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace torus {
namespace {

using test::kFrameOutput;
using test::kStreamStart;

std::string without_carriage_returns(const std::string& text) {
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const bool before_line_feed = text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n';
        if (!before_line_feed) {
            out.push_back(text[k]);
        }
    }
    return out;
}

TEST(Windows, FramesUnderWineMatchThisBuildEachInOneWrite) {
    // The program writes into a socket that keeps every write apart.
    constexpr int kFrames = 3;
    test::ChildOptions options;
    options.argv = {TORUS_WINE, TORUS_WINDOWS_EXE};
    options.environment = {"WINEPREFIX=" TORUS_WINEPREFIX, "WINEDEBUG=-all"};
    options.output = test::Output::records;
    test::Child child = test::start(options);
    ASSERT_GT(child.pid, 0);
    // Three frames take two seconds; Wine's start can take as long again on a busy machine.
    const std::vector<std::string> writes =
        test::read_records(child.out, kFrames, std::chrono::seconds(30));
    const std::string errors = test::read_for(child.err, std::chrono::milliseconds(10));
    test::stop(child, SIGKILL);

    ASSERT_EQ(writes.size(), static_cast<std::size_t>(kFrames)) << "fewer than three frames";
    // The erase leads the first frame's write and each bell the next frame's.
    const std::string expected = test::stream_of(kFrames);
    std::size_t at = 0;
    for (std::size_t f = 0; f < kFrames; ++f) {
        const std::size_t size = f == 0 ? kStreamStart + kFrameOutput - 1 : kFrameOutput;
        EXPECT_EQ(without_carriage_returns(writes[f]), expected.substr(at, size)) << "write " << f;
        EXPECT_EQ(std::count(writes[f].begin(), writes[f].end(), '\r'),
                  std::count(writes[f].begin(), writes[f].end(), '\n'))
            << "a carriage return before every line feed, and nowhere else; write " << f;
        at += size;
    }
    EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace torus
