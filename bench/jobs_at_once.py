#!/usr/bin/env python3
"""The most compilers and emulated programs running at once while a command runs, read from
/proc every 50 ms: compilers and linkers (cc1plus, cc1, clang's front end, clang-tidy, as, ld
and its kin, for any target), emulated programs (qemu-user, a Windows program under Wine,
valgrind's processor). A driver waiting on one of these (g++, clang's driver, collect2) is not
counted, nor Wine's own services; only the command's own processes count, orphans included.
Prints the peak, how many samples saw each count, what ran at the first sample of the peak
with each process's working folder, which names the build or the test it belongs to, and the
folders of the processes in the samples above LIMIT, the processors the command was given.

    python3 bench/jobs_at_once.py [--every 0.05] [--timeout 7200] [--limit 2] -- COMMAND ...
"""

import argparse
import collections
import ctypes
import os
import re
import subprocess
import time

PR_SET_CHILD_SUBREAPER = 36

# What a process's program is called (the file it runs), and its kind.
COMPILER = re.compile(
    r"(^|-)(cc1plus|cc1|lto1|as|ld|ld\.bfd|ld\.gold|ld\.lld|lld|wasm-ld|clang-tidy)(-[0-9.]+)?$"
)
CLANG = re.compile(r"^clang(\+\+)?(-[0-9.]+)?$")
WINE = re.compile(r"^wine(64)?(-preloader)?$")
WRAPPERS = re.compile(r"(^|-)collect2$")


def kind_of(program, arguments):
    """The kind of a process running PROGRAM with ARGUMENTS: compiler, emulated, wrapper or None."""
    if COMPILER.search(program):
        return "compiler"
    if CLANG.match(program):
        return "compiler" if "-cc1" in arguments else "wrapper"
    if WRAPPERS.search(program):
        return "wrapper"
    if program.startswith("qemu-") or program.startswith("memcheck-"):
        return "emulated"
    if WINE.match(program):
        # Wine's own services (services.exe, winedevice.exe, ...) wait; the program runs.
        first = arguments[0] if arguments else ""
        return None if first.lower().startswith("c:\\windows\\") else "emulated"
    return None


def processes():
    """Every live process: its id, parent's id, program, arguments, state and folder."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{entry}/cmdline", "rb") as command:
                arguments = [
                    word.decode(errors="replace") for word in command.read().split(b"\0") if word
                ]
            program = os.path.basename(os.readlink(f"/proc/{entry}/exe"))
            folder = os.readlink(f"/proc/{entry}/cwd")
        except OSError:
            continue
        state, parent = fields[0], int(fields[1])
        if state != "Z":
            found[int(entry)] = (parent, program, arguments, state, folder)
    return found


def descendants(found, ancestor):
    """The processes of FOUND that descend from ANCESTOR."""
    children = collections.defaultdict(list)
    for pid, process in found.items():
        children[process[0]].append(pid)
    family, waiting = {}, [ancestor]
    while waiting:
        for pid in children[waiting.pop()]:
            family[pid] = found[pid]
            waiting.append(pid)
    return family


def counted(found):
    """The compilers and emulated programs among FOUND, drivers and wrappers left out."""
    kinds = {
        pid: kind_of(program, arguments) for pid, (_, program, arguments, _, _) in found.items()
    }
    working = {pid for pid, kind in kinds.items() if kind in ("compiler", "emulated")}
    # A process of the kinds that waits on a child of the kinds is that child's driver.
    drivers = {found[pid][0] for pid in working | {p for p, k in kinds.items() if k == "wrapper"}}
    return {pid: found[pid] for pid in working if pid not in drivers}


def reaped(command):
    """Reaps every child that ended, orphans included: COMMAND's exit status once it ended."""
    status = None
    while True:
        try:
            pid, code = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return status
        if pid == 0:
            return status
        if pid == command:
            status = os.waitstatus_to_exitcode(code)


def main():
    """Runs the command, sampling /proc, and prints the peak and what made it."""
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--every", type=float, default=0.05)
    arguments.add_argument("--timeout", type=float, default=7200)
    arguments.add_argument(
        "--limit", type=int, default=2, help="the processors the command may use"
    )
    arguments.add_argument("command", nargs="+")
    options = arguments.parse_args()

    # Orphans of the command become this process's children, and stay counted as its own.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1)
    started = time.monotonic()
    child = subprocess.Popen(options.command)
    status = None
    counts = collections.Counter()
    running = collections.Counter()
    peak, at_peak = 0, {}
    beyond = collections.Counter()
    while status is None:
        if time.monotonic() - started > options.timeout:
            child.kill()
            raise SystemExit(f"the command ran longer than {options.timeout} s")
        now = counted(descendants(processes(), os.getpid()))
        counts[len(now)] += 1
        running[sum(1 for process in now.values() if process[3] == "R")] += 1
        if len(now) > options.limit:
            beyond.update({folder for _, _, _, _, folder in now.values()})
        if len(now) > peak:
            peak, at_peak = len(now), now
        time.sleep(options.every)
        status = reaped(child.pid)

    print(f"exit status {status}, {time.monotonic() - started:.0f} s")
    print(f"most compilers and emulated programs at once: {peak}")
    print("samples by count:", dict(sorted(counts.items())))
    print("samples by count in the run state:", dict(sorted(running.items())))
    for pid, (_, program, arguments, state, folder) in sorted(at_peak.items()):
        print(f"  {pid} {state} {program} in {folder}: {' '.join(arguments)[:160]}")
    print(
        f"folders of the processes in the samples above {options.limit}, and how many such samples:"
    )
    for folder, samples in beyond.most_common(40):
        print(f"  {samples:6} {folder}")


if __name__ == "__main__":
    main()
