#!/usr/bin/env python3
"""Fails unless a built program (or WebAssembly module) holds every vector kernel its kind of
processor ships, found in its disassembly: each kernel's projection (division, product and
truncation to integers) on its own vector registers, as check_neon.py finds the arm64 sweep's.
A build whose flags lost what the processor's toolchain or the build gives it (WebAssembly's
SIMD, say) still writes the right frames, with the scalar code: only its code tells.

Usage: check_program_kernels.py --kind KIND --disassembler TOOL [--same-as TESTED] PROGRAM

With --same-as, each kernel instruction must appear as often as in TESTED, the build of the
same program that the tests ran.

KIND is a processor's preset name, or wasm32; a kind with no vector kernel in its baseline
(a processor whose vector unit its Debian port does not assume) has nothing to find.
"""

import argparse
import re
import subprocess
import sys

from check_neon import VECTORISED


def on(register, *instructions):
    """Each of INSTRUCTIONS with an operand matching the regular expression REGISTER."""
    return [(instruction, register) for instruction in instructions]


# For each kind, its kernels and what each is found by: instructions, each with an operand
# on the kernel's registers. On x86-64, the portable kernel is vectorised for SSE2 and the
# AVX2 and AVX-512 ones use all of their registers' width.
KERNELS = {
    "x86_64": {
        "portable": on("%xmm", "divps", "mulps", "cvttps2dq"),
        "avx2": on("%ymm", "vdivps", "vmulps", "vcvttps2dq"),
        "avx512": on("%zmm", "vdivps", "vmulps", "vcvttps2dq"),
    },
    "i686": {"portable": on("%xmm", "divps", "mulps", "cvttps2dq")},
    "arm64": {"portable": on(r"v[0-9]+\.4s", *VECTORISED)},
    "ppc64el": {"portable": on("", "xvdivsp", "xvmulsp", "xvcvspsxws")},
    "wasm32": {"portable": on("", "f32x4.div", "f32x4.mul", "i32x4.trunc_sat_f32x4_s")},
}


def disassembly(tool, program):
    """The text of PROGRAM's code as TOOL (an objdump, or Binaryen's wasm-dis) writes it."""
    command = [tool, program] if "wasm" in tool else [tool, "-d", "--no-show-raw-insn", program]
    run = subprocess.run(command, capture_output=True, text=True, check=False, timeout=600)
    if run.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({run.returncode}):\n{run.stderr}")
    return run.stdout


def counts(kernels, code):
    """How often each kernel's instructions appear in CODE: {(kernel, instruction): count}."""
    found = {}
    for kernel, instructions in kernels.items():
        for instruction, register in instructions:
            pattern = rf"[ \t(]{re.escape(instruction)}(?![\w.])[^\n]*{register}"
            found[kernel, instruction] = len(re.findall(pattern, code))
    return found


def main():
    """Counts each kernel's instructions in the program; fails naming the kernels not found, or
    with --same-as, each count that differs from the tested build's."""
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kind", required=True, help="the processor's preset name, or wasm32")
    parser.add_argument("--disassembler", required=True, help="its objdump, or wasm-dis")
    parser.add_argument("--same-as", metavar="TESTED", help="the tested build of the program")
    parser.add_argument("program")
    arguments = parser.parse_args()
    kernels = KERNELS.get(arguments.kind, {})
    if not kernels:
        print(f"{arguments.program}: no vector kernel to find on {arguments.kind}")
        return 0
    found = counts(kernels, disassembly(arguments.disassembler, arguments.program))
    for kernel in kernels:
        said = [
            f"{instruction} {count}" for (k, instruction), count in found.items() if k == kernel
        ]
        print(f"{arguments.program}: {kernel} kernel: " + ", ".join(said))
    missing = [f"{kernel} ({instruction})" for (kernel, instruction), n in found.items() if not n]
    if missing:
        print(f"FAIL: {arguments.program} lacks the {arguments.kind} kernels " + ", ".join(missing))
        return 1
    if arguments.same_as:
        tested = counts(kernels, disassembly(arguments.disassembler, arguments.same_as))
        differing = [
            f"{kernel} {instruction}: {found[kernel, instruction]}, tested {count}"
            for (kernel, instruction), count in tested.items()
            if found[kernel, instruction] != count
        ]
        if differing:
            print(
                f"FAIL: {arguments.program}'s kernels are not those of the tested "
                f"{arguments.same_as}: " + "; ".join(differing)
            )
            return 1
        print(f"{arguments.program}: the kernels of the tested {arguments.same_as}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
