#!/usr/bin/env python3
"""The texts the build writes into the release's archives and page (cmake/notices.py): filled
to 80 columns once the version and the packages are in, whatever their length, with titles,
commands and tables kept as written and no name or address broken; the copyright files and
licences they quote broken to 80 columns between their words, every word kept; packages of one
source naming it once; and the page's libraries named by their files, as the compiler finds
them."""

import json
import os
import subprocess
import sys
import tempfile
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
        packages["gcc_packages"] = f"{LONG_PACKAGE} and {LONG_PACKAGE}"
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


class Quoted(unittest.TestCase):
    def test_wide_lines_broken_between_words_alone(self):
        cases = [
            ("a field continues indented", "Files: aaa bbb ccc\n", "Files: aaa\n bbb ccc\n", 12),
            ("an indent kept", "    aa bb cc dd\nx\n", "    aa bb\n    cc dd\nx\n", 10),
            ("a tab counted to its stop", "\taaa bbb\n", "\taaa\n\tbbb\n", 12),
            (
                "a word too wide kept whole",
                "a " + "w" * 12 + " b\n",
                "a\n" + "w" * 12 + "\n b\n",
                10,
            ),
            ("spaces within a line kept", "MA  02110  USA\n", "MA  02110\n USA\n", 10),
            (
                "an indent narrowed to fit a word",
                "      " + "w" * 8 + "\n",
                "  " + "w" * 8 + "\n",
                10,
            ),
        ]
        for what, text, narrow, columns in cases:
            with self.subTest(what):
                self.assertEqual(texts.narrowed(text, columns), narrow)
                self.assertEqual(narrow.split(), text.split())

    def test_copyrights_and_licences_fit(self):
        copied = [
            ("mingw-w64", "Files: " + "header.idl " * 12 + "\nCopyright: 2010 Rico Schüller\n")
        ]
        licences = {"GPL": "GNU GENERAL PUBLIC LICENSE " * 6 + "\n", "GPL-3": None}
        licences["GPL-3"] = licences["GPL"]
        quoted = texts.copyrights(
            copied
            + [
                (
                    "gcc",
                    "See /usr/share/common-licenses/GPL and /usr/share/common-licenses/GPL-3.\n",
                )
            ],
            licences.get,
        )
        self.assertEqual(texts.too_wide(quoted), [])
        self.assertIn("Rico Schüller", quoted)
        self.assertIn(" ".join(licences["GPL"].split()), " ".join(quoted.split()))


class Packages(unittest.TestCase):
    def test_one_source_named_once(self):
        gcc = ["g++-x", "g++-x", "12.2", "gcc-mingw-w64", "25.2"]
        libgcc = ["gcc-x", "gcc-x", "12.2", "gcc-mingw-w64", "25.2"]
        other = ["libc", "libc", "2.36", "glibc", "2.36"]
        cases = [
            (
                [gcc, libgcc],
                "g++-x 12.2 and gcc-x 12.2, built from the source package gcc-mingw-w64 25.2",
            ),
            ([gcc, other], texts.described(gcc) + " and " + texts.described(other)),
            ([gcc, None], texts.described(gcc) + " and unknown (not from a package)"),
        ]
        for packages, said in cases:
            with self.subTest(said):
                self.assertEqual(texts.described_together(packages), said)


# A compiler that names each library in its folder lib/, as GCC and Clang do: -print-file-name
# for a library it is given, -print-libgcc-file-name for its runtime library.
FAKE_COMPILER = """#!{python}
import os, sys
lib = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib")
asked = sys.argv[-1]
if asked.startswith("-print-file-name="):
    print(os.path.join(lib, asked.split("=", 1)[1]))
elif asked == "-print-libgcc-file-name":
    print(os.path.join(lib, "libclang_rt.builtins-wasm32.a"))
"""


class Libraries(unittest.TestCase):
    def test_the_page_names_each_library_by_its_file(self):
        with tempfile.TemporaryDirectory() as folder:
            compiler = os.path.join(folder, "clang++")
            with open(compiler, "w", encoding="utf-8") as script:
                script.write(FAKE_COMPILER.format(python=sys.executable))
            os.chmod(compiler, 0o755)
            xterm = os.path.join(folder, "xterm")
            os.mkdir(xterm)
            with open(os.path.join(xterm, "package.json"), "w", encoding="utf-8") as package:
                json.dump({"version": "5.5.0"}, package)
            made = subprocess.run(
                [sys.executable, texts.__file__, "wasm", "--version", "1.0.0"]
                + ["--compiler", compiler, "--program", compiler, "--out", folder]
                + ["--xterm", xterm],
                capture_output=True,
                text=True,
                timeout=600,
            )
            self.assertEqual(made.returncode, 0, made.stderr)
            with open(os.path.join(folder, "NOTICE.txt"), encoding="utf-8") as notice:
                listed = [line.split()[0] for line in notice if line.startswith("    ")]
        wanted = ["libc.a", "libc++.a", "libc++abi.a", "libclang_rt.builtins-wasm32.a"]
        self.assertEqual(listed, wanted)


if __name__ == "__main__":
    unittest.main()
