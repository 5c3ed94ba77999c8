"""Holds the README's moving picture (doc/screencast.svg, made by doc/screencast.sh) to the
program: every screen the picture shows, for as long as it shows it, read from its text and
its animation, must be a frame of the stream as the program is defined to write it, frames 1,
2, 3 ... in order, each for one second, light green on black; between two frames only a
screen part of the way from one to the next (a terminal reading the frame in pieces), for a
moment. Usage: check_screencast.py screencast.svg torus_reference_stream"""

import re
import sys
import xml.etree.ElementTree as ElementTree

import reference_screens
from reference_screens import COLUMNS, LINES

SVG = "{http://www.w3.org/2000/svg}"
HREF = "{http://www.w3.org/1999/xlink}href"
LIGHT_GREEN = (0, 255, 0)  # bright green, SGR 92, in xterm's palette
BLACK = (0, 0, 0)
SECOND = 1.0
SECOND_TOLERANCE = 0.1  # the recorder's own delays, and times kept to a thousandth
MOMENT = 0.1  # a screen part of the way between two frames shows no longer than this
FEWEST_FRAMES = 5


def colour(fill):
    """An rgb(r,g,b) fill as a tuple of three; any other fill as it is written."""
    rgb = re.fullmatch(r"rgb\((\d+),(\d+),(\d+)\)", fill)
    return tuple(int(value) for value in rgb.groups()) if rgb else fill


class Picture:
    """The screens of the picture and the times at which each starts to show."""

    def __init__(self, path):
        root = ElementTree.parse(path).getroot()
        style = "".join(element.text or "" for element in root.iter(SVG + "style"))
        self.fills = {
            name: colour(fill) for name, fill in re.findall(r"\.(\w+)\{fill:([^;}]+)", style)
        }
        self.length = float(re.search(r"animation-duration:([\d.]+)s", style).group(1))
        self.starts = [
            (float(percent) / 100 * self.length, round(float(shift) / COLUMNS))
            for percent, shift in re.findall(
                r"([\d.]+)%\{transform:translateX\(-?([\d.]+)px\)\}", style
            )
        ]
        view = root.find(SVG + "svg").get("viewBox").split()
        self.line_height = float(view[3]) / LINES
        self.symbols = {symbol.get("id"): symbol for symbol in root.iter(SVG + "symbol")}
        self.background = [self.fills.get(rect.get("class")) for rect in root.iter(SVG + "rect")]
        self.background = [fill for fill in self.background if fill != "transparent"]
        self.text_fills = {
            self.fills.get(text.get("class"))
            for text in root.iter(SVG + "text")
            if (text.text or "").strip()
        }
        timeline = next(group for group in root.iter(SVG + "g") if group.get("class") == "f")
        strip = timeline.find(SVG + "svg")
        self.screens = {
            round(float(screen.get("x", "0")) / COLUMNS): self.screen(screen)
            for screen in strip.findall(SVG + "svg")
        }

    def screen(self, element):
        """The 24 lines of 80 characters that one screen of the picture shows."""
        cells = [[" "] * COLUMNS for _ in range(LINES)]
        for placed in element:
            if placed.tag == SVG + "use":
                name = placed.get(HREF, "").lstrip("#")
                texts = list(self.symbols[name].iter(SVG + "text")) if name in self.symbols else []
                top = float(placed.get("y", "0"))
            elif placed.tag == SVG + "text":
                texts = [placed]
                top = 0.0
            else:
                continue
            for text in texts:
                row = int((top + float(text.get("y", "0"))) // self.line_height)  # baseline's line
                column = round(float(text.get("x", "0")))
                for offset, character in enumerate(text.text or ""):
                    cells[row][column + offset] = character
        return tuple("".join(line) for line in cells)

    def shown(self):
        """Each screen that shows, with how long, in order."""
        for number, (start, screen) in enumerate(self.starts):
            end = self.starts[number + 1][0] if number + 1 < len(self.starts) else self.length
            if end > start:
                yield number, start, self.screens[screen], end - start


def between(before, after, screen):
    """Whether SCREEN is AFTER up to some character and BEFORE from there on."""
    cells, old, new = "".join(screen), "".join(before), "".join(after)
    split = next(
        (at for at, (cell, wanted) in enumerate(zip(cells, new)) if cell != wanted), len(cells)
    )
    return cells[split:] == old[split:]


def first_difference(screen, wanted):
    """Where SCREEN first differs from WANTED, in words."""
    for row, (line, expected) in enumerate(zip(screen, wanted), start=1):
        if line != expected:
            return f"line {row} is\n  '{line}'\nwhere frame has\n  '{expected}'"
    return "no difference"


def main(path, tool):
    picture = Picture(path)
    faults = []
    if picture.text_fills != {LIGHT_GREEN}:
        faults.append(f"its text is in {picture.text_fills}, not light green {LIGHT_GREEN}")
    if not picture.background or any(fill != BLACK for fill in picture.background):
        faults.append(f"its background is {picture.background}, not black")
    frames_shown = sum(1 for *_, length in picture.shown() if length > MOMENT)
    frames = reference_screens.frame_screens(tool, frames_shown + 1)
    expected = [reference_screens.BLANK, *frames]
    frame = 0
    showing = [0.0] * len(expected)
    for number, start, screen, length in picture.shown():
        if screen == expected[frame + 1]:
            frame += 1
            showing[frame] += length
        elif screen == expected[frame]:
            showing[frame] += length
        elif not (length <= MOMENT and between(expected[frame], expected[frame + 1], screen)):
            faults.append(
                f"screen {number}, at {start:.3f} s for {length:.3f} s, is not frame "
                f"{frame} or {frame + 1}: {first_difference(screen, expected[frame + 1])}"
            )
            break
    for number in range(1, frame + 1):
        if abs(showing[number] - SECOND) > SECOND_TOLERANCE:
            faults.append(f"frame {number} shows for {showing[number]:.3f} s, not a second")
    if frame < FEWEST_FRAMES:
        faults.append(f"it shows {frame} frames, fewer than {FEWEST_FRAMES}")
    for fault in faults:
        print(f"{path}: {fault}")
    if not faults:
        print(f"{path}: frames 1 to {frame} of the program, a second each, light green on black")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
