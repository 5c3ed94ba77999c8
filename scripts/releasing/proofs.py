"""The release's proofs: each file it makes, run or opened as its user would, must give the
first frames of the stream as the program is defined."""

import re
import resource
import signal
import subprocess
import time

from releasing import limits

# The stream as the program is defined, written the plain way, and the library that lets it
# run without its pauses.
LITERAL_PROGRAM = "tests/streams/literal_program.cpp"
SKIP_PAUSE = "tests/shims/skip_pause.cpp"
FRAMES = 3
# The web page, opened in headless Chromium, is watched until it shows one of the first
# PAGE_FRAMES frames (which of them depends on how soon the browser drew), within HANG_LIMIT.
PAGE_FRAMES = 30
# How long a program may take to write those frames before it counts as hung: minutes, far
# beyond what the slowest emulated program needs on a busy machine, not a measure of speed.
HANG_LIMIT = 10 * 60


class Failed(Exception):
    """A step's command failed or hung; its message says which and how."""


class Disproved(Failed):
    """A file of the release is not what it should be; the message says how."""


def without_carriage_returns(data):
    """DATA without the carriage returns that Windows puts before each line feed."""
    return data.replace(b"\r", b"")


def first_difference(got, wanted):
    """Where GOT first differs from WANTED, as cmp says it: "differ: byte N", or that one ends
    first."""
    for index, (mine, theirs) in enumerate(zip(got, wanted)):
        if mine != theirs:
            return f"differ: byte {index + 1}"
    if len(got) < len(wanted):
        return "EOF on the output"
    return ""


def writes_first_frames(command, output, expected, environment=None):
    """Runs COMMAND until it has written as many bytes as the EXPECTED frames, or has ended;
    its output must then be those frames, and it must write nothing to standard error. No
    clock decides but the hang limit: on a busy machine an emulated program is slow, not
    wrong, but one that has not written the frames in HANG_LIMIT has hung."""
    deadline = time.monotonic() + HANG_LIMIT
    with open(output, "wb") as written, open(output + ".errors", "wb") as errors:
        program = limits.start(
            command, stdout=written, stderr=errors, stdin=subprocess.DEVNULL, env=environment
        )
        try:
            while program.poll() is None:
                with open(output, "rb") as so_far:
                    if len(without_carriage_returns(so_far.read())) >= len(expected):
                        break
                if time.monotonic() > deadline:
                    raise Disproved(
                        f"{' '.join(command)} hung: not {FRAMES} frames in "
                        f"{HANG_LIMIT // 60} minutes"
                    )
                time.sleep(0.1)
        finally:
            limits.end_group(program)
    with open(output, "rb") as written:
        got = without_carriage_returns(written.read())
    if got[: len(expected)] != expected:
        raise Disproved(
            f"{' '.join(command)} did not write the first {FRAMES} frames: {len(got)} bytes, "
            f"{first_difference(got[:len(expected)], expected)}"
        )
    with open(output + ".errors", "rb") as errors:
        said = errors.read()
    if said:
        raise Disproved(
            f"{' '.join(command)} wrote to standard error:\n{said.decode(errors='replace')}"
        )


def without_core_dumps():
    """In the child: no core file where qemu-user passes on a program's SIGILL."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def stops_with_sigill(command, output, expected):
    """Runs COMMAND, a program on a processor older than its file claims, which must stop
    with SIGILL ("Illegal instruction", as its texts tell) before it has written the EXPECTED
    frames; one that writes them is stopped there and disproved. Under emulation, SIGABRT
    counts too: the qemu-arm of Debian testing ends the armv5te program so on an ARMv4T
    processor (ti925t) rather than passing it SIGILL. What the emulator says is kept beside
    OUTPUT."""
    deadline = time.monotonic() + HANG_LIMIT
    with open(output, "wb") as written, open(output + ".errors", "wb") as errors:
        program = limits.start(
            command,
            stdout=written,
            stderr=errors,
            stdin=subprocess.DEVNULL,
            preexec_fn=without_core_dumps,
        )
        try:
            while program.poll() is None:
                with open(output, "rb") as so_far:
                    wrote = len(without_carriage_returns(so_far.read())) >= len(expected)
                if wrote or time.monotonic() > deadline:
                    break
                time.sleep(0.1)
        finally:
            limits.end_group(program)
    if program.returncode not in (-signal.SIGILL, -signal.SIGABRT):
        raise Disproved(
            f"{' '.join(command)} did not stop with SIGILL before its first {FRAMES} frames "
            f"(status {program.returncode})"
        )


def frames_of(stream):
    """The frames of a stream, each as its 22 rows of text."""
    return [
        piece.rstrip(b"\x07").decode()[1:].split("\n")[:22] for piece in stream.split(b"\x1b[H")[1:]
    ]


def shows_frame(rows, frames):
    """Whether the terminal's ROWS (texts, from its first line) show one of FRAMES on their
    second to 23rd lines, trailing spaces aside."""
    texts = [row.rstrip() for row in rows[1:23]]
    return any(texts == [line.rstrip() for line in frame] for frame in frames)


def check_page(shown, module, stream, version):
    """What the browser SHOWED of the web page, opened from disk (page_shown's JSON, read):
    the release's MODULE and the notices it owes among its texts, the release's VERSION named,
    and one of the first frames of STREAM on its terminal."""
    hexadecimal = shown.get("module") or ""
    if not re.fullmatch(r"[0-9a-f\s]*", hexadecimal) or bytes.fromhex(hexadecimal) != module:
        raise Disproved("the web page's module is not the release's")
    notices = shown.get("notices") or ""
    if not all(name in notices for name in ("xterm.js", "libc++", "compiler-rt")):
        raise Disproved(
            "the web page does not carry the notices of xterm.js and of its module's libraries"
        )
    if shown.get("version") != f"torus {version}":
        raise Disproved(f"the web page names {shown.get('version')!r}, not torus {version}")
    if not shows_frame(shown["rows"], frames_of(stream)):
        raise Disproved(
            "the web page, opened from disk, showed none of the first frames within "
            f"{HANG_LIMIT // 60} minutes:\n" + "\n".join(shown["rows"])
        )
