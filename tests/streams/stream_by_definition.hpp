// The stream as the program is defined to write it: the reference rasteriser draws every
// frame, the frame text goes out a byte at a time and both angles advance after every byte,
// each sum rounded on its own. None of the shipped loop's shortcuts takes part (sweep tables,
// kernels, a frame in one write, the increments taken in runs), so what it writes stands as
// a check on every build's stream, and on every picture of the program.
#pragma once

#include "animation.hpp"
#include "frame.hpp"
#include "output.hpp"
#include "reference.hpp"
#include "rotation.hpp"

#include <cstdint>

namespace torus::test {

// The start and the given number of frames, each with its pause and bell, written to a
// console that takes bytes one at a time (add), in runs (write) and is told of each pause.
template <class C>
void play_by_definition(C& console, std::uint64_t frames) {
    float A = 0.0F;
    float B = 0.0F;
    Frame frame;
    console.write(kEraseDisplay, sizeof kEraseDisplay - 1);
    for (std::uint64_t played = 0; played < frames; ++played) {
        clear(frame);
        rasterise_reference(A, B, frame);
        console.write(kCursorHome, sizeof kCursorHome - 1);
        // Position k of the frame text: a line feed where k is a multiple of 80, else character[k].
        for (int k = 0; k < kTextLength; ++k) {
            console.add(k % kColumns == 0 ? kLineFeed : frame.character[k]);
            add_one_increment(A, B);
        }
        console.pause(kPauseMilliseconds);
        console.add(kBell);
    }
}

}  // namespace torus::test
