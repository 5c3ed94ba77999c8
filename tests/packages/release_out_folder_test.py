#!/usr/bin/env python3
"""The folder a release goes into: taken when absent, empty, or holding only a release made
there, which its manifest lists; refused, naming the first file that is not such, otherwise;
and a release in place of another removes only what the other's manifest lists."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from releasing import out_folder  # noqa: E402

MANIFEST = out_folder.manifest_name("1.0.0")
MADE = out_folder.manifest_text(["SHA256SUMS", "torus-1.0.0.tar.gz"])


class Refusal(unittest.TestCase):
    def test_which_folders_are_taken(self):
        # the folder's entries: name -> (a plain file?, a manifest's text); the file refused
        cases = [
            ("empty", {}, None),
            (
                "a release made there",
                {
                    MANIFEST: (True, MADE),
                    "SHA256SUMS": (True, None),
                    "torus-1.0.0.tar.gz": (True, None),
                },
                None,
            ),
            (
                "a release, some of its files since removed",
                {MANIFEST: (True, MADE), "SHA256SUMS": (True, None)},
                None,
            ),
            ("a user's file", {"notes.txt": (True, None)}, "notes.txt"),
            (
                "someone's SHA256SUMS",
                {"SHA256SUMS": (True, None), "photo.jpg": (True, None)},
                "SHA256SUMS",
            ),
            (
                "a release and a user's file",
                {MANIFEST: (True, MADE), "SHA256SUMS": (True, None), "notes.txt": (True, None)},
                "notes.txt",
            ),
            (
                "a folder where the release had a file",
                {MANIFEST: (True, MADE), "SHA256SUMS": (False, None)},
                "SHA256SUMS",
            ),
            (
                "a file named like a manifest that is none",
                {".torus-2.manifest": (True, "my notes\n")},
                ".torus-2.manifest",
            ),
            (
                "a manifest that names a path outside",
                {MANIFEST: (True, out_folder.HEADER + "\n../x\n"), "SHA256SUMS": (True, None)},
                ".torus-1.0.0.manifest",
            ),
        ]
        for what, entries, refused in cases:
            with self.subTest(what):
                said = out_folder.refusal("/out", entries)
                if refused is None:
                    self.assertIsNone(said)
                else:
                    self.assertRegex(said, f"^/out holds {refused}, which no release made here")


class Replacing(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.out = os.path.join(self.folder.name, "out")

    def tearDown(self):
        self.folder.cleanup()

    def release(self, version, names):
        """Delivers a release of VERSION made of files NAMES into the folder."""
        made = os.path.join(self.folder.name, "made")
        os.makedirs(made)
        for name in names:
            with open(os.path.join(made, name), "w") as file:
                file.write(version)
        self.assertIsNone(out_folder.check(self.out))
        out_folder.replace(self.out, made, version)
        os.rmdir(made)

    def test_twice_into_the_same_folder(self):
        self.release("1", ["SHA256SUMS", "torus-1.tar.gz"])
        self.release("2", ["SHA256SUMS", "torus-2.tar.gz"])
        self.assertEqual(
            sorted(os.listdir(self.out)), [".torus-2.manifest", "SHA256SUMS", "torus-2.tar.gz"]
        )
        with open(os.path.join(self.out, "SHA256SUMS")) as sums:
            self.assertEqual(sums.read(), "2")

    def test_a_users_file_is_refused_and_kept(self):
        self.release("1", ["SHA256SUMS"])
        with open(os.path.join(self.out, "mine"), "w") as file:
            file.write("kept")
        self.assertRegex(out_folder.check(self.out), "holds mine, which no release made here")
        self.assertEqual(sorted(os.listdir(self.out)), [".torus-1.manifest", "SHA256SUMS", "mine"])

    def test_not_a_folder(self):
        with open(self.out, "w") as file:
            file.write("mine")
        self.assertRegex(out_folder.check(self.out), "is not a folder")


if __name__ == "__main__":
    unittest.main()
