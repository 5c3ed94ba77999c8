#!/usr/bin/env python3
"""The source archive's bytes are the commit's, whatever git's configuration and attributes
files say: each file that would make git archive write CR LF line ends, planted in the user's
home or in the checkout, changes what a plain git archive packs and not what the release
packs."""

import gzip
import io
import os
import subprocess
import sys
import tarfile
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from releasing import source_archive  # noqa: E402

# The commit's files: a script and a text, each with Unix line ends.
FILES = {"run.sh": "#!/bin/sh\necho one\necho two\n", "doc/notes.txt": "first\nsecond\n"}
AUTHOR = ["-c", "user.name=test", "-c", "user.email=test@example.org"]
AUTOCRLF = "[core]\n\tautocrlf = true\n"
CRLF_ATTRIBUTES = "* text eol=crlf\n"
# Each place git reads that turns line ends into CR LF, relative to the home (~) or to the
# checkout's .git (.git), and what is written there.
PLANTED = [
    ("~/.gitconfig", AUTOCRLF),
    ("~/.config/git/attributes", CRLF_ATTRIBUTES),
    ("~/elsewhere/git/attributes", CRLF_ATTRIBUTES),  # where XDG_CONFIG_HOME points
    (".git/config", None),  # the checkout's configuration, with core.autocrlf added
    (".git/info/attributes", CRLF_ATTRIBUTES),
]


def members(archive):
    """Each file of a .tar.gz, by name, with its bytes."""
    with tarfile.open(fileobj=io.BytesIO(gzip.decompress(archive))) as packed:
        return {
            member.name: packed.extractfile(member).read()
            for member in packed.getmembers()
            if member.isfile()
        }


class SourceArchive(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.top = os.path.join(self.scratch.name, "checkout")
        self.home = os.path.join(self.scratch.name, "home")
        os.makedirs(self.home)
        # git's own, with a home of nothing and no system configuration, for the fixture alone.
        self.quiet = {"HOME": self.home, "PATH": os.environ["PATH"], "GIT_CONFIG_NOSYSTEM": "1"}
        self.git("init", "--quiet", self.top)
        for name, text in FILES.items():
            os.makedirs(os.path.dirname(os.path.join(self.top, name)), exist_ok=True)
            with open(os.path.join(self.top, name), "w") as file:
                file.write(text)
        self.git("-C", self.top, "add", ".")
        self.git("-C", self.top, *AUTHOR, "commit", "--quiet", "-m", "files")
        self.commit = self.git("-C", self.top, "rev-parse", "HEAD").strip()
        self.count = 0

    def tearDown(self):
        self.scratch.cleanup()

    def git(self, *arguments, environment=None):
        """What git says to ARGUMENTS; stops the test where it fails."""
        return subprocess.run(
            ["git", *arguments],
            env=environment or self.quiet,
            check=True,
            stdout=subprocess.PIPE,
            text=True,
        ).stdout

    def plain_archive(self, environment):
        """The commit as a plain git archive of the checkout packs it, in ENVIRONMENT."""
        return subprocess.run(
            ["git", "-C", self.top, "archive", "--format=tar.gz", "--prefix=p/", self.commit],
            env=environment,
            check=True,
            stdout=subprocess.PIPE,
        ).stdout

    def release_archive(self, environment):
        """The commit as the release packs it, in ENVIRONMENT (the user's, before the release
        adds its own)."""
        self.count += 1
        repository = os.path.join(self.scratch.name, f"source-{self.count}.git")
        output = os.path.join(self.scratch.name, f"source-{self.count}.tar.gz")
        source_archive.make_repository(repository, os.path.join(self.top, ".git", "objects"))
        subprocess.run(
            source_archive.archive_command(
                repository, self.commit, output, "p/", added=[("added.txt", "a\nb\n")]
            ),
            env=dict(environment, **source_archive.ENVIRONMENT),
            cwd=self.scratch.name,
            check=True,
        )
        with open(output, "rb") as archive:
            return archive.read()

    def plant(self, place, text):
        """Writes TEXT at PLACE (see PLANTED); the environment that makes git read it."""
        environment = dict(self.quiet, XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        if place == ".git/config":
            self.git("-C", self.top, "config", "core.autocrlf", "true")
            return environment
        folder, below = place.split("/", 1)
        path = os.path.join(self.home if folder == "~" else os.path.join(self.top, folder), below)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as file:
            file.write(text)
        if "elsewhere" in place:
            environment["XDG_CONFIG_HOME"] = os.path.join(self.home, "elsewhere")
        return environment

    def test_the_commits_bytes_whatever_git_is_told(self):
        untouched = self.release_archive(self.quiet)
        files = members(untouched)
        for name, text in FILES.items():
            self.assertEqual(files[f"p/{name}"], text.encode(), name)
        self.assertEqual(files["p/added.txt"], b"a\nb\n")
        self.assertEqual(
            members(self.plain_archive(self.quiet))["p/run.sh"], FILES["run.sh"].encode()
        )
        for place, text in PLANTED:
            with self.subTest(place):
                self.tearDown()
                self.setUp()
                planted = self.plant(place, text)
                # The planted file bites: a plain archive gets CR LF line ends.
                self.assertIn(b"\r\n", members(self.plain_archive(planted))["p/run.sh"], place)
                self.assertEqual(members(self.release_archive(planted)), files)


if __name__ == "__main__":
    unittest.main()
