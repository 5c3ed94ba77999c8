#!/usr/bin/env python3
"""scripts/release signs and delivers only a whole release: one that left something out
without --partial, or whose steps outlived its time limit, stops before it signs and leaves
the release that --out held as it was; and its time limit ends every process its steps
started.

    release_delivery_test.py SOURCE WORK

Each case makes, in a clone of SOURCE's HEAD in WORK, a snapshot of the source alone: the
script is loaded as it is, its rows of builds taken away, npm taken as absent (the page is left
out for want of it) and, where the case plants one, its steps replaced by one that hangs. The
--out folder holds a previous release."""

import os
import shutil
import subprocess
import sys
import unittest
import uuid

SOURCE = WORK = None
PREVIOUS = {
    ".torus-0.9.0.manifest": (
        "scripts/release of torus made these files here, and removes them when it releases "
        "here again:\nSHA256SUMS\nSHA256SUMS.minisig\ntorus-0.9.0.tar.gz\n"
    ),
    "SHA256SUMS": "0" * 64 + "  torus-0.9.0.tar.gz\n",
    "SHA256SUMS.minisig": "a signature of the previous release\n",
    "torus-0.9.0.tar.gz": "the previous release's source\n",
}
# Loads scripts/release (the first argument) as it is and runs it with the options after the
# second, the hanging step's mark ("" where none is planted).
DRIVER = r"""
import importlib.machinery, importlib.util, os, sys

path, hang, *options = sys.argv[1:]
loader = importlib.machinery.SourceFileLoader("release", path)
release = importlib.util.module_from_spec(importlib.util.spec_from_loader("release", loader))
loader.exec_module(release)
release.Release.rows = lambda self: []
found = release.Release.have


def have(self, program, package, what):
    if program == "npm":
        self.leave_out(what, "no npm", package)
        return False
    return found(self, program, package, what)


def plan(self):
    self.debs = False
    os.makedirs(os.path.join(self.work, "done"))
    steps = ".PHONY: all\nall: done/hang\ndone/hang:\n"
    steps += f"\techo $$$$ > started; sleep {hang} & sleep {hang}\n\ttouch done/hang\n"
    release.write(os.path.join(self.work, "steps.mk"), steps)
    return ["hang"]


release.Release.have = have
if hang:
    release.Release.plan = plan
sys.argv = [path, *options]
release.main()
"""
# The time limits tried for the hanging step, in seconds, until one lets it start: a busy
# machine makes the test longer, never its verdict another.
LIMITS = ("3", "6", "12", "24", "48", "96")


def contents(folder):
    """Each file of FOLDER with its text."""
    found = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name)) as file:
            found[name] = file.read()
    return found


def running(mark):
    """The processes whose command line holds MARK."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as command:
                if mark.encode() in command.read():
                    found.append(int(entry))
        except (OSError, ValueError):
            continue
    return found


class Delivery(unittest.TestCase):
    def setUp(self):
        shutil.rmtree(WORK, ignore_errors=True)
        self.clone = os.path.join(WORK, "clone")
        subprocess.run(["git", "clone", "--quiet", SOURCE, self.clone], check=True)
        self.out = os.path.join(WORK, "dist")
        os.makedirs(self.out)
        for name, text in PREVIOUS.items():
            with open(os.path.join(self.out, name), "w") as file:
                file.write(text)
        self.key = os.path.join(WORK, "key.sec")
        subprocess.run(
            ["minisign", "-G", "-W", "-p", os.path.join(WORK, "key.pub"), "-s", self.key],
            check=True,
            stdout=subprocess.DEVNULL,
        )

    def release(self, *options, hang=""):
        """What the release says to OPTIONS, with a hanging step marked HANG planted; whether it
        succeeded."""
        said = subprocess.run(
            [sys.executable, "-c", DRIVER, os.path.join(self.clone, "scripts", "release"), hang]
            + ["--snapshot", "--no-proof", "--sign", self.key, "--out", self.out, *options],
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            text=True,
            cwd=WORK,
            env=dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL="1"),
        )
        print(said.stdout)
        return said.returncode == 0, said.stdout

    def assert_previous_kept(self):
        """--out holds the previous release, whole, and the release signed nothing."""
        self.assertEqual(contents(self.out), PREVIOUS, "the previous release was not kept")
        made = os.path.join(self.clone, "build", "release", "dist")
        self.assertNotIn("SHA256SUMS.minisig", os.listdir(made), "a failed release was signed")

    def test_left_out_without_partial(self):
        succeeded, said = self.release()
        self.assertFalse(succeeded, said)
        self.assertRegex(said, "left out .*every proof \\(--no-proof\\)")
        self.assertRegex(said, "not signed nor delivered")
        self.assertIn("torus-0.9.0.tar.gz", os.listdir(self.out))
        self.assert_previous_kept()

    def test_left_out_with_partial(self):
        # What the same release delivers when --partial asks it to: the previous one replaced.
        succeeded, said = self.release("--partial")
        self.assertTrue(succeeded, said)
        delivered = os.listdir(self.out)
        self.assertIn("SHA256SUMS.minisig", delivered)
        self.assertNotIn("torus-0.9.0.tar.gz", delivered)
        self.assertTrue(any(name.endswith(".tar.gz") for name in delivered), delivered)
        verified = subprocess.run(
            ["minisign", "-V", "-p", os.path.join(WORK, "key.pub"), "-m", "SHA256SUMS"],
            cwd=self.out,
            stdout=subprocess.DEVNULL,
        )
        self.assertEqual(verified.returncode, 0, "the delivered SHA256SUMS is not signed")

    def test_a_hanging_step_is_ended_with_all_it_started(self):
        # sleep reads a fraction of a second: its length marks the processes of this run.
        mark = f"1000.{uuid.uuid4().int % 10**12}"
        started = os.path.join(self.clone, "build", "release", "started")
        for limit in LIMITS:
            succeeded, said = self.release("--partial", "--time-limit", limit, hang=mark)
            if os.path.exists(started):
                break
        self.assertTrue(os.path.exists(started), f"the step did not start in {limit} seconds")
        self.assertFalse(succeeded, said)
        self.assertRegex(said, f"the release took more than {limit} seconds")
        self.assertEqual(running(mark), [], "a process the step started is still running")
        self.assert_previous_kept()


if __name__ == "__main__":
    SOURCE, WORK = (os.path.abspath(path) for path in sys.argv[1:3])
    if subprocess.run(
        ["git", "-C", SOURCE, "rev-parse", "HEAD"],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    ).returncode:
        print(f"SKIPPED: {SOURCE} is not a git checkout")
        sys.exit(0)
    if not shutil.which("minisign"):
        print("SKIPPED: no minisign (package minisign), which signs a release")
        sys.exit(0)
    unittest.main(argv=sys.argv[:1])
