#!/usr/bin/env python3
"""A command past its time limit is ended with everything it started: the processes it left in
the background, and, where it waits on commands of its own in groups of their own (as the
release's steps do under make), those too."""

import os
import subprocess
import sys
import tempfile
import unittest
import uuid

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
sys.path.insert(0, SCRIPTS)
from releasing import limits  # noqa: E402

# A command that hangs: it notes its own process and the one it leaves in the background in the
# file PIDS, then sleeps in the foreground.
HANG = ["sh", "-c", 'sleep 1000 & echo $! >> "$PIDS"; echo $$ >> "$PIDS"; exec sleep 1000']
# A command that waits on HANG, in a group of its own, with a limit far beyond the one it is
# given itself.
WAITS_ON_HANG = [
    sys.executable,
    "-c",
    "import sys; sys.path.insert(0, sys.argv[1]); from releasing import limits; "
    f"limits.end_on_terminate(); limits.run({HANG!r}, 1000)",
    SCRIPTS,
]
# The limits tried, in seconds, until one lets the command start all it starts: a busy machine
# makes the test longer, never its verdict another.
LIMITS = (2, 4, 8, 16, 32, 64)


def marked(mark):
    """The processes whose environment holds MARK."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/environ", "rb") as environment:
                if mark.encode() in environment.read():
                    found.append(int(entry))
        except (OSError, ValueError):
            continue
    return found


class Limits(unittest.TestCase):
    def test_everything_started_is_ended(self):
        for what, command in [
            ("a command that left one in the background", HANG),
            ("a command waiting on one of its own", WAITS_ON_HANG),
        ]:
            with self.subTest(what), tempfile.TemporaryDirectory() as scratch:
                mark = str(uuid.uuid4())
                pids = os.path.join(scratch, "pids")
                environment = dict(os.environ, TORUS_LIMITS_TEST=mark, PIDS=pids)
                for limit in LIMITS:
                    with open(pids, "w"):
                        pass
                    with self.assertRaises(subprocess.TimeoutExpired):
                        limits.run(command, limit, env=environment, stderr=subprocess.DEVNULL)
                    with open(pids) as noted:
                        started = noted.read().split()
                    if len(started) == 2:
                        break
                self.assertEqual(len(started), 2, f"{what}: not started in {limit} seconds")
                self.assertEqual(marked(mark), [], f"{what}: still running past its limit")

    def test_a_command_within_its_limit_is_left_alone(self):
        done = limits.run(["sh", "-c", "echo said; exit 3"], 60, stdout=subprocess.PIPE)
        self.assertEqual((done.returncode, done.stdout), (3, b"said\n"))
        fed = limits.run(["cat"], 60, input=b"fed", stdout=subprocess.PIPE)
        self.assertEqual(fed.stdout, b"fed")


if __name__ == "__main__":
    unittest.main()
