#!/usr/bin/env python3
"""Runs a processor's programs, under qemu-user, on the oldest processor they claim and on one
older: on the oldest, the packaged program must write the stream's first frames byte for byte
and the stream digest tool the pinned digests; on the older one, each must stop with
SIGILL ("Illegal instruction", as the texts tell its users) before writing a frame.

Usage: processor_floor.py --reference TOOL --expected stream_digests.txt --frames N
                          --oldest EMULATOR --older EMULATOR PROGRAM DIGEST_TOOL

EMULATOR is the command that runs the processor's programs on that processor, its words joined
by '|'; the older one may be '-', where no older processor runs the programs' kind of code.
"""

import argparse
import resource
import signal
import subprocess
import sys
import time

from compare_streams import command_of, first_difference, pinned

# The packaged program's frames compared: the first two, the pause between them included.
PROGRAM_FRAMES = 2
# How long a program may take before it counts as hung: minutes, far beyond what an emulated
# program needs on a busy machine, not a measure of speed.
HANG_LIMIT = 10 * 60


def without_core_dumps():
    """In the child: no core file where qemu-user passes on the program's SIGILL."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def first_bytes(command, count):
    """The first COUNT bytes COMMAND writes (fewer where it ends first), and how it ended: its
    status, or None where it was still running when they came and was stopped."""
    program = subprocess.Popen(
        command,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        stdin=subprocess.DEVNULL,
        preexec_fn=without_core_dumps,
    )
    deadline = time.monotonic() + HANG_LIMIT
    written = b""
    status = None
    try:
        while len(written) < count:
            chunk = program.stdout.read1(count - len(written))
            if not chunk:
                status = program.wait(timeout=max(1, deadline - time.monotonic()))
                break
            written += chunk
            if time.monotonic() > deadline:
                sys.exit(f"{' '.join(command)} hung: {len(written)} bytes in {HANG_LIMIT} s")
    except subprocess.TimeoutExpired:
        sys.exit(f"{' '.join(command)} hung: no end in {HANG_LIMIT} s")
    finally:
        program.kill()
        program.wait()
    return written, status


def main():
    """The programs on the oldest processor, then on the older one; the first fault ends it."""
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--reference", required=True)
    arguments.add_argument("--expected", required=True)
    arguments.add_argument("--frames", type=int, required=True)
    arguments.add_argument("--oldest", required=True)
    arguments.add_argument("--older", required=True)
    arguments.add_argument("program")
    arguments.add_argument("digest_tool")
    options = arguments.parse_args()

    reference = subprocess.run(
        [options.reference, str(PROGRAM_FRAMES)], stdout=subprocess.PIPE, check=True
    ).stdout
    first_frame = subprocess.run(
        [options.reference, "1"], stdout=subprocess.PIPE, check=True
    ).stdout
    oldest = options.oldest.split("|")
    program = oldest + [options.program]
    written, status = first_bytes(program, len(reference))
    if written != reference:
        sys.exit(
            f"{' '.join(program)} did not write the first {PROGRAM_FRAMES} frames (status "
            f"{status}, {len(written)} of {len(reference)} bytes)"
        )
    print(f"{' '.join(program)}: the first {PROGRAM_FRAMES} frames")

    digests = pinned(options.expected, options.frames)
    tool = oldest + command_of(options.digest_tool, options.frames)
    run = subprocess.run(tool, stdout=subprocess.PIPE, text=True, check=False, timeout=HANG_LIMIT)
    printed = run.stdout.removesuffix("\n").split("\n")
    difference = first_difference(printed, digests)
    if run.returncode != 0 or difference:
        sys.exit(f"{' '.join(tool)} (status {run.returncode}) printed {difference}, not the pins")
    print(f"{' '.join(tool)}: the {len(digests)} pinned digest lines")

    if options.older == "-":
        return
    for command in (
        options.older.split("|") + [options.program],
        options.older.split("|") + command_of(options.digest_tool, options.frames),
    ):
        written, status = first_bytes(command, len(first_frame))
        if status != -signal.SIGILL or written == first_frame:
            sys.exit(
                f"{' '.join(command)} ended with status {status} after {len(written)} bytes, "
                f"not with SIGILL before its first frame"
            )
        print(f"{' '.join(command)}: SIGILL before its first frame")


if __name__ == "__main__":
    main()
