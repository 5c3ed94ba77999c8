#!/usr/bin/env python3
"""The web page in headless Chromium: served on 127.0.0.1 by a server of this test's own, it
must show, after a few frames, 22 rows that are exactly one of the program's frames, in light
green on black, with no error on the page's console. The frames it may show are the native
program's own (run with its pauses skipped), not anything the page wrote.

Usage: web_page_test.py CHROMIUM PAGE_DIR NATIVE_TORUS SKIP_PAUSE_LIBRARY [SCREENSHOT_PNG]
"""
import base64
import fcntl
import functools
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

FRAMES = 40  # the native frames the page may show: far more than it reaches here
MEASURED_SECONDS = 6
ROWS, COLUMNS = 22, 80
ERASE, HOME, BELL = b"\x1b[2J", b"\x1b[H", b"\x07"
LIGHT_GREEN, BLACK = "rgb(85, 255, 85)", "rgb(0, 0, 0)"


def native_frames(torus, skip_pause):
    """The first FRAMES frames of the native program, each as its 22 rows of text."""
    environment = dict(os.environ, LD_PRELOAD=skip_pause, TORUS_BENCH_FRAMES=str(FRAMES))
    stream = subprocess.run([torus], env=environment, stdout=subprocess.PIPE, check=True,
                            timeout=60).stdout
    assert stream.startswith(ERASE), "the native stream does not start with the erase"
    frames = []
    for piece in stream[len(ERASE):].split(HOME)[1:]:
        text = piece.removesuffix(BELL).decode("ascii")
        assert len(text) == 1761, f"a native frame of {len(text)} bytes"
        frames.append(text[1:].split("\n")[:ROWS])
    assert len(frames) == FRAMES, f"{len(frames)} native frames"
    return frames


class Quiet(http.server.SimpleHTTPRequestHandler):
    """Serves the page's files with the types a browser insists on, logging nothing."""
    extensions_map = {"": "application/octet-stream", ".html": "text/html",
                      ".js": "text/javascript", ".css": "text/css",
                      ".wasm": "application/wasm", ".txt": "text/plain"}

    def log_message(self, *args):
        pass


class Browser:
    """Headless Chromium, spoken to over the DevTools protocol on a pipe."""

    def __init__(self, chromium, profile):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        # Above 4, so that moving them to 3 and 4 in the child overwrites nothing of theirs.
        ends = [fcntl.fcntl(end, fcntl.F_DUPFD_CLOEXEC, 10)
                for end in (to_browser_read, from_browser_write)]
        os.close(to_browser_read)
        os.close(from_browser_write)

        def give_pipes():  # the browser reads commands on fd 3 and answers on fd 4
            os.dup2(ends[0], 3)
            os.dup2(ends[1], 4)

        self.process = subprocess.Popen(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--remote-debugging-pipe", f"--user-data-dir={profile}", "about:blank"],
            pass_fds=(3, 4), preexec_fn=give_pipes,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for end in ends:
            os.close(end)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            answer = self.receive()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]
            self.events.append(answer)

    def receive(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def close(self):
        self.process.kill()
        self.process.wait()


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
    texts = [row["text"][:COLUMNS - 1] if row["text"][COLUMNS - 1:].strip() == "" else row["text"]
             for row in screen[1:1 + ROWS]]
    return next((i for i, frame in enumerate(frames) if texts == frame), None)


def descends_from(pid, root):
    """Whether a process is root or one of its descendants."""
    while pid > 1 and pid != root:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                pid = int(stat.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            return False
    return pid == root


def page_cpu_seconds(browser):
    """The processor time used so far by the browser's renderer that runs the page (the
    one with a worker thread) and, of that, by its worker, where the program runs."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or not descends_from(int(entry), browser):
            continue
        process, worker = 0, None
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                if b"--type=renderer" not in cmdline.read():
                    continue
            for thread in os.listdir(f"/proc/{entry}/task"):
                with open(f"/proc/{entry}/task/{thread}/comm") as comm:
                    name = comm.read().strip()
                with open(f"/proc/{entry}/task/{thread}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                ticks = int(fields[11]) + int(fields[12])  # user, system
                process += ticks
                if name.startswith("DedicatedWorker"):
                    worker = ticks
        except OSError:
            continue
        if worker is not None:
            tick = os.sysconf("SC_CLK_TCK")
            return process / tick, worker / tick
    raise RuntimeError("no renderer with a worker thread")


def errors_among(events):
    """What the page's console and log reported as errors."""
    found = []
    for event in events:
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.consoleAPICalled" and params["type"] in ("error", "assert"):
            found.append(" ".join(str(arg.get("value", arg.get("description")))
                                  for arg in params["args"]))
        elif method == "Runtime.exceptionThrown":
            found.append(params["exceptionDetails"].get("exception", {}).get("description", "exception"))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            found.append(params["entry"]["text"])
    return found


def main():
    chromium, page_dir, torus, skip_pause = sys.argv[1:5]
    frames = native_frames(torus, skip_pause)
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Quiet, directory=page_dir))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    failures = []
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
        browser = Browser(chromium, profile)
        try:
            target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
            browser.session = browser.send("Target.attachToTarget",
                                           {"targetId": target, "flatten": True})["sessionId"]
            for domain in ("Runtime", "Log", "Page"):
                browser.send(f"{domain}.enable")
            opened = time.monotonic()
            browser.send("Page.navigate", {"url": url})
            first_frame = None
            while first_frame is None and time.monotonic() - opened < 60:
                screen = browser.evaluate(SCREEN) or []
                first = frame_shown(screen, frames)
                if first is not None:
                    first_frame = time.monotonic() - opened
                time.sleep(0.02)
            if first_frame is not None:
                # A few frames more, the page left alone: what they cost the browser.
                cpu_before, started = page_cpu_seconds(browser.process.pid), time.monotonic()
                time.sleep(MEASURED_SECONDS)
                page_cpu, worker_cpu = (after - before for after, before
                                        in zip(page_cpu_seconds(browser.process.pid), cpu_before))
                elapsed = time.monotonic() - started
                screen = browser.evaluate(SCREEN) or []
                last = frame_shown(screen, frames)
            background = browser.evaluate(BACKGROUND)
            if len(sys.argv) > 5:
                shot = browser.send("Page.captureScreenshot", {"format": "png"})["data"]
                with open(sys.argv[5], "wb") as png:
                    png.write(base64.b64decode(shot))
            errors = errors_among(browser.events)
        finally:
            browser.close()
            server.shutdown()
    if first_frame is None:
        texts = "\n".join(row["text"] for row in screen)
        failures.append(f"no frame of the program's within 60 s; the screen shows:\n{texts}")
    elif last is None:
        texts = "\n".join(row["text"] for row in screen)
        failures.append(f"after frame {first + 1}, no frame of the program's; the screen shows:\n{texts}")
    else:
        advanced = last - first
        per_frame = 1000 / max(advanced, 1)
        print(f"first frame (frame {first + 1}) shown {first_frame * 1000:.0f} ms after the page "
              f"was opened; {elapsed:.1f} s later frame {last + 1}; processor time a frame: "
              f"{page_cpu * per_frame:.0f} ms for the page, {worker_cpu * per_frame:.0f} ms of it "
              f"in the program's worker")
        # A frame a second: the pause really waits, and neither stops the program nor lets
        # it run ahead; while it waits, its worker is idle.
        if not MEASURED_SECONDS - 2 <= advanced <= MEASURED_SECONDS + 1:
            failures.append(f"{advanced} frames in {elapsed:.1f} s, not one a second")
        if worker_cpu > elapsed / 10:
            failures.append(f"the program's worker used {worker_cpu:.1f} s of processor time "
                            f"in {elapsed:.1f} s")
        if any(row["text"].strip() for row in screen[:1] + screen[1 + ROWS:]):
            failures.append("the screen shows something on its first or last line")
        colours = {tuple(cell) for row in screen[1:1 + ROWS] for cell in row["cells"]}
        if colours != {(LIGHT_GREEN, BLACK)}:
            failures.append(f"the frame's characters are drawn in {colours}, "
                            f"not light green {LIGHT_GREEN} on black {BLACK}")
        if background != BLACK:
            failures.append(f"the terminal's background is {background}, not black")
    if errors:
        failures.append("the page's console reports errors: " + "; ".join(errors))
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
