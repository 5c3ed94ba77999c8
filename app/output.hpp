// What the loop writes besides the frame text, and the longest write it makes: the size of
// the one buffer a write is built in, and of what a console layer translates it into.
#pragma once

#include "frame.hpp"

#include <cstddef>

namespace torus {

inline constexpr char kEraseDisplay[] = "\x1b[2J";  // erase in display: the whole screen
inline constexpr char kCursorHome[] = "\x1b[H";     // cursor position: line 1, column 1
inline constexpr char kBell = '\a';                 // BEL: rings the terminal's bell

// The longest write: the bytes due before a frame (the erase at the start, the bell after
// each pause), cursor home and the frame text.
inline constexpr std::size_t kLongestLead = sizeof kEraseDisplay - 1;
inline constexpr std::size_t kOutputSize = kLongestLead + sizeof kCursorHome - 1 + kTextLength;

}  // namespace torus
