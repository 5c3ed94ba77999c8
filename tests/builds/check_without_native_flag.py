#!/usr/bin/env python3
"""Configures SOURCE in WORK, tests and all, with COMPILER behind a wrapper that refuses
-march=native and -mcpu=native, as some riscv64 compilers do: the build must leave out what
is built for this very processor, say so, and configure all the same.

Usage: check_without_native_flag.py CMAKE SOURCE COMPILER WORK
"""

import os
import pathlib
import shutil
import subprocess
import sys

# A compiler that refuses the flags for this very processor and passes on everything else.
REFUSING_COMPILER = """#!/bin/sh
for argument in "$@"; do
  case "$argument" in
    -march=native | -mcpu=native) echo "error: unknown argument: $argument" >&2; exit 1 ;;
  esac
done
exec {compiler} "$@"
"""


def main():
    """Configures behind the refusing compiler and reads what the configure said."""
    cmake, source, compiler, work = sys.argv[1:]
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    wrapper = work / "refusing-c++"
    wrapper.write_text(REFUSING_COMPILER.format(compiler=compiler))
    os.chmod(wrapper, 0o700)
    run = subprocess.run(
        [
            cmake,
            "-S",
            source,
            "-B",
            str(work / "build"),
            f"-DCMAKE_CXX_COMPILER={wrapper}",
            "-DCMAKE_BUILD_TYPE=Release",
            "-DBUILD_TESTING=ON",
            "-DTORUS_CROSS_CHECKS=OFF",
            "-DTORUS_BENCHMARKS=OFF",
            "-DTORUS_NATIVE=ON",
        ],
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
        check=False,
    )
    if run.returncode != 0:
        sys.exit(f"configuring with a compiler that takes no native flag failed:\n{run.stdout}")
    if "takes neither -march=native nor -mcpu=native" not in run.stdout:
        sys.exit(f"configuring did not say that nothing is built for this processor:\n{run.stdout}")
    print("configured without the native flag, saying so")


if __name__ == "__main__":
    main()
