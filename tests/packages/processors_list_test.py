#!/usr/bin/env python3
"""The reader of cmake/processors.txt: each line's fields by their column, comments and blank
lines skipped, a line of the wrong width refused; and the list itself, as read, well formed."""

import os
import sys
import unittest

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(TOP, "scripts"))
from releasing import processors  # noqa: E402

LINE = (
    "arm64 aarch64-linux-gnu arm64 qemu-aarch64 g++-aarch64-linux-gnu yes aarch64 aarch64 "
    "cortex-a53 - aarch64"
)
# A processor not released, the fields around its release name as armel's.
UNRELEASED = LINE.replace(" aarch64 aarch64 cortex-a53 - aarch64", " - ARM arm926 ti925t armv5tel")


class Reader(unittest.TestCase):
    def test_lines(self):
        cases = [
            (
                "# preset triplet\n" + LINE + "\n\n",
                [("arm64", "aarch64-linux-gnu", "arm64", "aarch64")],
            ),
            (
                UNRELEASED + "\n" + LINE,
                [
                    ("arm64", "aarch64-linux-gnu", "arm64", "-"),
                    ("arm64", "aarch64-linux-gnu", "arm64", "aarch64"),
                ],
            ),
        ]
        for text, wanted in cases:
            with self.subTest(text=text):
                self.assertEqual(
                    [(p.preset, p.triplet, p.debian, p.release) for p in processors.parse(text)],
                    wanted,
                )

    def test_wrong_width_refused(self):
        for line in (LINE + " extra", LINE.rsplit(" ", 1)[0]):
            with self.subTest(line=line), self.assertRaisesRegex(ValueError, "processors.txt:2: "):
                processors.parse("# header\n" + line)

    def test_the_list(self):
        listed = processors.read(TOP)
        self.assertEqual(
            listed[0].preset, "x86_64", "the first line is the machine the release is made on"
        )
        released = processors.released(listed)
        for processor in listed:
            with self.subTest(processor=processor.preset):
                self.assertIn(processor.tests, ("yes", "no"))
                self.assertTrue(processor.compiler.startswith("g++-"))
                self.assertTrue(processor.qemu.startswith("qemu-"))
        self.assertEqual(
            len({p.release for p in released}), len(released), "two processors released as one"
        )


if __name__ == "__main__":
    unittest.main()
