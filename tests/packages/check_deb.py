#!/usr/bin/env python3
"""Checks a Debian package as torus's for the Debian ARCHITECTURE and its processor MACHINE
(as `file` names it): named and labelled for it, section misc, depending on the C library
(and on riscv64 GCC's runtime library, which its programs call) by their plain names,
holding the program, stripped and built for that processor, and its documents, and clean to
lintian. The package is the file DEB, or else the one packed from the build BUILD into WORK.

Usage: check_deb.py --architecture A --machine M --lintian LINTIAN
                    (--deb FILE | --cpack CPACK --build BUILD --work WORK)
"""

import argparse
import pathlib
import re
import shutil
import subprocess
import sys

# The package's fields, in the order asked of dpkg-deb, and nothing else.
FIELDS = ("Package", "Version", "Section", "Architecture", "Depends")
# The files it holds, in the package's order.
FILES = ["./usr/bin/torus", "./usr/share/doc/torus/changelog.gz",
         "./usr/share/doc/torus/copyright", "./usr/share/man/man6/torus.6.gz"]


def output_of(*command):
    """What COMMAND writes; stops the check, with what it said, if it fails."""
    run = subprocess.run(command, capture_output=True, text=True, check=False)
    if run.returncode != 0:
        sys.exit(f"{' '.join(map(str, command))} failed ({run.returncode}):\n{run.stdout}{run.stderr}")
    return run.stdout


def packed(cpack, build, work):
    """The package cpack packs from BUILD into WORK."""
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    run = subprocess.run([cpack, "-G", "DEB", "--config", str(build / "CPackConfig.cmake"), "-B", str(work)],
                         capture_output=True, text=True, check=False)
    debs = sorted(work.glob("*.deb"))
    if run.returncode != 0 or not debs:
        sys.exit(f"no package made:\n{run.stdout}{run.stderr}")
    return debs[0]


def check_fields(deb, architecture):
    """The package's fields and file name are torus's for ARCHITECTURE."""
    fields = output_of("dpkg-deb", "--field", deb, *FIELDS)
    print(f"{deb.name}:\n{fields}")
    proper = re.fullmatch(
        r"Package: torus\nVersion: ([^\n]+)\nSection: misc\nArchitecture: " + re.escape(architecture)
        + r"\nDepends: libc6 \(>= [0-9.]+\)(, libgcc-s1 \(>= [0-9.]+\))?\n", fields)
    if not proper or deb.name != f"torus_{proper.group(1)}_{architecture}.deb":
        sys.exit(f"{deb.name} is not the torus package for {architecture}:\n{fields}")


def check_files(deb, machine):
    """The package holds the program, stripped and for MACHINE, and its documents alone."""
    listing = output_of("dpkg-deb", "--contents", deb)
    files = re.findall(r"(\./usr/\S*[^/])\n", listing)
    if files != FILES:
        sys.exit(f"the package holds {files}, not {FILES}")
    root = deb.with_name(deb.name + ".contents")
    shutil.rmtree(root, ignore_errors=True)
    output_of("dpkg-deb", "--extract", deb, root)
    kind = output_of("file", "-b", root / "usr/bin/torus")
    if not re.search(rf"ELF .*{re.escape(machine)}.*, stripped", kind):
        sys.exit(f"usr/bin/torus is not a stripped {machine} program: {kind}")


def check_lintian(deb, lintian):
    """Debian's checker finds no error and no warning, and says nothing."""
    run = subprocess.run([lintian, "--fail-on", "error,warning", str(deb)],
                         capture_output=True, text=True, check=False)
    if run.returncode != 0 or run.stdout:
        sys.exit(f"lintian (status {run.returncode}):\n{run.stdout}{run.stderr}")


def main():
    """Finds or packs the package, then checks it."""
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--architecture", required=True)
    arguments.add_argument("--machine", required=True)
    arguments.add_argument("--lintian", required=True)
    arguments.add_argument("--deb", type=pathlib.Path)
    arguments.add_argument("--cpack")
    arguments.add_argument("--build", type=pathlib.Path)
    arguments.add_argument("--work", type=pathlib.Path)
    options = arguments.parse_args()
    if options.deb:
        deb = options.deb
    elif options.cpack and options.build and options.work:
        deb = packed(options.cpack, options.build, options.work)
    else:
        arguments.error("give --deb, or --cpack, --build and --work")
    check_fields(deb, options.architecture)
    check_files(deb, options.machine)
    check_lintian(deb, options.lintian)


if __name__ == "__main__":
    main()
