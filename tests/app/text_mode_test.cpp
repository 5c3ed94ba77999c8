// The Windows console layer's text-mode write, against an output that takes a write whole,
// in pieces, or fails part way: built and run on every platform.
#include "text_mode.hpp"
#include "line_ends.hpp"
#include "output.hpp"
#include "recording_console.hpp"
#include "test_names.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace torus {
namespace {

// An output that takes, at each call, as many bytes as its next limit allows (the last limit
// holding for every later call); a limit of 0 is a failed write.
struct PieceOutput {
    std::vector<std::size_t> limits;
    std::string taken;
    std::vector<std::size_t> offered;  // bytes offered at each call

    std::size_t operator()(const char* bytes, std::size_t count) {
        offered.push_back(count);
        const std::size_t call = offered.size() - 1;
        const std::size_t limit = limits[call < limits.size() ? call : limits.size() - 1];
        const std::size_t size = count < limit ? count : limit;
        taken.append(bytes, size);
        return size;
    }
};

// The output as the write takes it, by value, while the test keeps the one it reads.
struct Recorder {
    PieceOutput* output;
    std::size_t operator()(const char* bytes, std::size_t count) const {
        return (*output)(bytes, count);
    }
};

// The longest write the loop makes: the erase, cursor home and the first frame's text, with
// its 23 line feeds: 1768 bytes, 1791 once translated.
std::string longest_write() {
    return test::frame_writes(test::stream_of(1), 1).front();
}

struct Pieces : test::Named {
    std::vector<std::size_t> limits;
    std::size_t taken;  // bytes that arrive, SIZE_MAX for all of them
    std::size_t calls;  // writes made
};

class TextModePieces : public testing::TestWithParam<Pieces> {};

// What arrives is the translated write from its start, each call offering what the last
// left; a call that takes nothing ends the write, so a dead output is not offered it again.
TEST_P(TextModePieces, EveryByteInOrderUntilTheOutputFails) {
    const Pieces& pieces = GetParam();
    const std::string bytes = longest_write();
    ASSERT_EQ(bytes.size(), kOutputSize);
    const std::string translated = test::with_line_end(bytes, "\r\n");
    ASSERT_EQ(translated.size(), 1791U);
    PieceOutput output{pieces.limits, {}, {}};
    write_text_mode(bytes.data(), bytes.size(), Recorder{&output});

    const std::size_t expected = pieces.taken == SIZE_MAX ? translated.size() : pieces.taken;
    EXPECT_TRUE(output.taken == translated.substr(0, expected))
        << output.taken.size() << " bytes arrived of " << translated.size();
    ASSERT_EQ(output.offered.size(), pieces.calls);
    std::size_t left = translated.size();
    for (std::size_t call = 0; call < output.offered.size(); ++call) {
        EXPECT_EQ(output.offered[call], left) << "call " << call + 1;
        left -= std::min(left, pieces.limits[std::min(call, pieces.limits.size() - 1)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, TextModePieces,
                         testing::Values(Pieces{{"Whole"}, {SIZE_MAX}, SIZE_MAX, 1},
                                         Pieces{{"UnevenPieces"}, {5, 700, 1, 3000}, SIZE_MAX, 4},
                                         Pieces{{"OneByteAtATime"}, {1}, SIZE_MAX, 1791},
                                         Pieces{{"FailsAfterAPart"}, {100, 0}, 100, 2},
                                         Pieces{{"TakesNothing"}, {0}, 0, 1}),
                         test::row_name<Pieces>);

}  // namespace
}  // namespace torus
