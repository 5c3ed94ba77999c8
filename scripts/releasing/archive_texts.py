#!/usr/bin/env python3
"""Writes the texts an archive holds beside its program, for the program as it was built: a
static program's README (the kernel it needs, as file(1) reads it) and NOTICE, and the Windows
zip's NOTICE.txt (in CR LF), each naming the Debian packages of the libraries that COMPILER
links in. Run by the build (cmake/packaging.cmake), so that an archive packed from the
install rules holds them, whoever packs it.

    archive_texts.py static --version V --compiler C --processor P --program PATH
                            --readme FILE --notice FILE
    archive_texts.py windows-notice --version V --compiler C --out FILE
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
from releasing import machine, texts  # noqa: E402

# Where a static program's kernel is not said, the oldest Linux glibc 2.36 runs on.
OLDEST_KERNEL = "3.2"


def write(path, text, line_end="\n"):
    """Writes TEXT to PATH with LINE_END at the end of each line."""
    with open(path, "w", encoding="utf-8", errors="surrogateescape", newline=line_end) as file:
        file.write(text)


def static_texts(options):
    """A static program's README and NOTICE."""
    kind = machine.output(["file", "-b", options.program])
    kernel = re.search(r"for GNU/Linux ([0-9.]+)", kind)
    write(
        options.readme,
        texts.static_readme(
            options.version, options.processor, kernel.group(1) if kernel else OLDEST_KERNEL
        ),
    )
    packages = [
        machine.package_of(machine.print_file_name(options.compiler, library))
        for library in ("libc.a", "libstdc++.a", "libgcc.a")
    ]
    write(options.notice, texts.static_notice(options.version, *packages))


def windows_notice(options):
    """The Windows zip's NOTICE.txt, with the copyright files of the MinGW-w64 runtime and of
    GCC's C++ library and the licences they name."""
    libraries = [
        machine.print_file_name(options.compiler, library)
        for library in ("libmsvcrt.a", "libstdc++.a", "libgcc.a")
    ]
    packages = [machine.package_of(library) for library in libraries]
    copied = [
        (package.split(" ")[0], machine.copyright_of(library))
        for package, library in zip(packages[:2], libraries[:2])
    ]
    notice = texts.windows_notice(options.version, *packages, copied, machine.common_licence)
    write(options.out, notice, "\r\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    kinds = parser.add_subparsers(dest="kind", required=True)
    static = kinds.add_parser("static")
    windows = kinds.add_parser("windows-notice")
    for kind in (static, windows):
        kind.add_argument("--version", required=True)
        kind.add_argument("--compiler", required=True)
    static.add_argument("--processor", required=True)
    static.add_argument("--program", required=True)
    static.add_argument("--readme", required=True)
    static.add_argument("--notice", required=True)
    windows.add_argument("--out", required=True)
    options = parser.parse_args()
    if options.kind == "static":
        static_texts(options)
    else:
        windows_notice(options)


if __name__ == "__main__":
    main()
