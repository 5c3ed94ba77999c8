"""Holds the README's still picture, its ```text block, to the first frame of the stream as
the program is defined to write it: the lines of the block are the frame's drawn lines, each
character in its column. Usage: check_readme_frame.py README.md torus_reference_stream"""

import sys

import reference_screens


def text_block(readme):
    """The lines of the first ```text block of the README."""
    lines = readme.split("\n")
    start = lines.index("```text") + 1
    return lines[start : lines.index("```", start)]


def drawn_lines(screen):
    """The screen's lines from the first that is not blank to the last, without their
    trailing blanks."""
    lines = [line.rstrip(" ") for line in screen]
    drawn = [number for number, line in enumerate(lines) if line]
    return lines[drawn[0] : drawn[-1] + 1]


def main(readme_path, tool):
    with open(readme_path, encoding="utf-8") as readme:
        shown = text_block(readme.read())
    expected = drawn_lines(reference_screens.frame_screens(tool, 1)[0])
    if shown == expected:
        print(
            f"{readme_path}: the first frame, "
            f"its {len(expected)} drawn lines as the program draws them"
        )
        return 0
    if len(shown) != len(expected):
        print(f"{readme_path}: the picture has {len(shown)} lines, the first frame {len(expected)}")
        return 1
    for number, (line, wanted) in enumerate(zip(shown, expected), start=1):
        if line != wanted:
            print(
                f"{readme_path}: line {number} of the picture is\n  '{line}'\n"
                f"where the first frame has\n  '{wanted}'"
            )
    return 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
