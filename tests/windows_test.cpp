// The Windows build under Wine: its frames, once each carriage return that the runtime's
// text mode puts before a line feed is taken out again, are the frames of this build.
#include "animation.hpp"
#include "child_process.hpp"
#include "recording_console.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>

namespace torus {
namespace {

using test::kFrameOutput;
using test::kStreamStart;

std::string without_carriage_returns(const std::string& text) {
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) {
            out.push_back(text[k]);
        }
    }
    return out;
}

TEST(Windows, FramesUnderWineMatchThisBuild) {
    test::ChildOptions options;
    options.argv = {TORUS_WINE, TORUS_WINDOWS_EXE};
    options.environment = {"WINEPREFIX=" TORUS_WINEPREFIX, "WINEDEBUG=-all"};
    test::Child child = test::start(options);
    ASSERT_GT(child.pid, 0);
    // Three whole frames take three seconds; Wine's start can take as long again on a busy
    // machine.
    const auto three_frames = [](const std::string& raw) {
        return without_carriage_returns(raw).size() >= kStreamStart + 3 * kFrameOutput;
    };
    const std::string raw = test::read_until(child.out, three_frames, std::chrono::seconds(30));
    const std::string errors = test::read_for(child.err, std::chrono::milliseconds(10));
    test::stop(child, SIGKILL);

    const std::string stream = without_carriage_returns(raw);
    ASSERT_GE(stream.size(), kStreamStart + 3 * kFrameOutput) << "fewer than three whole frames";
    const int frames = static_cast<int>((stream.size() - kStreamStart) / kFrameOutput);
    const std::string expected = test::stream_of(frames);
    EXPECT_EQ(stream.substr(0, expected.size()), expected) << frames << " frames compared";
    EXPECT_EQ(std::count(raw.begin(), raw.end(), '\r'), std::count(raw.begin(), raw.end(), '\n'))
        << "a carriage return before every line feed, and nowhere else";
    EXPECT_EQ(errors, "");
    RecordProperty("frames_compared", frames);
}

}  // namespace
}  // namespace torus
