// The animation loop: draws a frame, writes it over the last while turning the torus,
// pauses a second and rings the bell, for ever. The console it runs on is passed in,
// so the shipped program and its tests run this same code.
#pragma once

#include "frame.hpp"
#include "rotation.hpp"
#include "torus.hpp"

#include <concepts>
#include <cstdint>

namespace torus {

// What the loop needs of its surroundings.
template <class C>
concept Console = requires(C console, const char* text, char byte, int milliseconds) {
    console.set_up();             // light-green text on black for the whole console
    console.text(text);           // writes a fixed text as it stands
    console.put(byte);            // writes one byte
    console.pause(milliseconds);  // waits
    console.ring();               // writes the bell character
};

inline constexpr char kEraseDisplay[] = "\x1b[2J";  // erase in display: the whole screen
inline constexpr char kCursorHome[] = "\x1b[H";     // cursor position: line 1, column 1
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
};

// Angles at zero, the sweep tables made, the widest rasteriser this machine runs.
inline void prepare(Animation& animation) {
    animation.A = 0.0F;
    animation.B = 0.0F;
    animation.rasterise = rasteriser_for(fastest_path());
    make_tables(animation.tables);
}

// The start: console colours, then the screen erased.
template <Console C>
void begin(C& console) {
    console.set_up();
    console.text(kEraseDisplay);
}

// One turn of the loop: the frame drawn with the angles as they stand, written byte by
// byte, then the pause and the bell. Every byte written advances the angles by one
// increment; nothing reads them until the next frame, so the 1761 increments are taken
// together once the bytes are out.
template <Console C>
void play_frame(C& console, Animation& animation) {
    clear(animation.frame);
    animation.rasterise(animation.A, animation.B, animation.tables, animation.frame);
    console.text(kCursorHome);
    for (int k = 0; k < kTextLength; ++k) {
        console.put(text_byte(animation.frame, k));
    }
    advance_by(animation.A, animation.B, kTextLength);
    console.pause(kPauseMilliseconds);
    console.ring();
}

// The whole program on the given console: the start, then the given number of frames.
template <Console C>
void animate(C& console, std::uint64_t frames) {
    Animation animation;
    prepare(animation);
    begin(console);
    for (std::uint64_t played = 0; frames == kForever || played < frames; ++played) {
        play_frame(console, animation);
    }
}

}  // namespace torus
