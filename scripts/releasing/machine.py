"""What the release asks of the machine it runs on: its programs, their versions, and the Debian
packages its libraries come from."""

import functools
import os
import shutil
import subprocess

UNKNOWN_PACKAGE = "unknown (not from a package)"


def output(command, **options):
    """What COMMAND writes to standard output, its last line feeds taken off; "" where it
    cannot run."""
    try:
        done = subprocess.run(
            command,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
            errors="surrogateescape",
            **options,
        )
    except OSError:
        return ""
    return done.stdout.rstrip("\n")


def first_line(command):
    """The first line a program says of its version."""
    said = output(command + ["--version"])
    return said.split("\n", 1)[0]


def have(program):
    """Whether PROGRAM is on the PATH."""
    return shutil.which(program) is not None


def print_file_name(compiler, library, *flags):
    """Where COMPILER finds LIBRARY (-print-file-name)."""
    return output([compiler, *flags, f"-print-file-name={library}"])


def owner_of(path):
    """The Debian package that installed PATH (its name without architecture), or ""."""
    return owner_of_file(os.path.realpath(path))


@functools.lru_cache(maxsize=None)
def owner_of_file(path):
    """The Debian package that installed the file at PATH, no link, asked of dpkg once: it
    reads every package's list of files each time."""
    said = output(["dpkg", "-S", path])
    return said.split("\n", 1)[0].split(":", 1)[0] if said else ""


def package_of(path):
    """The package that installed PATH, with its version and source package."""
    owner = owner_of(path)
    if not owner:
        return UNKNOWN_PACKAGE
    return output(
        [
            "dpkg-query",
            "-W",
            "-f=${Package} ${Version}, built from the source package "
            "${source:Package} ${source:Version}",
            owner,
        ]
    )


def package_fields(path):
    """The name, version, source package and source version of the package that installed
    PATH, each "unknown" where no package did."""
    owner = owner_of(path)
    if not owner:
        return ["unknown"] * 4
    return output(
        [
            "dpkg-query",
            "-W",
            "-f=${Package}\t${Version}\t${source:Package}\t${source:Version}",
            owner,
        ]
    ).split("\t")


def copyright_of(path):
    """The copyright file of the Debian package that installed PATH, as Debian gives it, with
    the package's name."""
    owner = owner_of(path)
    copyright_file = f"/usr/share/doc/{owner}/copyright"
    if owner and os.access(copyright_file, os.R_OK):
        with open(copyright_file, encoding="utf-8", errors="surrogateescape") as text:
            return text.read()
    return f"(no copyright file: {path} is not from a Debian package)\n"


def debian_architecture():
    """This machine's Debian architecture, or "unknown"."""
    return output(["dpkg", "--print-architecture"]) or "unknown"


def system_name():
    """The name of the system the release is made on, as /etc/os-release gives it."""
    try:
        with open("/etc/os-release", encoding="utf-8") as release:
            for line in release:
                if line.startswith("PRETTY_NAME="):
                    return line.split("=", 1)[1].strip().strip('"')
    except OSError:
        pass
    return "unknown"


def common_licence(name):
    """The text of the licence NAME in /usr/share/common-licenses, or None where it is not
    there."""
    try:
        with open(f"/usr/share/common-licenses/{name}", encoding="utf-8") as text:
            return text.read()
    except OSError:
        return None
