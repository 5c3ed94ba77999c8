// The animation loop: draws a frame, writes it over the last while turning the torus,
// pauses a second and rings the bell, for ever. The console it runs on is passed in,
// so the shipped program and its tests run this same code.
#pragma once

#include "frame.hpp"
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

// The angles grow by these after every byte written, in double, rounded back to binary32.
// The step of B is half that of A and rounds alike, so B stays exactly half of A.
inline constexpr double kStepA = 0.00004;
inline constexpr double kStepB = 0.00002;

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

// One increment of both angles, each rounded to binary32 on its own.
inline void advance(float& A, float& B) {
    A = static_cast<float>(static_cast<double>(A) + kStepA);
    B = static_cast<float>(static_cast<double>(B) + kStepB);
}

// The start: console colours, then the screen erased.
template <Console C>
void begin(C& console) {
    console.set_up();
    console.text(kEraseDisplay);
}

// One turn of the loop: the frame drawn with the angles as they stand, written byte by
// byte with the angles advanced after each, then the pause and the bell.
template <Console C>
void play_frame(C& console, Animation& animation) {
    clear(animation.frame);
    animation.rasterise(animation.A, animation.B, animation.tables, animation.frame);
    console.text(kCursorHome);
    for (int k = 0; k < kTextLength; ++k) {
        console.put(text_byte(animation.frame, k));
        advance(animation.A, animation.B);
    }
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
