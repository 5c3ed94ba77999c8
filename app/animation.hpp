// The animation loop: draws a frame, writes it over the last in one piece while turning the
// torus, pauses a second and rings the bell, for ever. The console it runs on is passed in,
// so the shipped program and its tests run this same code.
#pragma once

#include "assertion.hpp"
#include "dispatch.hpp"
#include "frame.hpp"
#include "output.hpp"
#include "rotation.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace torus {

// What the loop needs of its surroundings.
template <class C>
concept Console = requires(C console, const char* bytes, std::size_t count, int milliseconds) {
    console.set_up();             // light-green text on black for the whole console
    console.write(bytes, count);  // writes the bytes in one piece
    console.pause(milliseconds);  // waits
};

inline constexpr int kPauseMilliseconds = 1000;

// Frames to run: a count for tests and measurements, or for ever.
inline constexpr std::uint64_t kForever = UINT64_MAX;

// Everything the loop keeps for the whole run.
struct Animation {
    float A;  // rotation about the first axis, radians
    float B;  // rotation about the third axis, radians
    Rasteriser rasterise;
    SweepTables tables;
    Frame frame;
    char output[kOutputSize];  // the next write, built up in place
    std::size_t due;           // bytes at the start of `output` waiting for the next frame
};

// Angles at zero, the sweep tables made, the widest rasteriser this machine runs.
inline void prepare(Animation& animation) {
    animation.A = 0.0F;
    animation.B = 0.0F;
    animation.rasterise = rasteriser_for(widest_instruction_set());
    make_tables(animation.tables);
    animation.due = 0;
}

// Puts bytes after those already due; they go out with the next frame.
inline void queue(Animation& animation, const char* bytes, std::size_t count) {
    // What is due leaves room for the frame text behind it: no more than the longest lead
    // and cursor home.
    TORUS_ASSERT(count <= kOutputSize - kTextLength - animation.due);
    std::memcpy(&animation.output[animation.due], bytes, count);
    animation.due += count;
}

// The start: console colours, then the screen erased, which goes out with the first frame.
template <Console C>
void begin(C& console, Animation& animation) {
    console.set_up();
    queue(animation, kEraseDisplay, sizeof kEraseDisplay - 1);
}

// One turn of the loop: the frame drawn with the angles as they stand and written in one
// piece, behind whatever was due (the last frame's bell); then the pause, and the bell
// becomes due. Every byte of the frame text moves the angles on by one increment; nothing
// reads them until the next frame, so the 1761 increments are taken together.
template <Console C>
void play_frame(C& console, Animation& animation) {
    clear(animation.frame);
    animation.rasterise(animation.A, animation.B, animation.tables, animation.frame);
    queue(animation, kCursorHome, sizeof kCursorHome - 1);
    const char* end = write_text(animation.frame, &animation.output[animation.due]);
    console.write(animation.output, static_cast<std::size_t>(end - animation.output));
    animation.due = 0;
    add_increments(animation.A, animation.B, kTextLength);
    console.pause(kPauseMilliseconds);
    queue(animation, &kBell, 1);
}

// Writes what is still due once the last frame of a counted run has paused: its bell.
template <Console C>
void finish(C& console, Animation& animation) {
    if (animation.due > 0) {
        console.write(animation.output, animation.due);
        animation.due = 0;
    }
}

// The whole program on the given console: the start, then the given number of frames.
template <Console C>
void animate(C& console, std::uint64_t frames) {
    Animation animation;
    prepare(animation);
    begin(console, animation);
    for (std::uint64_t played = 0; frames == kForever || played < frames; ++played) {
        play_frame(console, animation);
    }
    finish(console, animation);
}

}  // namespace torus
