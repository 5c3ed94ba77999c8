"""The Linux processors torus is built for, as cmake/processors.txt lists them: one line each,
its fields in the order of COLUMNS."""

import collections
import os

# The columns of cmake/processors.txt, in order (the file's header says what each holds).
COLUMNS = (
    "preset",
    "triplet",
    "debian",
    "qemu",
    "compiler",
    "tests",
    "release",
    "file",
    "oldest",
    "older",
    "machine",
)
Processor = collections.namedtuple("Processor", COLUMNS)
NOT_RELEASED = "-"
# An oldest or older processor the programs are not run on.
NOT_RUN = "-"
LIST = os.path.join("cmake", "processors.txt")


def parse(text):
    """The processors of the text of cmake/processors.txt, in its order."""
    processors = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split()
        if len(fields) != len(COLUMNS):
            raise ValueError(f"{LIST}:{number}: {len(fields)} fields, not {len(COLUMNS)}: {line}")
        processors.append(Processor(*fields))
    return processors


def read(top):
    """The processors listed in cmake/processors.txt of the source tree TOP."""
    with open(os.path.join(top, LIST), encoding="utf-8") as listed:
        return parse(listed.read())


def released(processors):
    """Those of the processors that are released, in their order."""
    return [processor for processor in processors if processor.release != NOT_RELEASED]
