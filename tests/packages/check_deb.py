#!/usr/bin/env python3
"""Checks a Debian package as torus VERSION's for the Debian ARCHITECTURE and its processor
MACHINE (as `file` names it): named and labelled for it, its manual page and changelog of that
version, section misc, depending on the C library
alone, at the least version its program needs, holding the program, stripped and built for
that processor, and its documents, turning away at install the processors its architecture
admits but its program cannot run on, and clean to lintian. The package is the file DEB, or else
the one packed from the build BUILD into WORK.

The least version is what cmake/debian_depends.py works out from the program, as the packing
of a cross build does: of this machine's own package, which dpkg-shlibdeps gave its Depends,
the check holds that way of working it out to dpkg-shlibdeps's.

Usage: check_deb.py --version V --architecture A --machine M --lintian LINTIAN
                    (--deb FILE | --cpack CPACK --build BUILD --work WORK)
"""

import argparse
import gzip
import pathlib
import re
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
from releasing.naming import changelog_top, manual_page_version  # noqa: E402

# What works out a package's Depends from its program, for the packing of a cross build.
DEBIAN_DEPENDS = pathlib.Path(__file__).resolve().parents[2] / "cmake" / "debian_depends.py"
# The package's fields, in the order asked of dpkg-deb, and nothing else.
FIELDS = ("Package", "Version", "Section", "Architecture", "Depends")
# Where a Debian architecture admits processors the program cannot run on, the package turns
# them away at install: i386 by pre-depending on Debian's own check for SSE2, armhf (which
# Raspberry Pi OS calls its ARMv6 system too) by a preinst of its own, which must refuse the
# machines that uname -m names so (False) and admit the others (True). Other architectures'
# packages have neither.
PRE_DEPENDS = {"i386": "sse2-support"}
PREINST_ADMITS = {
    "armhf": {
        "armv5tel": False,
        "armv6l": False,
        "armv7l": True,
        "armv8l": True,
        "aarch64": True,
    }
}
# What a refusal must name: the program that runs on the refused processor.
REFUSAL_NAMES = {"armhf": "torus-{version}-linux-armv5te.tar.gz"}
# How long a tool may take before it is held to hang: minutes, not a claim about speed.
HANG_SECONDS = 600
# The files it holds, in the package's order.
FILES = [
    "./usr/bin/torus",
    "./usr/share/doc/torus/changelog.gz",
    "./usr/share/doc/torus/copyright",
    "./usr/share/man/man6/torus.6.gz",
]
# The documents that state the version, and how the release reads it from them.
DOCUMENTS = {
    "usr/share/man/man6/torus.6.gz": manual_page_version,
    "usr/share/doc/torus/changelog.gz": lambda text: changelog_top(text)[0],
}


def run_tool(command):
    """COMMAND's run, with what it wrote; stops the check if it hangs."""
    try:
        return subprocess.run(
            command, capture_output=True, text=True, check=False, timeout=HANG_SECONDS
        )
    except subprocess.TimeoutExpired:
        sys.exit(f"{' '.join(map(str, command))} hung: no end after {HANG_SECONDS} s")


def output_of(*command):
    """What COMMAND writes; stops the check, with what it said, if it fails."""
    run = run_tool(command)
    if run.returncode != 0:
        sys.exit(
            f"{' '.join(map(str, command))} failed ({run.returncode}):\n{run.stdout}{run.stderr}"
        )
    return run.stdout


def packed(cpack, build, work):
    """The package cpack packs from BUILD into WORK."""
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    run = run_tool(
        [cpack, "-G", "DEB", "--config", str(build / "CPackConfig.cmake"), "-B", str(work)]
    )
    debs = sorted(work.glob("*.deb"))
    if run.returncode != 0 or not debs:
        sys.exit(f"no package made:\n{run.stdout}{run.stderr}")
    return debs[0]


def check_fields(deb, architecture, version):
    """The package's fields and file name are torus's VERSION for ARCHITECTURE."""
    fields = output_of("dpkg-deb", "--field", deb, *FIELDS)
    print(f"{deb.name}:\n{fields}")
    proper = re.fullmatch(
        r"Package: torus\nVersion: ([^\n]+)\nSection: misc\nArchitecture: "
        + re.escape(architecture)
        + r"\nDepends: ([^\n]+)\n",
        fields,
    )
    if not proper or deb.name != f"torus_{version}_{architecture}.deb":
        sys.exit(f"{deb.name} is not the torus {version} package for {architecture}:\n{fields}")
    return proper.group(2)


def check_files(deb, machine):
    """The package holds the program, stripped and for MACHINE, and its documents alone; the
    program, taken out."""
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
    return root


def check_version(root, version):
    """The manual page and the changelog, as unpacked in ROOT, are of VERSION."""
    for path, version_of in DOCUMENTS.items():
        with gzip.open(root / path, "rt", encoding="utf-8") as text:
            stated = version_of(text.read())
        if stated != version:
            sys.exit(f"{path} is not torus {version}'s")


def check_depends(depends, program):
    """The package depends on what its program needs, no more and no less, as the packing of a
    cross build works it out (DEBIAN_DEPENDS): of this machine's own package, whose Depends
    dpkg-shlibdeps gave, that holds the way of working it out to dpkg-shlibdeps's."""
    least = output_of(sys.executable, str(DEBIAN_DEPENDS), str(program)).strip()
    if depends != least:
        sys.exit(f"the package depends on {depends!r}; its program needs {least!r}")


def check_refusals(deb, architecture, version):
    """The package turns away the processors its architecture admits but its program cannot
    run on, as PRE_DEPENDS and PREINST_ADMITS say, and has no preinst elsewhere. The preinst
    is run as dpkg runs it on a first install, with uname -m faked to each machine."""
    pre_depends = output_of("dpkg-deb", "--field", deb, "Pre-Depends").strip()
    if pre_depends != PRE_DEPENDS.get(architecture, ""):
        sys.exit(f"the {architecture} package pre-depends on {pre_depends!r}")
    control = deb.with_name(deb.name + ".control")
    shutil.rmtree(control, ignore_errors=True)
    output_of("dpkg-deb", "--control", deb, control)
    preinst = control / "preinst"
    admits = PREINST_ADMITS.get(architecture)
    if admits is None:
        if preinst.exists():
            sys.exit(f"the {architecture} package has a preinst")
        return
    faked = control / "faked"
    faked.mkdir()
    uname = faked / "uname"
    for machine, admitted in admits.items():
        uname.write_text(f'#!/bin/sh\n[ "$1" = -m ] && echo {machine} || exec /bin/uname "$@"\n')
        uname.chmod(0o755)
        run = subprocess.run(
            ["/bin/sh", str(preinst), "install"],
            capture_output=True,
            text=True,
            check=False,
            timeout=HANG_SECONDS,
            env={"PATH": f"{faked}:/usr/bin:/bin"},
        )
        named = REFUSAL_NAMES[architecture].format(version=version)
        refused = run.returncode != 0 and named in run.stderr and machine in run.stderr
        if admitted != (run.returncode == 0) or (not admitted and not refused):
            sys.exit(
                f"the {architecture} package's preinst on {machine} (status {run.returncode}) "
                f"should {'admit it' if admitted else 'refuse it, naming ' + named}:\n"
                f"{run.stdout}{run.stderr}"
            )
        print(f"preinst on {machine}: {'admits' if admitted else 'refuses'}")


def check_lintian(deb, lintian):
    """Debian's checker finds no error and no warning, and says nothing."""
    run = run_tool([lintian, "--fail-on", "error,warning", str(deb)])
    if run.returncode != 0 or run.stdout:
        sys.exit(f"lintian (status {run.returncode}):\n{run.stdout}{run.stderr}")


def main():
    """Finds or packs the package, then checks it."""
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--version", required=True)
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
    depends = check_fields(deb, options.architecture, options.version)
    root = check_files(deb, options.machine)
    check_version(root, options.version)
    check_depends(depends, root / "usr/bin/torus")
    check_refusals(deb, options.architecture, options.version)
    check_lintian(deb, options.lintian)


if __name__ == "__main__":
    main()
