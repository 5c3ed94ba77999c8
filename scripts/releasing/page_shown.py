"""What the web page shows, opened from disk in headless Chromium through the tests' browser
driver: it waits until the page's terminal shows one of the first frames of a stream, or its
patience runs out, then writes as JSON the terminal's rows and the texts of the page's module,
notices and version.

    python3 -m releasing.page_shown CHROMIUM PAGE STREAM PROFILE PATIENCE

The folders of the release (scripts/) and of the tests' drivers (tests/pages/) are on its
PYTHONPATH. Its caller ends it, and the browser with it, at its own hang limit.
"""

import json
import sys
import time

from chromium import Chromium

from releasing import proofs

# The terminal's rows as the page shows them, each row's text with no-break spaces as spaces.
ROWS = """[...document.querySelectorAll('#terminal .xterm-rows > div')]
  .map((row) => row.textContent.replace(/\\u00a0/g, ' '))"""
# The page's own texts that the proof reads: the module (hexadecimal), the notices, the version.
TEXTS = {
    "module": "document.getElementById('module')?.textContent",
    "notices": "document.getElementById('notices')?.textContent",
    "version": "document.getElementById('version')?.textContent",
}


def wait_for_frame(browser, frames, patience):
    """The terminal's rows once they show one of FRAMES, or as they are when PATIENCE seconds
    have passed: a busy machine makes the page slow, not wrong."""
    deadline = time.monotonic() + patience
    while True:
        rows = browser.evaluate(ROWS) or []
        if proofs.shows_frame(rows, frames) or time.monotonic() > deadline:
            return rows
        time.sleep(0.1)


def main(chromium, page, stream, profile, patience):
    with open(stream, "rb") as written:
        frames = proofs.frames_of(written.read())
    browser = Chromium(chromium, profile)
    try:
        browser.open(f"file://{page}")
        shown = {"rows": wait_for_frame(browser, frames, float(patience))}
        shown.update({name: browser.evaluate(expression) for name, expression in TEXTS.items()})
    finally:
        browser.close()
    json.dump(shown, sys.stdout)


if __name__ == "__main__":
    main(*sys.argv[1:])
