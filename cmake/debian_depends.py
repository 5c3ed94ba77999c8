#!/usr/bin/env python3
"""Prints the Depends of the Debian package that holds PROGRAM: the C library alone, libc6 at
the least version the program needs, as Debian's libc6 symbols file states it.

Each version of glibc the program asks for (readelf's version needs, GLIBC_2.34) needs that
version of libc6 (2.34), and a symbol it imports that Debian's libc6 asks more of than the
version that brought it (sysconf, 2.34) needs that, as this machine's libc6 symbols file says;
the package depends on the highest of them. It is what dpkg-shlibdeps gives a program of this
machine, worked out without the target's libraries installed as a package, which a cross
compiler's C library is not. The packing of a cross build's package takes its Depends from
here; the package test holds this machine's own package, whose Depends dpkg-shlibdeps gives,
to what this prints for its program.

Usage: debian_depends.py PROGRAM
It fails, saying why, where the program needs more than the C library or no version of it.
"""

import re
import subprocess
import sys

# How long a tool may take before it is held to hang: minutes, not a claim about speed.
HANG_SECONDS = 600


def output_of(*command):
    """What COMMAND writes; stops, with what it said, where it fails or hangs."""
    try:
        run = subprocess.run(
            command, capture_output=True, text=True, check=False, timeout=HANG_SECONDS
        )
    except subprocess.TimeoutExpired:
        sys.exit(f"{' '.join(command)} hung: no end after {HANG_SECONDS} s")
    if run.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({run.returncode}):\n{run.stdout}{run.stderr}")
    return run.stdout


def version_key(version):
    """A version of glibc (2.2.5), as numbers that compare as versions do."""
    return tuple(int(part) for part in version.split("."))


def libc6_symbols():
    """What this machine's libc6 symbols file says: the libraries of the C library, and the
    symbols it asks more of than the version that brought them, each with that version."""
    native = output_of("dpkg", "--print-architecture").strip()
    path = output_of("dpkg-query", "--control-path", f"libc6:{native}", "symbols").strip()
    with open(path, encoding="utf-8") as file:
        text = file.read()
    libraries = set(re.findall(r"^(\S+) libc6 #MINVER#$", text, re.M))
    raised = {}
    for name, node, version in re.findall(r"^ ([^@\s]+)@GLIBC_([0-9.]+) ([0-9.]+)$", text, re.M):
        if version_key(version) > version_key(node):
            raised[name] = version
    return libraries, raised


def depends(program):
    """The least Depends of PROGRAM: libc6 at the highest version of glibc it needs, read from
    the program with readelf (which reads the programs of every processor)."""
    libraries, raised = libc6_symbols()
    dynamic = output_of("readelf", "-W", "--dynamic", program)
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", dynamic)
    beyond = [library for library in needed if library not in libraries]
    if not needed or beyond:
        sys.exit(f"{program} needs {needed}: not the C library alone")
    versions = output_of("readelf", "-W", "--version-info", program)
    symbols = output_of("readelf", "-W", "--dyn-syms", program)
    nodes = re.findall(r"Name: GLIBC_([0-9.]+)\s", versions)
    imported = re.findall(r" UND ([^@\s]+)@GLIBC_[0-9.]+", symbols)
    if not nodes or not imported:
        sys.exit(f"no version of glibc read from {program}:\n{versions}")
    least = max(nodes + [raised[name] for name in imported if name in raised], key=version_key)
    return f"libc6 (>= {least})"


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: debian_depends.py PROGRAM")
    print(depends(sys.argv[1]))
