"""Shows the README's moving picture in a headless Chromium and checks the screenshot: the
picture fills the window, black but for light green text, and the torus lies in its middle.
Usage: check_screencast_in_browser.py chromium screencast.svg scratch-directory"""

import os
import subprocess
import sys

from PIL import Image

WIDTH, HEIGHT = 800, 521  # the picture's own size, 80 columns by 24 lines
SETTLE_MILLISECONDS = 2500  # into the animation: the third frame is up


def read_png(path):
    """The pixels of a PNG file, as rows of (r, g, b)."""
    with Image.open(path) as picture:
        colours = picture.convert("RGB")
    width = colours.width
    pixels = list(colours.getdata())
    return [pixels[start : start + width] for start in range(0, len(pixels), width)]


def main(chromium, picture, scratch):
    os.makedirs(scratch, exist_ok=True)
    shot = os.path.join(scratch, "screencast.png")
    if os.path.exists(shot):
        os.remove(shot)
    # The picture inline in a page of its own, its animations set to one moment and held
    # there: the screenshot then shows that moment however long the browser took to start.
    page = os.path.join(scratch, "screencast.html")
    with open(picture, encoding="utf-8") as svg, open(page, "w", encoding="utf-8") as html:
        html.write(
            '<!DOCTYPE html><html><body style="margin:0;background:#000">'
            + svg.read()
            + "<script>for (const a of document.getAnimations()) {"
            + f" a.pause(); a.currentTime = {SETTLE_MILLISECONDS}; }}</script></body></html>"
        )
    subprocess.run(
        [
            chromium,
            "--headless",
            "--no-sandbox",
            "--disable-gpu",
            "--hide-scrollbars",
            "--no-first-run",
            f"--user-data-dir={os.path.join(scratch, 'profile')}",
            f"--window-size={WIDTH},{HEIGHT}",
            f"--virtual-time-budget={SETTLE_MILLISECONDS}",
            f"--screenshot={shot}",
            "file://" + os.path.abspath(page),
        ],
        check=True,
        capture_output=True,
        timeout=120,
    )
    pixels = read_png(shot)
    faults = []
    # Anti-aliased glyphs blend light green into black: every pixel is some green.
    strays = [
        (x, y, rgb)
        for y, row in enumerate(pixels)
        for x, rgb in enumerate(row)
        if rgb[0] > 24 or rgb[2] > 24
    ]
    if strays:
        faults.append(f"{len(strays)} pixels are neither black nor green, the first {strays[0]}")
    black = sum(1 for row in pixels for rgb in row if max(rgb) < 16)
    lit = [
        (x, y)
        for y, row in enumerate(pixels)
        for x, rgb in enumerate(row)
        if rgb[1] >= 64 and rgb[0] <= 24 and rgb[2] <= 24
    ]
    if black < 0.5 * WIDTH * HEIGHT:
        faults.append(f"only {black} of {WIDTH * HEIGHT} pixels are black")
    if len(lit) < 0.02 * WIDTH * HEIGHT:
        faults.append(f"only {len(lit)} pixels are light green: no torus drawn")
    else:
        xs, ys = sorted(x for x, _ in lit), sorted(y for _, y in lit)
        middle = (xs[len(xs) // 2], ys[len(ys) // 2])
        if abs(middle[0] - WIDTH / 2) > WIDTH / 10 or abs(middle[1] - HEIGHT / 2) > HEIGHT / 10:
            faults.append(
                f"the torus's middle is at {middle}, not near the window's, "
                f"({WIDTH // 2}, {HEIGHT // 2})"
            )
        span = (xs[-1] - xs[0], ys[-1] - ys[0])
        if not (0.3 * WIDTH < span[0] < 0.8 * WIDTH and 0.5 * HEIGHT < span[1] < 0.95 * HEIGHT):
            faults.append(f"the light green spans {span} pixels, not a torus of the frame's size")
    for fault in faults:
        print(f"{picture} in {chromium}: {fault}")
    if not faults:
        print(
            f"{picture} in {chromium}: light green on black, the torus in the middle "
            f"({len(lit)} lit pixels of {WIDTH * HEIGHT}); screenshot {shot}"
        )
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
