#!/usr/bin/env python3
"""Runs each stream digest tool for FRAMES frames and fails unless every one of them prints
the digests pinned in EXPECTED, line for line.

Usage: compare_streams.py --frames N --expected stream_digests.txt [--unrunnable-skips] TOOL...

Each TOOL is a command, its words joined by '|'; the frame count goes where a word FRAMES
stands, else last. With --unrunnable-skips, a tool that says this processor cannot run its
kernel makes the test a skip, naming the kernel; otherwise that too is a failure.
"""

import argparse
import re
import subprocess
import sys

DIGESTS_PER_LINE = 100  # frames digested on each line, pinned and printed
UNRUNNABLE = re.compile(r"cannot run the ([a-z0-9]+) kernel")


def pinned(expected, frames):
    """The digest lines EXPECTED pins for the first FRAMES frames; stops if it pins fewer."""
    with open(expected, encoding="utf-8") as file:
        lines = [line.rstrip("\n") for line in file if line.startswith("frames ")]
    wanted = frames // DIGESTS_PER_LINE
    if len(lines) < wanted:
        sys.exit(f"{expected} pins {len(lines)} lines, not the {wanted} of {frames} frames")
    return lines[:wanted]


def command_of(tool, frames):
    """The words of TOOL with the frame count where FRAMES stands, or else after them."""
    words = tool.split("|")
    if "FRAMES" in words:
        return [str(frames) if word == "FRAMES" else word for word in words]
    return words + [str(frames)]


def first_difference(printed, expected):
    """The first line where PRINTED and EXPECTED differ, as (printed, expected), a missing line
    being empty; None where they are the same."""
    for at in range(max(len(printed), len(expected))):
        line = printed[at] if at < len(printed) else ""
        wanted = expected[at] if at < len(expected) else ""
        if line != wanted:
            return line, wanted
    return None


def main():
    """Runs every tool in turn; the first that differs, fails or cannot run ends the test."""
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--frames", type=int, required=True)
    arguments.add_argument("--expected", required=True)
    arguments.add_argument("--unrunnable-skips", action="store_true")
    arguments.add_argument("tools", nargs="+", metavar="TOOL")
    options = arguments.parse_args()

    expected = pinned(options.expected, options.frames)
    for tool in options.tools:
        run = subprocess.run(
            command_of(tool, options.frames),
            stdout=subprocess.PIPE,
            text=True,
            errors="replace",
            check=False,
        )
        unrunnable = UNRUNNABLE.search(run.stdout)
        if options.unrunnable_skips and unrunnable:
            print(f"SKIPPED: {tool}: this processor cannot run the {unrunnable.group(1)} kernel")
            return
        if run.returncode != 0:
            sys.exit(f"{tool} failed: {run.returncode}")
        printed = run.stdout.replace("\r", "").removesuffix("\n").split("\n")
        difference = first_difference(printed, expected)
        if difference:
            sys.exit(
                f"{tool} writes a different stream: '{difference[0]}' where "
                f"{options.expected} pins '{difference[1]}'"
            )
        print(f"{tool}: the {len(expected)} pinned digest lines")


if __name__ == "__main__":
    main()
