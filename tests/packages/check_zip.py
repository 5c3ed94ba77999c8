#!/usr/bin/env python3
"""Packs the Windows build BUILD into its zip in WORK, with CPACK, as the release packs it, and
checks what it holds: in a folder named as the zip, the program, the text on how to run it, its
licence and the notices of what is linked in, with the licences' own texts (not a path of a
Debian system), and nothing else.

Usage: check_zip.py CPACK BUILD WORK
"""

import pathlib
import shutil
import subprocess
import sys
import zipfile

MEMBERS = ["LICENSE.txt", "NOTICE.txt", "README.txt", "torus.exe"]


def main():
    """Packs the zip and lists it."""
    cpack, build, work = sys.argv[1:]
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    run = subprocess.run(
        [cpack, "-G", "ZIP", "--config", f"{build}/CPackConfig.cmake", "-B", str(work)],
        capture_output=True,
        text=True,
        check=False,
    )
    zips = sorted(work.glob("torus-*-windows-x86_64.zip"))
    if run.returncode != 0 or not zips:
        sys.exit(f"no zip made:\n{run.stdout}{run.stderr}")
    folder = zips[0].name.removesuffix(".zip")
    wanted = [f"{folder}/{name}" for name in MEMBERS]
    with zipfile.ZipFile(zips[0]) as packed:
        members = sorted(packed.namelist())
        notice = packed.read(f"{folder}/NOTICE.txt") if members == wanted else b""
    if members != wanted:
        sys.exit(f"the zip holds {members}, not {wanted}")
    if b"winpthreads" not in notice or b"GNU GENERAL PUBLIC LICENSE\r\n" not in notice:
        sys.exit("NOTICE.txt credits not winpthreads, or not with the GNU GPL's text in CR LF")
    print(f"{zips[0].name} holds {', '.join(members)}")


if __name__ == "__main__":
    main()
