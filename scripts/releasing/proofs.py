"""The release's proofs: each file it makes, run or opened as its user would, must give the
first frames of the stream as the program is defined."""

import html
import re
import subprocess
import time

# The stream as the program is defined, written the plain way, and the library that lets it
# run without its pauses.
LITERAL_PROGRAM = "tests/streams/literal_program.cpp"
SKIP_PAUSE = "tests/shims/skip_pause.cpp"
FRAMES = 3
# The web page is opened in headless Chromium for a budget of its virtual time (milliseconds),
# which runs on while the page still loads on a busy machine: where it has drawn nothing yet,
# it is opened again with the next, and may then show any frame up to PAGE_FRAMES.
PAGE_BUDGETS = (1500, 3000, 6000, 12000, 24000)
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
        program = subprocess.Popen(
            command, stdout=written, stderr=errors, stdin=subprocess.DEVNULL, env=environment
        )
        while program.poll() is None:
            with open(output, "rb") as so_far:
                if len(without_carriage_returns(so_far.read())) >= len(expected):
                    break
            if time.monotonic() > deadline:
                program.kill()
                program.wait()
                raise Disproved(
                    f"{' '.join(command)} hung: not {FRAMES} frames in {HANG_LIMIT // 60} minutes"
                )
            time.sleep(0.1)
        program.kill()
        program.wait()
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


def frames_of(stream):
    """The frames of a stream, each as its 22 rows of text."""
    return [
        piece.rstrip(b"\x07").decode()[1:].split("\n")[:22] for piece in stream.split(b"\x1b[H")[1:]
    ]


def shown_rows(drawn):
    """The rows of text on the terminal of the page the browser DREW (its DOM, bytes)."""
    rows = re.search(r'<div class="xterm-rows"[^>]*>(.*?)</div></div>', drawn.decode(), re.S)
    return [
        html.unescape(re.sub(r"<[^>]+>", "", row)).replace("\xa0", " ").rstrip()
        for row in re.findall(r"<div[^>]*>(.*?)</div>", rows.group(1) if rows else "")
    ]


def check_page(page, module, drawn, stream, version):
    """The web page (bytes) holds the release's MODULE and the notices it owes and names the
    release's VERSION, and what the browser DREW of it, opened from disk, shows one of the
    first frames of STREAM on its terminal."""
    hexadecimal = re.search(rb'<script type="text/plain" id="module">([0-9a-f\s]*)</script>', page)
    if not hexadecimal or bytes.fromhex(hexadecimal.group(1).decode()) != module:
        raise Disproved("the web page's module is not the release's")
    notices = re.search(rb'<script type="text/plain" id="notices">(.*?)</script>', page, re.S)
    if not notices or not all(
        name in notices.group(1) for name in (b"xterm.js", b"libc++", b"compiler-rt")
    ):
        raise Disproved(
            "the web page does not carry the notices of xterm.js and of its module's libraries"
        )
    if f'<span id="version">torus {version}</span>'.encode() not in page:
        raise Disproved(f"the web page does not name torus {version}")
    texts = shown_rows(drawn)
    if not any(texts[1:23] == [line.rstrip() for line in frame] for frame in frames_of(stream)):
        raise Disproved(
            "the web page, opened from disk, shows none of the first frames:\n" + "\n".join(texts)
        )
