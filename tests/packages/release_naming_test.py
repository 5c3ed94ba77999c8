#!/usr/bin/env python3
"""The release's naming of what it makes: the versions read from the three files that state
them, the refusal naming the one that disagrees, whether a commit released its version, and a
snapshot's version."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from releasing import naming  # noqa: E402

RELEASED = "a" * 40
LATER = "b" * 40


class Versions(unittest.TestCase):
    def test_read_from_each_file(self):
        cases = [
            (naming.project_version, 'project(torus VERSION 1.2.3 DESCRIPTION "x")\n', "1.2.3"),
            (naming.project_version, "project(other VERSION 1.2.3 )\n", ""),
            (
                naming.project_version,
                "# project(torus VERSION 9.9.9 )\nproject(torus VERSION 1.0.0 LANGUAGES CXX)\n",
                "1.0.0",
            ),
            (
                naming.manual_page_version,
                '.\\" comment\n.TH TORUS 6 2026-12-14 "torus 1.0.0" "Games"\n',
                "1.0.0",
            ),
            (naming.manual_page_version, '.TH TORUS 6 2026-12-14 "other 1.0.0"\n', ""),
        ]
        for read, text, version in cases:
            with self.subTest(read=read.__name__, text=text):
                self.assertEqual(read(text), version)

    def test_changelog_top_entry(self):
        cases = [
            ("torus (1.0.0) unstable; urgency=medium\n\n  * x\n", ("1.0.0", "unstable")),
            ("torus (1.1.0) UNRELEASED; urgency=medium\n", ("1.1.0", "UNRELEASED")),
            ("\ntorus (1.0.0) unstable; urgency=medium\n", ("", "")),  # the top line only
            ("torus (1.0.0)\n", ("1.0.0", "")),
        ]
        for text, wanted in cases:
            with self.subTest(text=text):
                self.assertEqual(naming.changelog_top(text), wanted)

    def test_the_refusal_names_the_file_that_disagrees(self):
        cases = [
            (("1.0.0", "1.0.0", "1.0.0"), None),
            (
                ("9.9.9", "1.0.0", "1.0.0"),
                "CMakeLists.txt is for version 9.9.9, doc/changelog and doc/torus.6 for 1.0.0",
            ),
            (
                ("1.0.0", "9.9.9", "1.0.0"),
                "doc/changelog is for version 9.9.9, CMakeLists.txt and doc/torus.6 for 1.0.0",
            ),
            (
                ("1.0.0", "1.0.0", "9.9.9"),
                "doc/torus.6 is for version 9.9.9, CMakeLists.txt and doc/changelog for 1.0.0",
            ),
            (
                ("", "1.0.0", "1.0.0"),
                "CMakeLists.txt is for version (none), doc/changelog and doc/torus.6 for 1.0.0",
            ),
            (
                ("1.0.0", "2.0.0", "3.0.0"),
                "versions differ: CMakeLists.txt 1.0.0, doc/changelog 2.0.0, doc/torus.6 3.0.0",
            ),
        ]
        for versions, refusal in cases:
            with self.subTest(versions=versions):
                self.assertEqual(naming.versions_refusal(*versions), refusal)


class Released(unittest.TestCase):
    def test_only_the_commit_that_released_it(self):
        # version, distribution, commit, the changelog's commit, the tag's commit, the tag's type
        cases = [
            (("1.0.0", "unstable", RELEASED, RELEASED, "", ""), None),
            (("1.0.0", "unstable", RELEASED, RELEASED, RELEASED, "tag"), None),
            (
                ("1.1.0", "UNRELEASED", RELEASED, RELEASED, "", ""),
                "1.1.0 is not released yet: doc/changelog's top entry is UNRELEASED",
            ),
            (
                ("1.0.0", "unstable", LATER, RELEASED, "", ""),
                "bbbbbbb is not the commit that released 1.0.0: that is aaaaaaa, "
                "which wrote doc/changelog's entry for it",
            ),
            (
                ("1.0.0", "unstable", RELEASED, RELEASED, LATER, "tag"),
                "the tag v1.0.0 names bbbbbbb, not aaaaaaa",
            ),
            (
                ("1.0.0", "unstable", RELEASED, RELEASED, RELEASED, "commit"),
                "the tag v1.0.0 is not an annotated tag",
            ),
        ]
        for facts, why in cases:
            with self.subTest(facts=facts[:2] + facts[4:]):
                self.assertEqual(naming.not_released(*facts), why)

    def test_snapshot_versions_sort_around_the_release(self):
        # 2026-12-15 23:59:59 UTC and a second later: the day is the commit's in UTC.
        cases = [
            ("1.1.0", "UNRELEASED", 1797379199, "1.1.0~git20261215.bbbbbbb"),
            ("1.0.0", "unstable", 1797379200, "1.0.0+git20261216.bbbbbbb"),
        ]
        for version, distribution, epoch, snapshot in cases:
            with self.subTest(distribution=distribution):
                self.assertEqual(
                    naming.snapshot_version(version, distribution, epoch, LATER), snapshot
                )

    def test_manual_page_header_names_the_version(self):
        page = (
            '.TH TORUS 6 2026-12-14 "torus 1.0.0" "Games and Demos"\n'
            '.SH NAME\n"torus 1.0.0" stays\n'
        )
        for version in ("1.0.0+git20261216.bbbbbbb", "1.1.0~git20261215.bbbbbbb", r"1.0\1&"):
            with self.subTest(version=version):
                changed = naming.with_version(page, version)
                self.assertEqual(naming.manual_page_version(changed), version)
                self.assertEqual(changed.split("\n", 1)[1], page.split("\n", 1)[1])


if __name__ == "__main__":
    unittest.main()
