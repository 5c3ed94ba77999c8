#!/usr/bin/env python3
"""Installs the build BUILD into a fresh PREFIX and checks what lands there: the program in
bin/, its manual page in section 6, the licence and changelog; and that the page renders
with no warning, from its source with groff and installed with man, where they are given
(their absence is reported by a test of its own).

Usage: check_install.py --cmake CMAKE --build BUILD --prefix PREFIX --page-source torus.6
                        [--groff GROFF] [--man MAN]
"""

import argparse
import pathlib
import shutil
import subprocess
import sys

INSTALLED = [
    "bin/torus",
    "share/man/man6/torus.6.gz",
    "share/doc/torus/copyright",
    "share/doc/torus/changelog.gz",
]
PAGE = "share/man/man6/torus.6.gz"
# What the installed page shows of its name line.
NAME_LINE = "torus - a shaded torus"


def main():
    """Installs, then checks each file and both renderings of the manual page."""
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("cmake", "build", "prefix", "page-source"):
        arguments.add_argument(f"--{name}", required=True)
    arguments.add_argument("--groff")
    arguments.add_argument("--man")
    options = arguments.parse_args()

    prefix = pathlib.Path(options.prefix)
    shutil.rmtree(prefix, ignore_errors=True)
    run = subprocess.run(
        [options.cmake, "--install", options.build, "--prefix", str(prefix)],
        capture_output=True,
        text=True,
        check=False,
    )
    if run.returncode != 0:
        sys.exit(f"install failed:\n{run.stdout}{run.stderr}")
    missing = [name for name in INSTALLED if not (prefix / name).is_file()]
    if missing:
        sys.exit(f"not installed: {', '.join(missing)}")

    if options.groff:
        run = subprocess.run(
            [options.groff, "-man", "-ww", "-z", options.page_source],
            capture_output=True,
            text=True,
            check=False,
        )
        if run.returncode != 0 or run.stderr:
            sys.exit(
                "groff: the manual page does not render cleanly "
                f"(status {run.returncode}):\n{run.stderr}"
            )
    if options.man:
        run = subprocess.run(
            [options.man, "-l", str(prefix / PAGE)], capture_output=True, text=True, check=False
        )
        if run.returncode != 0 or run.stderr or NAME_LINE not in run.stdout:
            sys.exit(f"man cannot show the page (status {run.returncode}):\n{run.stderr}")
    print(f"installed: {', '.join(INSTALLED)}; the manual page renders")


if __name__ == "__main__":
    main()
