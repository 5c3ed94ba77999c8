#!/usr/bin/env python3
"""Disassembles the portable kernel as built for arm64 (OBJECT, with OBJDUMP) and fails
unless the compiler vectorised the sweep for NEON: the projection's division, product and
truncation on four binary32 lanes at once. No fused multiply-add may appear anywhere.

Usage: check_neon.py OBJDUMP OBJECT
"""

import re
import subprocess
import sys

# The sweep's operations, each of which must be found on four binary32 lanes.
VECTORISED = ("fdiv", "fmul", "fcvtzs")
# Fused multiply-adds round once where the sweep rounds twice: none may appear.
FUSED = re.compile(r"[ \t](fmla|fmls|fmadd|fmsub|fnmadd|fnmsub)[ \t][^\n]*")


def main():
    """Reads the disassembly and counts the instructions that matter."""
    objdump, object_file = sys.argv[1:]
    run = subprocess.run(
        [objdump, "-d", "--no-show-raw-insn", object_file],
        capture_output=True,
        text=True,
        check=False,
    )
    if run.returncode != 0:
        sys.exit(f"{objdump} failed on {object_file}: {run.returncode}\n{run.stderr}")
    code = run.stdout
    for instruction in VECTORISED:
        count = len(re.findall(rf"[ \t]{instruction}[ \t]+v[0-9]+\.4s", code))
        print(f"{instruction} on four lanes: {count}")
        if count == 0:
            sys.exit(f"no {instruction} on four binary32 lanes: the sweep is not vectorised")
    fused = [found.group(0).strip() for found in FUSED.finditer(code)]
    if fused:
        sys.exit(f"fused multiply-adds in the kernel: {fused}")


if __name__ == "__main__":
    main()
