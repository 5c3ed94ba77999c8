"""What the release asks of the machine it runs on: what its programs say, and its name."""

import platform
import subprocess

from releasing import limits


def output(command, **options):
    """What COMMAND writes to standard output, its last line feeds taken off; "" where it
    cannot run or does not end within ten minutes."""
    try:
        done = limits.run(
            command,
            600,
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
            errors="surrogateescape",
            **options,
        )
    except (OSError, subprocess.TimeoutExpired):
        return ""
    return done.stdout.rstrip("\n")


def first_line(command):
    """The first line a program says of its version."""
    return output(command + ["--version"]).split("\n", 1)[0]


def system_name():
    """The name of the system the release is made on, as /etc/os-release gives it."""
    try:
        return platform.freedesktop_os_release()["PRETTY_NAME"]
    except (OSError, KeyError):
        return "unknown"
