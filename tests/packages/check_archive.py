#!/usr/bin/env python3
"""Checks an archive of torus VERSION as it is shipped: a static program's .tar.gz or the
Windows .zip. It holds, in a folder named as the archive and in the order CPack packs them
(the program, then the texts by name), its files and nothing else, each with its mode and owned
by root; its texts end their lines as their system does (CR LF in the zip) and are no wider
than 80 columns, and in the zip are ASCII or UTF-8 with its byte-order mark, as Notepad reads
them; a static archive's manual page and changelog are of VERSION; the zip's
NOTICE.txt credits winpthreads with the licences' own texts (not a path of a Debian system).
With --epoch, every member is dated then (a zip keeps two seconds). The archive is the file
ARCHIVE, or else the one CPACK packs from the build BUILD into WORK, as the release packs it.

Usage: check_archive.py --version V [--epoch SECONDS]
                        (--archive FILE | --cpack CPACK --build BUILD --work WORK)
"""

import argparse
import calendar
import codecs
import gzip
import os
import shutil
import subprocess
import sys
import tarfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake"))
from notices import too_wide  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from releasing.naming import changelog_top, manual_page_version  # noqa: E402

# Each kind's files and their modes, in the order CPack packs them.
FILES = {
    ".tar.gz": {
        "torus": 0o755,
        "LICENSE": 0o644,
        "NOTICE": 0o644,
        "README": 0o644,
        "changelog": 0o644,
        "torus.6": 0o644,
    },
    ".zip": {"torus.exe": 0o755, "LICENSE.txt": 0o644, "NOTICE.txt": 0o644, "README.txt": 0o644},
}
# The manual page's and the changelog's version, where they state it.
VERSIONS = {"torus.6": manual_page_version, "changelog": lambda text: changelog_top(text)[0]}


def members_of(archive):
    """Each member of ARCHIVE: (name, mode, owner, group, time), and its bytes."""
    if archive.endswith(".zip"):
        with zipfile.ZipFile(archive) as packed:
            return [
                (
                    (i.filename, i.external_attr >> 16 & 0o7777, 0, 0),
                    calendar.timegm(i.date_time + (0, 0, 0)),
                    packed.read(i),
                )
                for i in packed.infolist()
            ]
    with tarfile.open(archive) as packed:
        return [
            ((i.name, i.mode, i.uid, i.gid), i.mtime, packed.extractfile(i).read())
            for i in packed.getmembers()
        ]


def faults(archive, version, epoch):
    """What is wrong with ARCHIVE, a line each."""
    kind = ".zip" if archive.endswith(".zip") else ".tar.gz"
    folder = os.path.basename(archive).removesuffix(kind)
    members = members_of(archive)
    wanted = [(f"{folder}/{name}", mode, 0, 0) for name, mode in FILES[kind].items()]
    got = [member for member, _, _ in members]
    if got != wanted:
        return [f"it holds {got}, not {wanted}"]
    found = []
    dated = {time for _, time, _ in members}
    if epoch is not None and dated != {epoch - epoch % (2 if kind == ".zip" else 1)}:
        found.append(f"its members are dated {sorted(dated)}, not {epoch}")
    line_end = b"\r\n" if kind == ".zip" else b"\n"
    for (name, mode, _, _), _, data in members:
        file = name.split("/", 1)[1]
        if mode != 0o644:
            continue
        text = gzip.decompress(data) if file.endswith(".gz") else data
        if text.count(b"\n") != text.count(line_end) or (kind != ".zip" and b"\r" in text):
            found.append(f"{file} does not end every line with {line_end!r}")
        if kind == ".zip" and not (text.isascii() or text.startswith(codecs.BOM_UTF8)):
            found.append(f"{file} is neither ASCII nor UTF-8 with its byte-order mark")
        wide = too_wide(text.decode("utf-8-sig"))
        if wide:
            found.append(f"{file} has {len(wide)} lines wider than 80 columns: {wide[0]}")
        if file in VERSIONS and VERSIONS[file](text.decode("utf-8")) != version:
            found.append(f"{file} is not torus {version}'s")
        if file == "NOTICE.txt" and (
            b"winpthreads" not in text or b"GNU GENERAL PUBLIC LICENSE\r\n" not in text
        ):
            found.append("NOTICE.txt credits not winpthreads, or not with the GNU GPL's text")
    return found


def packed(cpack, build, work):
    """The archive CPACK packs from BUILD into WORK."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    command = [cpack, "--config", os.path.join(build, "CPackConfig.cmake"), "-B", work]
    run = subprocess.run(command, capture_output=True, text=True, timeout=600)
    made = sorted(name for name in os.listdir(work) if name.endswith((".zip", ".tar.gz")))
    if run.returncode or not made:
        sys.exit(f"no archive packed:\n{run.stdout}{run.stderr}")
    return os.path.join(work, made[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--epoch", type=int)
    parser.add_argument("--archive")
    for name in ("cpack", "build", "work"):
        parser.add_argument(f"--{name}")
    options = parser.parse_args()
    archive = options.archive or packed(options.cpack, options.build, options.work)
    found = faults(archive, options.version, options.epoch)
    if found:
        sys.exit(f"{os.path.basename(archive)}: " + "; ".join(found))
    print(f"{os.path.basename(archive)} holds what it should")


if __name__ == "__main__":
    main()
