#!/usr/bin/env python3
"""The release's jobs: how many processors it may use, and that steps running makes under its
one jobserver never run more jobs at once than that, while still running them side by side."""
import fcntl
import os
import sys
import tempfile
import time
import unittest

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(TOP, "scripts"))
from releasing import jobs  # noqa: E402


def count_a_job(folder, awaited):
    """Counts this job as running in FOLDER until AWAITED jobs have been seen at once (or ten
    seconds have passed, where the pool lets fewer run), and records the most seen at once."""
    def change(by):
        with open(os.path.join(folder, "lock"), "a+") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            lock.seek(0)
            running, most = (int(n) for n in (lock.read().split() or ["0", "0"]))
            running += by
            lock.seek(0)
            lock.truncate()
            lock.write(f"{running} {max(most, running)}")
            return max(most, running)
    deadline = time.monotonic() + 10
    seen = change(+1)
    while seen < awaited and time.monotonic() < deadline:
        time.sleep(0.02)
        seen = change(0)
    time.sleep(0.05)
    change(-1)


class Processors(unittest.TestCase):
    def test_fewer_where_asked(self):
        mine = len(os.sched_getaffinity(0))
        cases = [({}, mine), ({"CMAKE_BUILD_PARALLEL_LEVEL": "1"}, 1), ({"CMAKE_BUILD_PARALLEL_LEVEL": "9999"}, mine),
                 ({"CMAKE_BUILD_PARALLEL_LEVEL": "0"}, mine), ({"CMAKE_BUILD_PARALLEL_LEVEL": "two"}, mine)]
        for environment, count in cases:
            with self.subTest(environment=environment):
                self.assertEqual(jobs.processors_allowed(environment), count)


class Jobserver(unittest.TestCase):
    def test_steps_share_the_processors(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "Makefile"), "w") as makefile:
                targets = [f"job{n}" for n in range(4)]
                makefile.write(f"all: {' '.join(targets)}\n")
                for target in targets:
                    makefile.write(f"{target}:\n\t{sys.executable} {os.path.abspath(__file__)} --count {folder} $(AWAITED)\n")
            logs = os.path.join(folder, "logs")
            os.makedirs(logs)
            for processors in (2, 3):
                with self.subTest(processors=processors):
                    with open(os.path.join(folder, "lock"), "w"):
                        pass
                    pool = jobs.Pool(processors)
                    environment = dict(os.environ, MAKEFLAGS=pool.makeflags())
                    steps = jobs.Steps(pool, logs, environment, folder)
                    for step in range(3):
                        steps.start(f"make{step}", lambda run, log: run(
                            os.path.join(TOP, "cmake", "make_per_processor"), "-s", "-f", "Makefile",
                            f"AWAITED={processors}"))
                    self.assertTrue(steps.finish(print))
                    with open(os.path.join(folder, "lock")) as counted:
                        running, most = (int(n) for n in counted.read().split())
                    self.assertEqual(running, 0)
                    self.assertEqual(most, processors)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--count"]:
        count_a_job(sys.argv[2], int(sys.argv[3]))
    else:
        unittest.main()
