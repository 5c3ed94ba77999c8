// The stream as the program is defined to write it, digested as torus_stream_digest digests
// the loop's: the reference rasteriser draws every frame, the frame text goes out a byte at a
// time and both angles advance after every byte, each sum rounded on its own. None of the
// shipped loop's shortcuts takes part (sweep tables, kernels, a frame in one write, the
// increments taken in runs), so its digests stand as a check on every build's.
// Usage: torus_reference_digest [frames].
#include "animation.hpp"
#include "digest_console.hpp"
#include "frame.hpp"
#include "reference.hpp"
#include "rotation.hpp"

#include <cstdint>
#include <cstdlib>

namespace torus {
namespace {

// The start and the given number of frames, each with its pause and bell.
void play_by_definition(test::DigestConsole& console, std::uint64_t frames) {
    float A = 0.0F;
    float B = 0.0F;
    Frame frame;
    console.write(kEraseDisplay, sizeof kEraseDisplay - 1);
    for (std::uint64_t played = 0; played < frames; ++played) {
        clear(frame);
        rasterise_reference(A, B, frame);
        console.write(kCursorHome, sizeof kCursorHome - 1);
        // Position k of the frame text: a line feed where k is a multiple of 80, else b[k].
        for (int k = 0; k < kTextLength; ++k) {
            console.add(k % kColumns == 0 ? kLineFeed : frame.b[k]);
            add_one_increment(A, B);
        }
        console.pause(kPauseMilliseconds);
        console.add(kBell);
    }
}

}  // namespace
}  // namespace torus

int main(int argc, char** argv) {
    const std::uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 13100;
    torus::test::DigestConsole console;
    torus::play_by_definition(console, frames);
    return 0;
}
