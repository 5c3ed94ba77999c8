#!/usr/bin/env python3
"""CPU per frame of whole processes: the shipped program, and the same program on each
rasteriser path, against the plain program (tests/streams/literal_program.cpp), each writing its
frames into a pipe with the one-second pauses skipped (tests/shims/skip_pause.cpp is preloaded;
the programs read nothing of it). Runs are interleaved and repeated; each process is pinned
to one processor and its user + system time read from wait4.

    python3 bench/process.py [--frames 4000] [--repeat 10] [--cpu 3] BUILD_DIR [BUILD_DIR ...]

Every process must write the same stream; the script stops if one differs.
"""

import argparse
import hashlib
import os
import statistics
import subprocess

PATHS = {"0": "portable", "1": "AVX2", "2": "AVX-512"}


def compiler_of(build):
    for line in open(os.path.join(build, "CMakeCache.txt")):
        if line.startswith("CMAKE_CXX_COMPILER_ID:") or line.startswith("CMAKE_CXX_COMPILER:"):
            name = os.path.basename(line.split("=", 1)[1].strip())
            if "clang" in name:
                return "Clang"
            if "g++" in name or "c++" in name:
                return "GCC"
    return os.path.basename(os.path.normpath(build))


def programs_of(build, label):
    bench = os.path.join(build, "bench")
    programs = [
        (f"literal, {label}", [os.path.join(bench, "torus_literal")]),
        (f"torus, {label}", [os.path.join(build, "torus")]),
    ]
    for path, name in PATHS.items():
        programs.append((f"torus {name}, {label}", [os.path.join(bench, "torus_on_path"), path]))
    return programs, os.path.join(build, "tests", "libtorus_skip_pause.so")


def run(command, shim, frames, cpu):
    """Runs one process to its last frame; returns (user + sys seconds, digest, bytes)."""
    environment = dict(os.environ, LD_PRELOAD=shim, TORUS_BENCH_FRAMES=str(frames))
    process = subprocess.Popen(
        ["taskset", "-c", str(cpu)] + command,
        stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL,
        stdin=subprocess.DEVNULL,
        env=environment,
    )
    digest = hashlib.sha256()
    size = 0
    while True:
        chunk = process.stdout.read1(1 << 16)
        if not chunk:
            break
        digest.update(chunk)
        size += len(chunk)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        return None
    return usage.ru_utime + usage.ru_stime, usage.ru_utime, digest.hexdigest(), size


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--frames", type=int, default=4000)
    parser.add_argument("--repeat", type=int, default=10)
    parser.add_argument("--cpu", type=int, default=3)
    args = parser.parse_args()

    programs = []
    compilers = [compiler_of(build) for build in args.builds]
    for build, compiler in zip(args.builds, compilers):
        # Two builds by one compiler (before and after a change) are told apart by their folders.
        label = (
            compiler
            if compilers.count(compiler) == 1
            else f"{compiler} {os.path.basename(os.path.normpath(build))}"
        )
        listed, shim = programs_of(build, label)
        programs += [(name, command, shim) for name, command in listed]
    times = {name: [] for name, _, _ in programs}
    users = {name: [] for name, _, _ in programs}
    streams = set()
    for _ in range(args.repeat):
        for name, command, shim in programs:
            result = run(command, shim, args.frames, args.cpu)
            if result is None:  # a path this processor lacks
                continue
            total, user, digest, size = result
            streams.add((digest, size))
            times[name].append(total / args.frames * 1e6)
            users[name].append(user / args.frames * 1e6)
    if len(streams) != 1:
        raise SystemExit(f"the programs wrote different streams: {streams}")
    size = next(iter(streams))[1]
    print(
        f"{args.frames} frames, {size} bytes, the same stream from every process; "
        f"{args.repeat} interleaved runs, CPU {args.cpu}"
    )
    print(f"{'process':32} {'min':>9} {'median':>9} {'user min':>9}   CPU per frame, us")
    for name, _, _ in programs:
        if times[name]:
            print(
                f"{name:32} {min(times[name]):9.1f} {statistics.median(times[name]):9.1f} "
                f"{min(users[name]):9.1f}"
            )
    literals = [name for name, _, _ in programs if name.startswith("literal") and times[name]]
    for literal in literals:
        base = times[literal]
        print(f"less CPU than {literal} (min / median):")
        for name, _, _ in programs:
            if not name.startswith("literal") and times[name]:
                print(
                    f"  {name:32} {min(base) / min(times[name]):5.1f}x / "
                    f"{statistics.median(base) / statistics.median(times[name]):5.1f}x"
                )


if __name__ == "__main__":
    main()
