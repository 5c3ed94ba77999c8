// The frame grid: one frame of shading characters and the depths behind them.
#pragma once

#include <bit>
#include <cstdint>

namespace torus {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 22;
inline constexpr int kCells = kColumns * kRows;  // 1760
inline constexpr int kTextLength = kCells + 1;   // positions 0..1760 of the frame text
inline constexpr char kBlank = ' ';
inline constexpr char kLineFeed = '\n';

// One frame. Cell (x, y) lives at o = x + 80 * y, rows top to bottom.
struct Frame {
    char character[kCells];       // the shading character of each cell
    float inverse_depth[kCells];  // of the sample shown, greater for nearer; 0 where none
};

// Makes every cell a blank with inverse depth 0.
void clear(Frame& frame);

// True when every cell is a blank with inverse depth 0, all bits zero, as clear() leaves it.
// Every cell is read, with no early exit, so that the compilers read a vector at a time.
inline bool is_clear(const Frame& frame) {
    unsigned differences = 0;
    for (int cell = 0; cell < kCells; ++cell) {
        differences |= static_cast<unsigned char>(frame.character[cell] ^ kBlank);
        differences |= std::bit_cast<std::uint32_t>(frame.inverse_depth[cell]);
    }
    return differences == 0;
}

// Writes the frame text, all 1761 bytes, at `out` and returns the end: position k (0 to
// 1760) holds a line feed where k is a multiple of 80, else character[k]. Position 1760 is a
// multiple of 80, so the cell index never runs past the grid.
char* write_text(const Frame& frame, char* out);

}  // namespace torus
