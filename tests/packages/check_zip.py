#!/usr/bin/env python3
"""Packs the Windows build BUILD into its zip in WORK, with CPACK, and checks what it holds:
the program and the text on how to run it, its licence, and nothing else.

Usage: check_zip.py CPACK BUILD WORK
"""

import pathlib
import shutil
import subprocess
import sys
import zipfile

MEMBERS = ["LICENSE.txt", "README.txt", "torus.exe"]


def main():
    """Packs the zip and lists it."""
    cpack, build, work = sys.argv[1:]
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    run = subprocess.run([cpack, "-G", "ZIP", "--config", f"{build}/CPackConfig.cmake", "-B", str(work)],
                         capture_output=True, text=True, check=False)
    zips = sorted(work.glob("torus-*-windows-x86_64.zip"))
    if run.returncode != 0 or not zips:
        sys.exit(f"no zip made:\n{run.stdout}{run.stderr}")
    with zipfile.ZipFile(zips[0]) as packed:
        members = sorted(packed.namelist())
    if members != MEMBERS:
        sys.exit(f"the zip holds {members}, not {MEMBERS}")
    print(f"{zips[0].name} holds {', '.join(members)}")


if __name__ == "__main__":
    main()
