#!/usr/bin/env python3
"""The texts the build writes into the release's archives and page (cmake/notices.py): filled
to 80 columns once the version and the packages are in, whatever their length, with titles,
commands and tables kept as written and no name or address broken."""

import os
import sys
import unittest

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(TOP, "cmake"))
sys.path.insert(0, os.path.join(TOP, "scripts"))
import notices as texts  # noqa: E402
from releasing import processors  # noqa: E402

LONG_VERSION = "1.10.100~git20261216.0123abc"
LONG_PACKAGE = (
    "libstdc++-12-dev-powerpc64le-cross 12.2.0-14cross1+deb12u1, built from the source "
    "package gcc-12-cross-ports 22+deb12u1"
)


class Wrap(unittest.TestCase):
    def test_blocks(self):
        cases = [
            (
                "a paragraph filled",
                "one two\nthree " + "word " * 20 + "\n",
                "one two three word word word\nword word word word word word\n"
                "word word word word word word\n"
                "word word word word word\n",
                30,
            ),
            (
                "a list item hangs under its dash",
                "- " + "a " * 8 + "\n- b\n",
                "- a a a a a\n  a a a\n- b\n",
                12,
            ),
            (
                "a command kept",
                "Run it:\n\n    ./torus --a-very-long-option-indeed\n",
                "Run it:\n\n    ./torus --a-very-long-option-indeed\n",
                20,
            ),
            (
                "a table kept",
                "Beside it:\n  torus.6   its manual page\n  LICENSE   its licence\n",
                "Beside it:\n  torus.6   its manual page\n  LICENSE   its licence\n",
                20,
            ),
            (
                "a title kept",
                "torus 1.0.0 for Linux\n=====================\n\nx\n",
                "torus 1.0.0 for Linux\n=====================\n\nx\n",
                10,
            ),
            (
                "a name never broken",
                "see https://snapshot.debian.org/package/x/ or g++-mingw-w64-x86-64\n",
                "see\nhttps://snapshot.debian.org/package/x/\nor\ng++-mingw-w64-x86-64\n",
                10,
            ),
        ]
        for what, text, wrapped, columns in cases:
            with self.subTest(what):
                self.assertEqual(texts.wrap(text, columns), wrapped)

    def test_every_text_fits_with_a_long_version_and_packages(self):
        packages = {f"package{number}": LONG_PACKAGE for number in range(3)}
        title = f"torus {LONG_VERSION} for Linux on ppc64le"
        # A copyright file is quoted as Debian gives it, its lines its authors'.
        copied = [("mingw-w64", "Files:\n" + " " * 7 + "x" * 90 + ".idl\nLicense: ZPL-2.1.\n")]
        made = {
            "README": texts.filled(
                "static-readme",
                title=title,
                underline="=" * len(title),
                kernel="3.10.0",
                processor="ppc64le",
                needs=texts.processor_needs("ppc64le"),
                version=LONG_VERSION,
            ),
            "NOTICE": texts.filled("static-notice", version=LONG_VERSION, **packages),
            "NOTICE.txt": texts.filled("windows-notice", version=LONG_VERSION, **packages),
            "NOTICE.txt with a copyright file": texts.filled(
                "windows-notice", version=LONG_VERSION, **packages
            )
            + texts.copyrights(copied, lambda name: None),
            "the page's notice": texts.filled(
                "web-notice",
                version=LONG_VERSION,
                xterm_version="5.5.0",
                listed=texts.web_listing([("libc.a", LONG_PACKAGE)]),
            ),
        }
        for name, text in made.items():
            with self.subTest(name):
                self.assertEqual(texts.too_wide(text), [])
                self.assertIn(LONG_VERSION, text)
                self.assertTrue(text.endswith(".\n"))


class ProcessorNeeds(unittest.TestCase):
    def test_every_released_processor_told_what_it_needs(self):
        # The static program's README and the package's description of each processor say
        # what it needs, by the name uname -m gives it there.
        for processor in processors.released(processors.read(TOP)):
            with self.subTest(processor.release):
                needs = texts.processor_needs(processor.release)
                self.assertIn(f"uname -m says {processor.machine}", needs)
                self.assertNotIn(";", needs, "CMake would read the sentence as a list")

    def test_a_processor_not_listed_stops_the_build(self):
        with self.assertRaisesRegex(SystemExit, "says nothing of sparc64"):
            texts.processor_needs("sparc64")


if __name__ == "__main__":
    unittest.main()
