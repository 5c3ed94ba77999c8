#!/usr/bin/env python3
"""The web page, torus.html, in one browser engine: Chromium (Blink), Firefox (Gecko) or
WebKitGTK (WebKit), one browser for every case, each driven through one interface
(browser.py). Served on 127.0.0.1 by a server of this test's own and opened from disk, it
must show 22 rows that are exactly one of the program's frames, in light green on black,
with no error on the page's console; the frames it may show are the native program's own
(run with its pauses skipped), not anything the page wrote. Its terminal fits every screen,
it can be paused, it says what it is doing and, in plain words, why it cannot run where it
cannot. What only some engines let a test emulate (a touch screen, reduced motion, a slow
processor, scripts turned off) or read (the accessibility tree, a picture of the page) is
checked where the browser states that it can: today, all of it in Chromium.

No verdict here depends on how busy the machine is: waits are long and fail only when what
is waited for never comes, and the one clock read proves the program's pause too short,
never too long, measured where the program writes, not where the browser paints.

Usage: web_page_test.py ENGINE PAGE_DIR NATIVE_TORUS SKIP_PAUSE_LIBRARY PROGRAM...
                        [--screenshot PNG]
  chromium CHROMIUM | firefox FIREFOX | webkit XVFB PYTHON3_WITH_WEBKITGTK
"""

import argparse
import ctypes
import functools
import http.server
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

from browser import Conditions

FRAMES = 1000  # the native frames the page may show: more than it reaches in any wait here
PATIENCE = 240  # seconds to wait for what must come, however loaded the machine
LAYOUT_PATIENCE = 60  # seconds to wait for the terminal to fit a changed window
HELD_SECONDS = 2.5  # how long a held program is watched for a write
SHORTEST_PAUSE_MS = 950  # the program's pause is a second: its writes are never closer
ROWS, COLUMNS = 22, 80
ERASE, HOME, BELL = b"\x1b[2J", b"\x1b[H", b"\x07"
LIGHT_GREEN, BLACK = "rgb(85, 255, 85)", "rgb(0, 0, 0)"
LARGEST_GRID_PX = 1600  # the terminal's largest width: a sensible size on a 4K screen
SLOW_PHONE = 50  # how many times slower than this machine the smallest phone's processor is

# Each screen the terminal must fit whole, one after another in one page, so that each
# change of the window is followed: name, width, height, whether a phone is emulated.
SCREENS = [
    ("phone 320x568", 320, 568, True),
    ("phone 360x640", 360, 640, True),
    ("phone 390x844", 390, 844, True),
    ("laptop 1280x800", 1280, 800, False),
    ("4K monitor 3840x2160", 3840, 2160, False),
]

# Where the page cannot run, the words it must say: name, how the page is opened, what the
# browser is made to do first, a phrase of the message.
REFUSALS = [
    ("no WebAssembly", "served", "delete globalThis.WebAssembly;", "needs WebAssembly"),
    ("a server's policy forbids WebAssembly", "strict", "", "forbids WebAssembly"),
]


def native_frames(torus, skip_pause):
    """The first FRAMES frames of the native program, each as its 22 rows of text."""
    environment = dict(os.environ, LD_PRELOAD=skip_pause, TORUS_BENCH_FRAMES=str(FRAMES))
    stream = subprocess.run(
        [torus], env=environment, stdout=subprocess.PIPE, check=True, timeout=60
    ).stdout
    assert stream.startswith(ERASE), "the native stream does not start with the erase"
    frames = []
    for piece in stream[len(ERASE) :].split(HOME)[1:]:
        text = piece.removesuffix(BELL).decode("ascii")
        assert len(text) == 1761, f"a native frame of {len(text)} bytes"
        frames.append(text[1:].split("\n")[:ROWS])
    assert len(frames) == FRAMES, f"{len(frames)} native frames"
    return frames


class Quiet(http.server.SimpleHTTPRequestHandler):
    """Serves the page's files with the types a browser insists on, logging nothing; under
    /strict/, with a security policy that lets the page's scripts run but no WebAssembly."""

    extensions_map = {
        "": "application/octet-stream",
        ".html": "text/html",
        ".js": "text/javascript",
        ".css": "text/css",
        ".wasm": "application/wasm",
        ".txt": "text/plain",
    }

    def translate_path(self, path):
        return super().translate_path(path.removeprefix("/strict"))

    def end_headers(self):
        if self.path.startswith("/strict/"):
            self.send_header("Content-Security-Policy", "script-src 'unsafe-inline'")
        super().end_headers()

    def log_message(self, *args):
        pass


# The terminal's rows as shown: each row's text and, for every character that is not a
# space, its colour and the background under it.
SCREEN = """(() => {
  const rows = [...document.querySelectorAll('#terminal .xterm-rows > div')];
  return rows.map((row) => {
    const cells = [];
    for (const span of row.querySelectorAll('span')) {
      if (span.textContent.trim() === '') continue;
      const style = getComputedStyle(span);
      cells.push([style.color, style.backgroundColor]);
    }
    return { text: row.textContent.replace(/\\u00a0/g, ' '), cells };
  });
})()"""
BACKGROUND = "getComputedStyle(document.querySelector('#terminal .xterm-viewport')).backgroundColor"


def frame_shown(screen, frames):
    """The index of the native frame that screen lines 2 to 23 show, or None: each line the
    frame's 79 columns, then a blank last column."""
    texts = [
        row["text"][: COLUMNS - 1] if row["text"][COLUMNS - 1 :].strip() == "" else row["text"]
        for row in screen[1 : 1 + ROWS]
    ]
    return next((i for i, frame in enumerate(frames) if texts == frame), None)


# Records, where the program writes, when it writes each frame to its standard output: the
# page's calls into WASI, seen by wrapping the imports it hands to WebAssembly.
WRITES = """(() => {
  const writes = window.torusFrameWrites = [];
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function (module, imports) {
    const preview1 = imports && imports.wasi_snapshot_preview1;
    if (preview1 && preview1.fd_write) {
      const write = preview1.fd_write;
      preview1.fd_write = function (fd, ...rest) {
        if (fd === 1) writes.push(performance.now());
        return write.call(this, fd, ...rest);
      };
    }
    return instantiate.apply(this, arguments);
  };
})();"""
FRAME_WRITES = "(window.torusFrameWrites ? window.torusFrameWrites.length : 0)"
BOX = (
    "(() => { const r = document.getElementById('screen').getBoundingClientRect(); "
    "return [r.x, r.y, r.width, r.height]; })()"
)
CONTROL = (
    "[document.getElementById('pause').textContent, "
    "document.getElementById('pause').getAttribute('aria-pressed')]"
)
STATUS = (
    "(() => { const s = document.getElementById('status'); "
    "return !s || s.hidden ? '' : s.textContent; })()"
)

# Whether all 80 columns of all 24 rows lie inside the window and the terminal's box, with
# nothing to scroll to, at a size that follows the window up to the largest (its width, %d).
FITS_UP_TO_WIDTH = """(() => {
  const grid = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
  const box = document.getElementById('screen').getBoundingClientRect();
  const rows = [...document.querySelectorAll('#terminal .xterm-rows > div')];
  const text = document.createRange();
  let right = 0, bottom = 0;
  for (const row of rows) {
    text.selectNodeContents(row);
    const r = text.getBoundingClientRect();
    right = Math.max(right, r.right);
    bottom = Math.max(bottom, r.bottom);
  }
  const page = document.scrollingElement;
  const detail = { window: [innerWidth, innerHeight],
                   grid: [grid.left, grid.top, grid.right, grid.bottom],
                   text: [right, bottom], box: [box.width, box.height], rows: rows.length,
                   scroll: [page.scrollWidth, page.scrollHeight] };
  const inside = grid.left >= 0 && grid.top >= 0 &&
                 grid.right <= innerWidth && grid.bottom <= innerHeight &&
                 right <= Math.min(grid.right, innerWidth) + 0.5 &&
                 bottom <= Math.min(grid.bottom, innerHeight) + 0.5 &&
                 grid.right <= box.right + 0.5 && grid.bottom <= box.bottom + 0.5;
  const followsWindow = grid.width >= 0.9 * box.width || grid.height >= 0.9 * box.height;
  const fits = inside && rows.length === 24 && page.scrollWidth <= innerWidth &&
               followsWindow && grid.width <= %d;
  return { fits, detail };
})()"""
FITS = FITS_UP_TO_WIDTH % LARGEST_GRID_PX

# Text of the program's frames: a run of the characters it shades with.
FRAME_TEXT = re.compile(r"[-.,~:;=!#$@]{8,}")


def wait_for(browser, expression, patience=PATIENCE):
    """The value of expression once it is true, or its last value when patience runs out."""
    deadline = time.monotonic() + patience
    while True:
        value = browser.evaluate(expression)
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def wait_for_frame(browser, frames):
    """The index of the first of the program's frames the terminal shows, and its screen;
    None and the screen if none comes."""
    deadline = time.monotonic() + PATIENCE
    while True:
        screen = browser.evaluate(SCREEN) or []
        shown = frame_shown(screen, frames)
        if shown is not None or time.monotonic() > deadline:
            return shown, screen
        time.sleep(0.05)


def screen_faults(screen, background):
    """What is wrong with a screen that shows a frame: anything on its first or last line,
    characters not light green on black, a terminal not black."""
    faults = []
    if any(row["text"].strip() for row in screen[:1] + screen[1 + ROWS :]):
        faults.append("the screen shows something on its first or last line")
    colours = {tuple(cell) for row in screen[1 : 1 + ROWS] for cell in row["cells"]}
    if colours != {(LIGHT_GREEN, BLACK)}:
        faults.append(
            f"the frame's characters are drawn in {colours}, "
            f"not light green {LIGHT_GREEN} on black {BLACK}"
        )
    if background != BLACK:
        faults.append(f"the terminal's background is {background}, not black")
    return faults


def shown_text(screen):
    return "\n".join(row["text"] for row in screen)


def check_served(browser, url, frames, failures, screenshot):
    """The page as served: the program's frames, a frame a second at most, the picture
    described and its text not read out, paused and let go, every screen fitted. Its box
    as the page is left, to hold the page without JavaScript to."""
    opened = time.monotonic()
    browser.open(url, before=[WRITES])
    first, screen = wait_for_frame(browser, frames)
    if first is None:
        failures.append(
            f"served: no frame of the program's within {PATIENCE} s; "
            f"the screen shows:\n{shown_text(screen)}"
        )
        browser.close_page()
        return None
    print(
        f"served: frame {first + 1} shown "
        f"{time.monotonic() - opened:.1f} s after the page was opened"
    )
    failures.extend(
        "served: " + fault for fault in screen_faults(screen, browser.evaluate(BACKGROUND))
    )
    box = browser.evaluate(BOX)

    # The program goes on; each frame is one the native program writes.
    written = browser.evaluate(FRAME_WRITES)
    if not wait_for(browser, f"{FRAME_WRITES} >= {written + 3}"):
        failures.append("served: the program wrote no more frames after its first")
    screen = browser.evaluate(SCREEN) or []
    later = frame_shown(screen, frames)
    if later is None or later <= first:
        failures.append(
            f"served: after frame {first + 1}, not a later frame of the program's; "
            f"the screen shows:\n{shown_text(screen)}"
        )
    times = browser.evaluate("window.torusFrameWrites")
    gaps = [later - earlier for earlier, later in zip(times, times[1:])]
    if min(gaps) < SHORTEST_PAUSE_MS:
        failures.append(f"served: frames written {min(gaps):.0f} ms apart: the pause is cut short")
    if screenshot and browser.screenshots:
        with open(screenshot, "wb") as png:
            png.write(browser.screenshot())
    elif screenshot:
        print(f"no picture of the page: this test takes none in {browser.engine}")

    # To assistive technology the terminal is a described picture; its rows are not read.
    if browser.accessibility_tree:
        names = browser.accessible_names()
        if not any(role == "image" and "torus" in name for role, name in names):
            failures.append("served: no described picture of the torus for assistive technology")
        read = [name for _, name in names if FRAME_TEXT.search(name)]
        if read:
            failures.append(f"served: assistive technology is given the frame's text: {read[0]!r}")

    # The button holds the program in its pause, the space bar lets it go on.
    browser.evaluate("document.getElementById('pause').click()")
    held = browser.evaluate(FRAME_WRITES)
    time.sleep(HELD_SECONDS)
    if browser.evaluate(FRAME_WRITES) != held:
        failures.append("served: the program wrote a frame while paused")
    if browser.evaluate(CONTROL) != ["Play", "true"]:
        failures.append(f"served: paused, the button shows {browser.evaluate(CONTROL)}")
    browser.press_space()
    if not wait_for(browser, f"{FRAME_WRITES} > {held}"):
        failures.append("served: the space bar did not let the program go on")
    if browser.evaluate(CONTROL) != ["Pause", "false"]:
        failures.append(f"served: running, the button shows {browser.evaluate(CONTROL)}")

    for name, width, height, phone in SCREENS:
        browser.size_window(width, height, phone)
        fitted = wait_for(browser, f"{FITS}.fits", LAYOUT_PATIENCE)
        if not fitted:
            failures.append(
                f"served on a {name}: the terminal does not fit: "
                f"{browser.evaluate(FITS)['detail']}"
            )
    failures.extend("served: " + error for error in browser.close_page())
    return box


def check_held_from_start(browser, url, frames, failures):
    """Where the system asks for reduced motion, the page starts held on the first frame;
    opened on the smallest phone, with a slow processor, it comes to fit it whatever order
    the terminal's first renders and the program's first frame come in."""
    name, width, height, phone = SCREENS[0]
    conditions = Conditions(width, height, phone, reduced_motion=True, slowdown=SLOW_PHONE)
    browser.open(url, before=[WRITES], conditions=conditions)
    first, screen = wait_for_frame(browser, frames)
    if first != 0:
        failures.append(
            f"reduced motion: not the first frame but {first}; the screen shows:\n"
            f"{shown_text(screen)}"
        )
    time.sleep(HELD_SECONDS)
    if browser.evaluate(FRAME_WRITES) != 1:
        failures.append(
            f"reduced motion: the program wrote {browser.evaluate(FRAME_WRITES)} "
            "frames, not its first alone"
        )
    if browser.evaluate(CONTROL) != ["Play", "true"]:
        failures.append(f"reduced motion: the button shows {browser.evaluate(CONTROL)}")
    if not wait_for(browser, f"{FITS}.fits", LAYOUT_PATIENCE):
        failures.append(
            f"opened on a {name}: the terminal does not fit: " f"{browser.evaluate(FITS)['detail']}"
        )
    failures.extend("reduced motion: " + error for error in browser.close_page())


def check_from_disk(browser, url, frames, failures):
    """Opened from disk, where no module file or worker may be loaded, it runs all the same."""
    browser.open(url)
    first, screen = wait_for_frame(browser, frames)
    if first is None:
        failures.append(
            f"from disk: no frame of the program's within {PATIENCE} s; "
            f"the screen shows:\n{shown_text(screen)}"
        )
    failures.extend("from disk: " + error for error in browser.close_page())


def check_without_javascript(browser, url, box, failures):
    """Without JavaScript the page says it needs it, in a box of the size it runs in."""
    browser.open(url, conditions=Conditions(scripts=False))
    wait_for(browser, "document.readyState === 'complete'")
    text = browser.evaluate("document.body.innerText")
    if "needs JavaScript" not in text or "starting torus" in text:
        failures.append(f"without JavaScript, the page says: {text!r}")
    still = browser.evaluate(BOX)
    if box and any(abs(a - b) > 0.5 for a, b in zip(box, still)):
        failures.append(f"the terminal's box is {still} before the page runs, {box} as it runs")
    browser.close_page()


def check_refusals(browser, urls, failures):
    """Where it cannot run, the page says why in plain words."""
    for name, opened, before, phrase in REFUSALS:
        browser.open(urls[opened], before=[before] if before else [])
        said = wait_for(browser, f"{STATUS}.includes({json.dumps(phrase)}) && {STATUS}")
        if not said:
            failures.append(
                f"{name}: the page says {browser.evaluate(STATUS)!r}, " f"not that it {phrase}"
            )
        browser.close_page()


def adopt_descendants():
    """Makes this process the one that orphaned descendants are handed to (a browser's own
    processes, once the browser is ended), so that none outlives the test and their
    processor time counts as the test's."""
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_CHILD_SUBREAPER = 36
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def end_descendants():
    """Ends and waits for every process left of this test's browsers."""
    while True:
        children = []
        for entry in os.listdir("/proc"):
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except (OSError, IndexError):
                continue
            if int(fields[1]) == os.getpid():
                children.append(int(entry))
        if not children:
            return
        for child in children:
            try:
                os.kill(child, signal.SIGKILL)
                os.waitpid(child, 0)
            except (ProcessLookupError, ChildProcessError):
                pass


def start_chromium(programs, profile):
    """Headless Chromium, started from its program."""
    from chromium import Chromium

    return Chromium(programs[0], profile)


def start_firefox(programs, profile):
    """Headless Firefox, started from its program (its driver needs websocket-client)."""
    from firefox import Firefox

    return Firefox(programs[0], profile)


def start_webkit(programs, profile):
    """WebKitGTK, on an Xvfb, in Debian's python3 that has its bindings."""
    from webkit import WebKit

    return WebKit(programs[0], programs[1], profile)


# The browsers, by their engines: how each is started, from what programs. Each driver is
# imported when its engine is asked for, so that one engine's packages are not another's.
ENGINES = {"chromium": start_chromium, "firefox": start_firefox, "webkit": start_webkit}


# What a reader sees, asked of the page by script alone. The words the page shows, the
# terminal's rows left out (they are the program's, not the page's).
WORDS = """[...document.querySelectorAll('main > *')].filter((part) => part.id !== 'stage')
  .map((part) => part.innerText).join('\\n')"""
# The parts of the page that must all be in view without scrolling: the terminal's box, then
# each of the page's blocks below it; where one is not, its name and place.
OUT_OF_VIEW = """(() => {
  const parts = [document.getElementById('screen'),
                 ...[...document.querySelectorAll('main > *')]
                   .filter((part) => part.id !== 'stage')];
  const out = parts
    .map((part) => [part.id || part.className || part.tagName, part.getBoundingClientRect()])
    .filter(([, r]) => r.width > 0 &&
                       (r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight))
    .map(([name, r]) => `${name} at ${Math.round(r.left)},${Math.round(r.top)}` +
                        ` to ${Math.round(r.right)},${Math.round(r.bottom)}`);
  const page = document.scrollingElement;
  if (page.scrollHeight > innerHeight || page.scrollWidth > innerWidth) {
    out.push(`a page of ${page.scrollWidth}x${page.scrollHeight}` +
             ` in a window of ${innerWidth}x${innerHeight}`);
  }
  return out;
})()"""
TOUCH_ONLY = "matchMedia('(pointer: coarse)').matches && matchMedia('(hover: none)').matches"
# Words a reader who does not program would not know, or that speak of keys on a phone.
JARGON = re.compile(r"WebAssembly|compiled|emulator|console|xterm|exit status|wasm|\bcode\b", re.I)
KEYS = re.compile(r"space bar|\bkey", re.I)
VERSION = re.compile(r"\btorus \d+\.\d+\.\d+\S*")
# The button that opens the licences, and what the page then shows: the open dialog, whether
# it is modal (the rest of the page out of reach, to assistive technology too), its name,
# its text, whether it lies in the window and whether the keyboard's focus is inside it.
LICENCES_BUTTON = (
    "[...document.querySelectorAll('button')].find((b) => /licen[cs]e/i.test(b.textContent))"
)
LICENCES = """(() => {
  const dialog = document.querySelector('dialog[open]');
  if (!dialog) return null;
  const r = dialog.getBoundingClientRect();
  const label = dialog.getAttribute('aria-labelledby');
  return { modal: dialog.matches(':modal'),
           name: (label && document.getElementById(label)?.textContent) ||
                 dialog.getAttribute('aria-label') || '',
           text: dialog.innerText,
           inView: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
           focused: dialog.contains(document.activeElement) };
})()"""
# The notices each licence is known by: torus's own and xterm.js's.
LICENCE_TEXTS = ("The torus authors", "The xterm.js authors", "Permission is hereby granted")
# The open licences with a long address added, wider than any screen: each part of the dialog
# that then reaches past the window, or holds text wider than itself but the licences' text
# that scrolls sideways; and each line of that text, the notices' widest and the address, that
# is shown as more than one.
LICENCES_LAID_OUT = """(() => {
  const dialog = document.querySelector('dialog[open]');
  const text = dialog?.querySelector('pre');
  if (!text) return null;
  const address = 'https://example.org/' + 'licence_text_'.repeat(12);
  text.append(`\\n${address}`);
  const scrolls = (part) =>
    part === text && ['auto', 'scroll'].includes(getComputedStyle(part).overflowX);
  const faults = [dialog, ...dialog.querySelectorAll('*')]
    .map((part) => [part, part.getBoundingClientRect(), part.scrollWidth, part.clientWidth])
    .filter(([part, r, wide, box]) =>
      r.left < 0 || r.right > innerWidth || (wide > box + 1 && !scrolls(part)))
    .map(([part, r, wide, box]) => `${part.tagName} at ${Math.round(r.left)} to ` +
      `${Math.round(r.right)}, text ${wide} px in ${box} px`);
  for (const node of text.childNodes) {
    const lines = node.textContent.split('\\n');
    const widest = lines.reduce((a, b) => (b.length > a.length ? b : a));
    const range = document.createRange();
    const start = node.textContent.indexOf(widest);
    range.setStart(node, start);
    range.setEnd(node, start + widest.length);
    // WebKit adds an empty box where the line ends, on no row of its own.
    const boxes = [...range.getClientRects()].filter((r) => r.width > 0);
    const rows = new Set(boxes.map((r) => Math.round(r.top))).size;
    if (rows !== 1) faults.push(`a line of ${widest.length} characters shown as ${rows} lines`);
  }
  return faults;
})()"""


def show_on_screen(browser, width, height, phone):
    """Sizes the page's window as a screen of width x height, a phone's a touch screen where
    the engine can emulate one; whether it did emulate the touch screen."""
    browser.size_window(width, height, phone)
    if browser.touch_screen:
        browser.emulate_touch(phone)
    return browser.touch_screen


def check_reader_view(browser, url, failures):
    """What a reader sees, opened from disk: the version; the licences one click away, opened
    within the page in a dialog that the keyboard and assistive technology reach, their lines
    kept whole on the smallest phone's screen, scrolling sideways, a long address among them;
    words for people who do not program, with no keys named on a touch screen; and at
    1280 x 800 the whole page in view without scrolling."""
    browser.open(url)
    if not wait_for(
        browser, f"{STATUS} === '' && document.getElementById('pause')?.disabled === false"
    ):
        failures.append(f"reader: the page did not start; it says {browser.evaluate(STATUS)!r}")
        browser.close_page()
        return
    for name, width, height, phone in [SCREENS[2], SCREENS[3]]:
        touch_emulated = show_on_screen(browser, width, height, phone)
        words = browser.evaluate(WORDS)
        if not VERSION.search(words):
            failures.append(f"reader on a {name}: no version shown in {words!r}")
        if JARGON.search(words):
            failures.append(
                f"reader on a {name}: words for programmers: "
                f"{JARGON.search(words).group()!r} in {words!r}"
            )
        touch = browser.evaluate(TOUCH_ONLY)
        if touch_emulated and touch != phone:
            failures.append(
                f"reader on a {name}: the browser is {'' if touch else 'not '}a touch "
                "screen without a keyboard, as asked"
            )
        elif touch and KEYS.search(words):
            failures.append(f"reader on a {name}: a touch screen is told of keys: {words!r}")
        elif not touch and not KEYS.search(words):
            failures.append(f"reader on a {name}: not told of the space bar: {words!r}")
        if not phone:
            if not wait_for(browser, f"{OUT_OF_VIEW}.length === 0", LAYOUT_PATIENCE):
                failures.append(
                    f"reader on a {name}: not all in view: {browser.evaluate(OUT_OF_VIEW)}"
                )
    if not browser.evaluate(
        f"(() => {{ const b = {LICENCES_BUTTON}; return !!b && !b.disabled && "
        "b.tabIndex >= 0 && b.getBoundingClientRect().height > 0; })()"
    ):
        failures.append("reader: no button in view that opens the licences")
    else:
        browser.evaluate(f"{LICENCES_BUTTON}.focus(), {LICENCES_BUTTON}.click()")
        shown = browser.evaluate(LICENCES)
        if not shown:
            failures.append("reader: the licences button opened no dialog in the page")
        else:
            missing = [text for text in LICENCE_TEXTS if text not in shown["text"]]
            if missing:
                failures.append(f"reader: the licences shown lack {missing}")
            if not (
                shown["modal"] and shown["name"].strip() and shown["inView"] and shown["focused"]
            ):
                failures.append(
                    f"reader: the licences' dialog is not modal, named, in view and "
                    f"focused: {dict(shown, text='...')}"
                )
            browser.evaluate(
                "document.querySelector('dialog[open] form button, dialog[open] button').click()"
            )
            back = browser.evaluate(
                f"!document.querySelector('dialog[open]') && "
                f"document.activeElement === {LICENCES_BUTTON}"
            )
            if not back:
                failures.append(
                    "reader: closing the licences did not give the focus back to their button"
                )
        # On the smallest phone, the licences keep their lines, scrolling sideways within the
        # screen.
        name, width, height, phone = SCREENS[0]
        show_on_screen(browser, width, height, phone)
        browser.evaluate(f"{LICENCES_BUTTON}.click()")
        laid_out = browser.evaluate(LICENCES_LAID_OUT)
        if laid_out is None:
            failures.append(f"reader on a {name}: the licences button opened no dialog in the page")
        elif laid_out:
            failures.append(
                f"reader on a {name}: the licences, a long address among them, do not keep "
                f"their lines within the screen: {laid_out}"
            )
        browser.evaluate("document.querySelector('dialog[open]')?.close()")
    failures.extend("reader: " + error for error in browser.close_page())


def main():
    arguments = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    arguments.add_argument("engine", choices=ENGINES)
    arguments.add_argument("page_dir")
    arguments.add_argument("torus", help="the native program")
    arguments.add_argument("skip_pause", help="the library that skips its pauses")
    arguments.add_argument(
        "programs",
        nargs="+",
        help="chromium; firefox-esr; or, for WebKit, Xvfb and the python3 " "that has WebKitGTK",
    )
    arguments.add_argument("--screenshot", help="where to keep a picture of the served page")
    options = arguments.parse_args()
    frames = native_frames(options.torus, options.skip_pause)
    page_dir = options.page_dir
    failures = []
    # Its words are there from the first bytes, before any script.
    with open(os.path.join(page_dir, "torus.html"), "rb") as page:
        head = page.read(4096)
    if b"starting torus" not in head.split(b"<script")[0]:
        failures.append(
            "the page's first 4 KiB do not say, before its scripts, that torus is starting"
        )
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Quiet, directory=page_dir)
    )
    threading.Thread(target=server.serve_forever, daemon=True).start()
    served = f"http://127.0.0.1:{server.server_address[1]}"
    urls = {
        "served": f"{served}/torus.html",
        "strict": f"{served}/strict/torus.html",
        "disk": "file://" + os.path.abspath(os.path.join(page_dir, "torus.html")),
    }
    adopt_descendants()
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
        browser = None
        try:
            browser = ENGINES[options.engine](options.programs, profile)
            box = check_served(browser, urls["served"], frames, failures, options.screenshot)
            if browser.reduced_motion and browser.slow_processor:
                check_held_from_start(browser, urls["served"], frames, failures)
            check_from_disk(browser, urls["disk"], frames, failures)
            if browser.scripts_off:
                check_without_javascript(browser, urls["served"], box, failures)
            check_refusals(browser, urls, failures)
            check_reader_view(browser, urls["disk"], failures)
        finally:
            if browser:
                browser.close()
            end_descendants()
            server.shutdown()
    for failure in failures:
        print(f"FAILED in {options.engine}:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
