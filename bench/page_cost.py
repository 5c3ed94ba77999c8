#!/usr/bin/env python3
"""What watching the web page costs: the processor time of a whole headless browser showing
torus.html, against the same browser showing the least page that shows the same thing (a
<pre>, light green on black, given the next frame of the program's own stream once a second).

Each page is opened in a browser of its own, with a profile of its own, pinned to the same
processors; the browser settles, then the user + system time of all its processes is read
over a window. The pages take turns, in an order that moves by one each round, so that a
machine whose load changes during the run weighs on all alike. For each browser it
prints every window, the median and range of each page in percent of one processor, and the
ratio of the medians, with the page's size gzipped.

    python3 bench/page_cost.py --page build/default/wasm/web/torus.html \\
        --torus build/default/torus --skip-pause build/default/tests/libtorus_skip_pause.so \\
        [--browser chromium=/usr/bin/chromium] [--browser firefox=/usr/bin/firefox-esr] \\
        [--rounds 4] [--settle 8] [--window 20] [--cpus 6,7]

--page may be given more than once, as NAME=PATH (before=old/torus.html after=torus.html),
to measure two builds of the page in the same run, each against the least page.

The least page's frames are the native program's (its pauses skipped); the torus page runs
its own module. Both show the first frame at once and the next one each second after.
"""

import argparse
import gzip
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time

ERASE, HOME, BELL = b"\x1b[2J", b"\x1b[H", b"\x07"
WIDTH, HEIGHT = 1280, 800  # the window: a laptop's
TICKS = os.sysconf("SC_CLK_TCK")

# Firefox's own background work (updates, telemetry, lists fetched for safe browsing) kept
# out of the windows, as a user's settled browser would have it.
FIREFOX_PREFS = {
    "app.update.enabled": False,
    "app.update.auto": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.unified": False,
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.captive-portal-service.enabled": False,
    "browser.newtabpage.enabled": False,
    "browser.aboutwelcome.enabled": False,
    "media.gmp-manager.updateEnabled": False,
    "services.settings.server": "http://127.0.0.1:9/",
}

LEAST_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>least page</title>
<style>
  html, body { margin: 0; background: #000; }
  pre { margin: 1rem auto; width: max-content; color: #55ff55; font: 1.72vw/1.14 monospace; }
</style></head>
<body><pre id="frame"></pre>
<script>
const frames = FRAMES;
const shown = document.getElementById('frame');
let next = 0;
function show() { shown.textContent = frames[next++ % frames.length]; }
show();
setInterval(show, 1000);
</script></body></html>
"""


def native_frames(torus, skip_pause, count):
    """The first count frames of the native program, each as its text."""
    environment = dict(os.environ, LD_PRELOAD=skip_pause, TORUS_BENCH_FRAMES=str(count))
    stream = subprocess.run(
        [torus], env=environment, stdout=subprocess.PIPE, check=True, timeout=60
    ).stdout
    if not stream.startswith(ERASE):
        raise SystemExit("the program's stream does not start with the erase")
    return [
        piece.removesuffix(BELL).decode("ascii") for piece in stream[len(ERASE) :].split(HOME)[1:]
    ]


def tree_seconds(root):
    """User + system seconds of a process and all its descendants, those they have reaped
    included, so that a child that ends between two readings takes its time with it."""
    parents, times = {}, {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        pid = int(name)
        parents[pid] = int(fields[1])
        times[pid] = sum(int(value) for value in fields[11:15])  # utime stime cutime cstime
    total, family = 0, {root}
    changed = True
    while changed:
        changed = False
        for pid, parent in parents.items():
            if parent in family and pid not in family:
                family.add(pid)
                changed = True
    for pid in family:
        total += times.get(pid, 0)
    return total / TICKS


def command_for(kind, program, profile, url):
    """The command that opens url headless in a browser of its own."""
    if kind == "chromium":
        return [
            program,
            "--headless",
            "--no-sandbox",
            "--disable-gpu",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--mute-audio",
            f"--user-data-dir={profile}",
            f"--window-size={WIDTH},{HEIGHT}",
            url,
        ]
    with open(os.path.join(profile, "user.js"), "w") as prefs:
        for name, value in FIREFOX_PREFS.items():
            prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    return [
        program,
        "--headless",
        "--no-remote",
        "--profile",
        profile,
        "--width",
        str(WIDTH),
        "--height",
        str(HEIGHT),
        url,
    ]


def measure(kind, program, url, cpus, settle, window):
    """Percent of one processor that the browser showing url uses over the window."""
    profile = tempfile.mkdtemp(prefix="page-cost-")
    try:
        process = subprocess.Popen(
            ["taskset", "-c", cpus] + command_for(kind, program, profile, url),
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
        )
        try:
            time.sleep(settle)
            if process.poll() is not None:
                raise SystemExit(f"{kind} ended before the window began")
            before, started = tree_seconds(process.pid), time.monotonic()
            time.sleep(window)
            after, ended = tree_seconds(process.pid), time.monotonic()
            if process.poll() is not None:
                raise SystemExit(f"{kind} ended during the window")
        finally:
            os.killpg(process.pid, 9)
            process.wait()
        return 100 * (after - before) / (ended - started)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument(
        "--page", required=True, action="append", metavar="[NAME=]PATH", help="a built torus.html"
    )
    parser.add_argument("--torus", required=True, help="the native program")
    parser.add_argument("--skip-pause", required=True, help="the library that skips its pauses")
    parser.add_argument(
        "--browser",
        action="append",
        metavar="KIND=PROGRAM",
        help="chromium=PATH or firefox=PATH (default: both, from Debian)",
    )
    parser.add_argument("--rounds", type=int, default=4)
    parser.add_argument("--settle", type=float, default=8)
    parser.add_argument("--window", type=float, default=20)
    parser.add_argument("--cpus", default="6,7", help="the processors the browsers are pinned to")
    args = parser.parse_args()
    browsers = [
        entry.split("=", 1)
        for entry in (
            args.browser or ["chromium=/usr/bin/chromium", "firefox=/usr/bin/firefox-esr"]
        )
    ]
    for kind, _ in browsers:
        if kind not in ("chromium", "firefox"):
            raise SystemExit(f"no browser kind {kind!r}: chromium or firefox")

    named = [entry.split("=", 1) if "=" in entry else ["torus page", entry] for entry in args.page]
    count = int(args.settle + args.window) + 30  # more than either page shows in its time
    frames = native_frames(args.torus, args.skip_pause, count)
    with tempfile.TemporaryDirectory(prefix="page-cost-") as folder:
        least = os.path.join(folder, "least.html")
        with open(least, "w") as out:
            out.write(LEAST_PAGE.replace("FRAMES", json.dumps(frames).replace("</", "<\\/")))
        pages = {name: "file://" + os.path.abspath(path) for name, path in named}
        pages["least page"] = "file://" + least
        for name, path in named:
            with open(path, "rb") as page:
                page_bytes = page.read()
            print(
                f"{name}: {len(page_bytes):,} bytes, "
                f"{len(gzip.compress(page_bytes, 9)):,} gzipped (-9)"
            )
        print(
            f"each window {args.window:g} s after {args.settle:g} s to settle, "
            f"{WIDTH}x{HEIGHT}, pinned to processors {args.cpus}; {args.rounds} rounds"
        )
        for kind, program in browsers:
            results = {name: [] for name in pages}
            for round_number in range(args.rounds):
                order = (
                    list(pages)[round_number % len(pages) :]
                    + list(pages)[: round_number % len(pages)]
                )
                for name in order:
                    percent = measure(
                        kind, program, pages[name], args.cpus, args.settle, args.window
                    )
                    results[name].append(percent)
                    print(
                        f"  {kind} round {round_number + 1}: "
                        f"{name} {percent:5.2f} % of a processor",
                        flush=True,
                    )
            medians = {name: statistics.median(values) for name, values in results.items()}
            for name, values in results.items():
                print(
                    f"{kind}: {name:10} median {medians[name]:5.2f} % "
                    f"(range {min(values):.2f} to {max(values):.2f})"
                )
            for name, _ in named:
                print(
                    f"{kind}: {name} costs {medians[name] / medians['least page']:.2f} "
                    f"times the least page (ratio of medians)",
                    flush=True,
                )


if __name__ == "__main__":
    main()
