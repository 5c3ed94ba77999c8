"""Time limits that end everything a command started: each command runs in a process group of
its own, and a command past its limit, or whose caller is stopped, has its whole group ended,
asked first (SIGTERM) and then made to (SIGKILL)."""

import os
import signal
import subprocess
import time

# How long a group asked to end may take before it is killed: seconds.
GRACE = 10


class Stopped(Exception):
    """This process was asked to end (SIGTERM): what it started is ended on the way out."""


def _stop(number, frame):
    """Turns SIGTERM into Stopped, so that each wait on the way out ends its command's group."""
    raise Stopped(f"ended by signal {number}")


def end_on_terminate():
    """Makes SIGTERM end this process through its waits, each ending the group it started,
    rather than at once, which would leave those groups running."""
    signal.signal(signal.SIGTERM, _stop)


def group_alive(group):
    """Whether any process of the process group GROUP is left."""
    try:
        os.killpg(group, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def end_group(process):
    """Ends the process group that PROCESS leads: SIGTERM to all of it, then SIGKILL to what is
    left after GRACE seconds; reaps PROCESS."""
    group = process.pid
    try:
        os.killpg(group, signal.SIGTERM)
    except ProcessLookupError:
        pass
    deadline = time.monotonic() + GRACE
    while time.monotonic() < deadline:
        process.poll()
        if process.returncode is not None and not group_alive(group):
            break
        time.sleep(0.05)
    try:
        os.killpg(group, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def run(command, limit, input=None, **options):
    """Runs COMMAND (Popen's OPTIONS) in a process group of its own, feeding it INPUT, for at
    most LIMIT seconds: a subprocess.CompletedProcess, or subprocess.TimeoutExpired once the
    whole group has been ended. Whatever stops the wait (a signal, an interrupt) ends the group
    too."""
    if input is not None:
        options["stdin"] = subprocess.PIPE
    process = subprocess.Popen(command, start_new_session=True, **options)
    try:
        stdout, stderr = process.communicate(input, timeout=limit)
    except BaseException:
        end_group(process)
        raise
    return subprocess.CompletedProcess(command, process.returncode, stdout, stderr)


def start(command, **options):
    """Starts COMMAND (Popen's OPTIONS) in a process group of its own, which end_group ends."""
    return subprocess.Popen(command, start_new_session=True, **options)
