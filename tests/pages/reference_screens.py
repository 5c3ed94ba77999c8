"""The screens an 80 by 24 terminal shows while it plays the stream as the program is
defined to write it (torus_reference_stream): what the README's pictures are held to."""

import subprocess

COLUMNS = 80
LINES = 24
BLANK = tuple(" " * COLUMNS for _ in range(LINES))


def reference_stream(tool, frames):
    """The first FRAMES frames of the stream, from the reference tool."""
    return subprocess.run([tool, str(frames)], check=True, capture_output=True).stdout


def screens(stream):
    """The screen after each frame of STREAM (at each bell), as tuples of 24 lines of 80
    characters. The stream may use only what the program writes: erase in display, cursor
    home, line feeds (a terminal's output processing adds the carriage return), the bell
    and printable characters; anything else, or a character past the screen, is an error."""
    cells = [list(line) for line in BLANK]
    row = column = 0
    shown = []
    at = 0
    while at < len(stream):
        if stream.startswith(b"\x1b[2J", at):  # erase in display: the whole screen
            cells = [list(line) for line in BLANK]
            at += 4
            continue
        if stream.startswith(b"\x1b[H", at):  # cursor position: line 1, column 1
            row = column = 0
            at += 3
            continue
        byte = stream[at]
        at += 1
        if byte == 0x0A:  # line feed, with the carriage return the terminal adds
            row += 1
            column = 0
            if row >= LINES:
                raise ValueError(f"the stream runs past line {LINES} at byte {at - 1}")
        elif byte == 0x07:  # bell: the end of a frame's pause
            shown.append(tuple("".join(line) for line in cells))
        elif 0x20 <= byte < 0x7F:
            if column >= COLUMNS:
                raise ValueError(f"the stream runs past column {COLUMNS} at byte {at - 1}")
            cells[row][column] = chr(byte)
            column += 1
        else:
            raise ValueError(f"byte {byte:#04x} at {at - 1} is not one the program writes")
    return shown


def frame_screens(tool, frames):
    """The screens after frames 1 to FRAMES, in order."""
    shown = screens(reference_stream(tool, frames))
    if len(shown) != frames:
        raise ValueError(f"{tool} wrote {len(shown)} frames, not {frames}")
    return shown
