"""The objects compiled for a wider instruction set define their kernel's entry and nothing else.

Any other symbol such an object defines, an inline function of a shared header that it emits as
a weak copy (as an unoptimised build does), may be the copy the linker keeps for every caller:
code of the wider set, reached on a processor without it. So every object named
kernel_SET.cpp.o, for each --set SET given, must define one external symbol, torus::rasterise_SET,
and every SET given must have at least one such object among those given.
"""

import argparse
import pathlib
import re
import subprocess
import sys

# A word of data, not code: where an object has handlers to run while unwinding (the
# sanitizers' builds give the kernels some), the address of the C++ runtime's personality
# routine, the same in every object.
PERSONALITY_REFERENCE = "DW.ref.__gxx_personality_v0"


def defined_symbols(nm: str, path: pathlib.Path) -> list[tuple[str, str]]:
    """The external symbols the object defines, as (type, demangled name)."""
    listing = subprocess.run(
        [nm, "-C", "-g", "--defined-only", str(path)],
        capture_output=True,
        text=True,
        check=True,
        timeout=60,
    ).stdout
    symbols = []
    for line in listing.splitlines():
        fields = line.split(maxsplit=2)
        if len(fields) == 3:
            symbols.append((fields[1], fields[2]))
    return symbols


def main() -> int:
    """Checks every kernel object of the given sets; prints what each defines."""
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--nm", required=True, help="the build's nm (CMAKE_NM)")
    parser.add_argument("--set", action="append", required=True, help="a wider instruction set")
    parser.add_argument("objects", nargs="+", help="object files, or lists of them joined by ';'")
    arguments = parser.parse_args()

    checked = {kernel_set: 0 for kernel_set in arguments.set}
    failures = []
    objects = [pathlib.Path(path) for listed in arguments.objects for path in listed.split(";")]
    for path in objects:
        match = re.fullmatch(r"kernel_(\w+)\.cpp\.(o|obj)", path.name)
        if match is None or match.group(1) not in checked:
            continue
        kernel_set = match.group(1)
        checked[kernel_set] += 1
        if not path.is_file():
            failures.append(f"FAIL: {path} ({kernel_set}) is not there: build the tests first")
            continue
        entry = f"torus::rasterise_{kernel_set}("
        symbols = defined_symbols(arguments.nm, path)
        others = [
            f"{kind} {name}"
            for kind, name in symbols
            if not name.startswith(entry) and name != PERSONALITY_REFERENCE
        ]
        entries = [name for _, name in symbols if name.startswith(entry)]
        if others or len(entries) != 1:
            failures.append(
                f"FAIL: {path} ({kernel_set}) must define {entry}...) alone; it defines "
                f"{len(entries)} entry and besides:\n    " + "\n    ".join(others)
            )
        else:
            print(f"ok: {path}: {entries[0]} alone")
    for kernel_set, count in checked.items():
        if count == 0:
            failures.append(f"FAIL: no object kernel_{kernel_set}.cpp.o among those given")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
