// The Windows build under Wine: its frames, once each carriage return that the runtime's
// text mode puts before a line feed is taken out again, are the frames of this build; each
// goes out in one write.
#include "child_process.hpp"
#include "line_ends.hpp"
#include "recording_console.hpp"

#include <gtest/gtest.h>

#include <signal.h>  // NOLINT(modernize-deprecated-headers): SIGKILL is POSIX, not C++
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <regex>
#include <string>
#include <vector>

namespace torus {
namespace {

// Wine's own messages, which it writes to the standard error it shares with the program:
// its loader's ("wine: ..."), its debug channels' ("0024:err:ole:..."), and the display
// library's when XDG_RUNTIME_DIR is unusable. Only whole lines of these forms are Wine's.
bool from_wine(const std::string& line) {
    const std::regex wine_line(
        "wine: .*|[0-9a-f]{4}:(err|fixme|warn|trace):.*|error: XDG_RUNTIME_DIR .*");
    return std::regex_match(line, wine_line);
}

// The program's own standard error: what is left once Wine's lines are taken out, which
// go to `wine`.
std::string without_wine_lines(const std::string& errors, std::string& wine) {
    std::string own;
    std::size_t start = 0;
    while (start < errors.size()) {
        const std::size_t end = std::min(errors.find('\n', start), errors.size() - 1) + 1;
        const std::string line = errors.substr(start, end - start);
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        (from_wine(text) ? wine : own) += line;
        start = end;
    }
    return own;
}

TEST(Windows, FramesUnderWineMatchThisBuildEachInOneWrite) {
    // The program writes into a socket that keeps every write apart.
    constexpr int kFrames = 3;
    test::ChildOptions options;
    options.argv = {TORUS_WINE, TORUS_WINDOWS_EXE};
    // A prefix and a runtime directory of this build's own; Wine's debug channels quiet.
    options.environment = {"WINEPREFIX=" TORUS_WINEPREFIX,
                           "XDG_RUNTIME_DIR=" TORUS_WINE_RUNTIME_DIR, "WINEDEBUG=-all"};
    options.output = test::Output::records;
    test::Child child = test::start(options);
    ASSERT_EQ(child.failure, "");
    // Three frames: two seconds of pauses, and whatever Wine's start takes.
    const std::vector<std::string> writes =
        test::read_records(child.out, kFrames, test::kHangLimit);
    test::stop(child, SIGKILL);
    std::string wine;
    const std::string errors = without_wine_lines(child.errors, wine);
    RecordProperty("wine_messages", wine);

    ASSERT_EQ(writes.size(), static_cast<std::size_t>(kFrames)) << "fewer than three frames";
    // Each of this build's writes, a carriage return before every line feed and nowhere else.
    const std::vector<std::string> expected = test::frame_writes(test::stream_of(kFrames), kFrames);
    for (std::size_t f = 0; f < kFrames; ++f) {
        EXPECT_EQ(writes[f], test::with_line_end(expected[f], "\r\n")) << "write " << f;
    }
    EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace torus
