#!/usr/bin/env python3
"""scripts/release refuses, before it builds anything, what must not become a release, and an
--out folder that holds what it did not make.

    release_refusals_test.py SOURCE WORK

Each case changes a clone of SOURCE's HEAD in WORK (committed, or left uncommitted), perhaps
tags the version at a commit, perhaps plants files in the --out folder, and runs the script
with options: it must fail with a message that names what is wrong, leave no scratch folder,
and leave the --out folder as it found it."""

import os
import re
import shutil
import subprocess
import sys
import unittest

SOURCE = WORK = None
RELEASED = r"^torus \(([0-9.]+)\) [A-Za-z]+([^\n]*\n\n  \* )"
AUTHOR = ["-c", "user.name=test", "-c", "user.email=test@example.org"]
MANIFEST_HEADER = (
    "scripts/release of torus made these files here, and removes them when it releases "
    "here again:\n"
)

# Each case: what it shows; the file changed, the text replaced in it (a regular expression)
# and its replacement; whether the change is committed; the refusal expected; the script's
# options; the commit that an annotated tag of the version names, if any; the files planted in
# --out beforehand (name: text). A commit after the one that wrote the changelog's entry is no
# release, nor is one that a tag of its version does not name; a snapshot is made of either
# only when asked.
CASES = [
    (
        "uncommitted",
        "README.md",
        "^# torus",
        "# torus, changed",
        False,
        "uncommitted changes",
        [],
        None,
        None,
    ),
    (
        "changelog's version",
        "doc/changelog",
        r"^torus \(([^)]*)\)",
        "torus (9.9.9)",
        True,
        "doc/changelog is for version 9.9.9",
        [],
        None,
        None,
    ),
    (
        "manual page's version",
        "doc/torus.6",
        r'"torus [0-9.]+"',
        '"torus 9.9.9"',
        True,
        "doc/torus.6 is for version 9.9.9",
        [],
        None,
        None,
    ),
    (
        "CMakeLists.txt's version",
        "CMakeLists.txt",
        "VERSION [0-9.]+ ",
        "VERSION 9.9.9 ",
        True,
        "CMakeLists.txt is for version 9.9.9, doc/changelog and doc/torus.6 for",
        [],
        None,
        None,
    ),
    (
        "not the release commit",
        "README.md",
        "^# torus",
        "# torus, changed",
        True,
        "not .* scripts/release --snapshot makes a snapshot of it",
        [],
        None,
        None,
    ),
    (
        "unreleased",
        "doc/changelog",
        RELEASED,
        r"torus (\1) UNRELEASED\2Changed: ",
        True,
        "[0-9.]+ is not released yet: doc/changelog's top entry is UNRELEASED",
        [],
        None,
        None,
    ),
    (
        "a tag elsewhere",
        "doc/changelog",
        RELEASED,
        r"torus (\1) unstable\2Changed: ",
        True,
        "the tag v[0-9.]+ names [0-9a-f]+, not [0-9a-f]+",
        [],
        "HEAD~1",
        None,
    ),
    (
        "no key",
        "doc/changelog",
        RELEASED,
        r"torus (\1) unstable\2Changed: ",
        True,
        "--sign [^ ]*no-such.key: no such secret key file",
        ["--snapshot", "--sign", "no-such.key"],
        None,
        None,
    ),
    (
        "a user's file in --out",
        "doc/changelog",
        RELEASED,
        r"torus (\1) unstable\2Changed: ",
        True,
        "holds notes.txt, which no release made here: .*choose another --out",
        [],
        None,
        {"notes.txt": "my notes\n"},
    ),
    (
        "someone else's SHA256SUMS in --out",
        "doc/changelog",
        RELEASED,
        r"torus (\1) unstable\2Changed: ",
        True,
        "holds SHA256SUMS, which no release made here",
        [],
        None,
        {"SHA256SUMS": "0" * 64 + "  photo.jpg\n", "photo.jpg": "a photo\n"},
    ),
    (
        "a user's file beside a release in --out",
        "doc/changelog",
        RELEASED,
        r"torus (\1) unstable\2Changed: ",
        True,
        "holds notes.txt, which no release made here",
        [],
        None,
        {
            ".torus-1.0.0.manifest": MANIFEST_HEADER + "SHA256SUMS\n",
            "SHA256SUMS": "sums\n",
            "notes.txt": "my notes\n",
        },
    ),
    (
        "an option it does not take",
        "README.md",
        "^# torus",
        "# torus, changed",
        True,
        r"usage: scripts/release \[-h\] \[--snapshot\]",
        ["--snapshots"],
        None,
        None,
    ),
    (
        "--out with no folder",
        "README.md",
        "^# torus",
        "# torus, changed",
        True,
        r"usage: scripts/release \[-h\] \[--snapshot\]",
        ["--snapshot", "--out"],
        None,
        None,
    ),
    (
        "--out before another option",
        "README.md",
        "^# torus",
        "# torus, changed",
        True,
        "argument --out: expected one argument",
        ["--out", "--snapshot"],
        None,
        None,
    ),
    (
        "--out given an option as its folder",
        "README.md",
        "^# torus",
        "# torus, changed",
        True,
        "argument --out: '--snapshot' looks like an option",
        ["--snapshot", "--out=--snapshot"],
        None,
        None,
    ),
    (
        "--out a file",
        "doc/changelog",
        RELEASED,
        r"torus (\1) unstable\2Changed: ",
        True,
        "is not a folder: choose another --out",
        [],
        None,
        "a file",
    ),
]


def git(clone, *arguments):
    """Runs git in CLONE, stopping the test where it fails; what it said."""
    return subprocess.run(
        ["git", "-C", clone, *arguments], check=True, stdout=subprocess.PIPE, text=True
    ).stdout.strip()


def contents(path):
    """What is at PATH: a file's text, or each file of a folder with its text."""
    if os.path.isfile(path):
        with open(path) as file:
            return file.read()
    return {name: contents(os.path.join(path, name)) for name in sorted(os.listdir(path))}


class Refusals(unittest.TestCase):
    def test_refused_before_anything_is_built(self):
        commit = git(SOURCE, "rev-parse", "HEAD")
        for what, file, pattern, replacement, committed, refusal, options, tagged, planted in CASES:
            with self.subTest(what):
                shutil.rmtree(WORK, ignore_errors=True)
                clone = os.path.join(WORK, "clone")
                subprocess.run(["git", "clone", "--quiet", SOURCE, clone], check=True)
                git(clone, "checkout", "--quiet", commit)
                path = os.path.join(clone, file)
                with open(path) as text:
                    original = text.read()
                changed = re.sub(pattern, replacement, original, count=1, flags=re.M)
                self.assertNotEqual(
                    changed, original, f"the case changed nothing in {file}: {pattern}"
                )
                with open(path, "w") as text:
                    text.write(changed)
                if committed:
                    git(clone, *AUTHOR, "commit", "--quiet", "-am", f"{file} changed")
                if tagged:
                    version = re.match(r"torus \(([^)]+)\)", changed).group(1)
                    git(
                        clone,
                        *AUTHOR,
                        "tag",
                        "-f",
                        "-a",
                        "-m",
                        f"torus {version}",
                        f"v{version}",
                        tagged,
                    )
                out = os.path.join(WORK, "dist")
                if isinstance(planted, dict):
                    os.makedirs(out)
                    for name, text in planted.items():
                        with open(os.path.join(out, name), "w") as planting:
                            planting.write(text)
                elif planted is not None:
                    with open(out, "w") as planting:
                        planting.write(planted)
                before = contents(out) if planted is not None else None
                said = subprocess.run(
                    [os.path.join(clone, "scripts", "release"), "--out", out, *options],
                    stdout=subprocess.PIPE,
                    stderr=subprocess.STDOUT,
                    text=True,
                    cwd=WORK,
                )
                self.assertNotEqual(said.returncode, 0, said.stdout)
                self.assertRegex(said.stdout, refusal)
                self.assertFalse(
                    os.path.exists(os.path.join(clone, "build", "release")),
                    "refused, but only after it had started",
                )
                if planted is None:
                    self.assertFalse(
                        os.path.exists(out), "refused, but only after it had written its folder"
                    )
                else:
                    self.assertEqual(
                        contents(out), before, "refused, but it changed the --out folder"
                    )
                print(f"{what}: refused: {said.stdout.strip()}")

    def test_a_scratch_folder_it_did_not_make_is_refused(self):
        # A user's build of a preset named "release" lies where the release would work.
        shutil.rmtree(WORK, ignore_errors=True)
        clone = os.path.join(WORK, "clone")
        subprocess.run(["git", "clone", "--quiet", SOURCE, clone], check=True)
        build = os.path.join(clone, "build", "release")
        os.makedirs(build)
        with open(os.path.join(build, "CMakeCache.txt"), "w") as cache:
            cache.write("# a user's build\n")
        before = contents(build)
        said = subprocess.run(
            [
                os.path.join(clone, "scripts", "release"),
                "--snapshot",
                "--out",
                os.path.join(WORK, "dist"),
            ],
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            text=True,
            cwd=WORK,
        )
        self.assertNotEqual(said.returncode, 0, said.stdout)
        self.assertRegex(said.stdout, "build/release was not made by scripts/release")
        self.assertEqual(contents(build), before, "refused, but it changed the user's build")
        self.assertFalse(os.path.exists(os.path.join(WORK, "dist")))


if __name__ == "__main__":
    SOURCE, WORK = (os.path.abspath(path) for path in sys.argv[1:3])
    if subprocess.run(
        ["git", "-C", SOURCE, "rev-parse", "HEAD"],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    ).returncode:
        print(f"SKIPPED: {SOURCE} is not a git checkout")
        sys.exit(0)
    unittest.main(argv=sys.argv[:1])
