// Frames as the rendering tests look at them: cleared, and as the text they show.
#pragma once

#include "frame.hpp"

#include <string>

namespace torus::test {

// A frame whose every cell is a blank at depth 0.
inline Frame cleared_frame() {
    Frame frame;
    clear(frame);
    return frame;
}

// The frame text the frame shows: all 1761 bytes.
inline std::string text_of(const Frame& frame) {
    std::string text(kTextLength, '\0');
    write_text(frame, text.data());
    return text;
}

}  // namespace torus::test
