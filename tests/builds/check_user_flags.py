#!/usr/bin/env python3
"""Configures, with CMAKE, a build of SOURCE in WORK with the user's flags FLAGS in the cache
variable VARIABLE, for the processor PROCESSOR with TOOLCHAIN if given, else with COMPILER. A flag
that would change the frames must be refused there, the message naming it (REFUSAL, a
regular expression); flags the build accepts must leave the stream as it is: the stream
digest tool built with them (run through RUN, an emulator command with its words joined by
'|', if given) and REFERENCE, this build's own, must both print the pinned digests through
FRAMES, as COMPARE_STREAMS checks. The build runs as many jobs as CTest gave the test
processors.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
from processors_given import processors_given  # noqa: E402


def main():
    """Configures with the flags, then checks the refusal or the stream."""
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in (
        "cmake",
        "source",
        "work",
        "variable",
        "flags",
        "compiler",
        "refusal",
        "reference",
        "expected",
        "compare-streams",
    ):
        arguments.add_argument(f"--{name}", required=True)
    arguments.add_argument("--frames", required=True, type=int)
    arguments.add_argument("--toolchain", default="")
    arguments.add_argument("--processor", default="")
    arguments.add_argument("--run", default="")
    options = arguments.parse_args()

    shutil.rmtree(options.work, ignore_errors=True)
    configure = [
        options.cmake,
        "-S",
        options.source,
        "-B",
        options.work,
        "-DCMAKE_BUILD_TYPE=Release",
        f"-D{options.variable}={options.flags}",
        "-DTORUS_CROSS_CHECKS=OFF",
        "-DTORUS_BENCHMARKS=OFF",
        "-DTORUS_ALL_TESTS=OFF",
    ]
    if options.toolchain:
        configure += ["--toolchain", options.toolchain, f"-DTORUS_PROCESSOR={options.processor}"]
    else:
        configure += [f"-DCMAKE_CXX_COMPILER={options.compiler}"]
    run = subprocess.run(configure, capture_output=True, text=True, check=False)
    said = re.sub(r"[ \n]+", " ", run.stdout + run.stderr)
    if run.returncode != 0:
        if not re.search(options.refusal, said):
            sys.exit(f"configure failed without refusing {options.flags} by name:\n{said}")
        refusal = re.search(r"\(message\): (.*) Call Stack", said)
        print(
            f"{options.flags} in {options.variable}: "
            f"refused: {refusal.group(1) if refusal else said}"
        )
        return

    jobs = processors_given()
    print(
        f"{options.flags} in {options.variable}: accepted; the stream must not change "
        f"(built in {jobs} jobs, as many as the processors given)",
        flush=True,
    )
    run = subprocess.run(
        [
            options.cmake,
            "--build",
            options.work,
            "--target",
            "torus_stream_digest",
            "--parallel",
            str(jobs),
        ],
        capture_output=True,
        text=True,
        check=False,
    )
    if run.returncode != 0:
        sys.exit(f"the build with {options.flags} failed:\n{run.stdout}{run.stderr}")
    built = f"{options.work}/tests/torus_stream_digest"
    if options.run:
        built = f"{options.run}|{built}"
    compared = subprocess.run(
        [
            sys.executable,
            options.compare_streams,
            "--frames",
            str(options.frames),
            "--expected",
            options.expected,
            options.reference,
            built,
        ],
        check=False,
    )
    sys.exit(compared.returncode)


if __name__ == "__main__":
    main()
