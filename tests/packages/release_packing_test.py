#!/usr/bin/env python3
"""How the release packs: the members of each archive in their order with their modes, the
archives written from them (owners, times, modes as listed, whatever the files on disk say),
and Windows' line ends."""
import os
import stat
import sys
import tarfile
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from releasing import packing  # noqa: E402

EPOCH = 1797355772


class Members(unittest.TestCase):
    def test_tar_folder_first_then_names_byte_by_byte(self):
        members = packing.tar_members("t", {"b": 0o644, "B": 0o755, "a.6": 0o644, "a": 0o644})
        self.assertEqual(members, [("t/", 0o755), ("t/B", 0o755), ("t/a", 0o644), ("t/a.6", 0o644), ("t/b", 0o644)])

    def test_static_archive(self):
        self.assertEqual(packing.tar_members("torus-1-linux-x", packing.STATIC_FILES), [
            ("torus-1-linux-x/", 0o755), ("torus-1-linux-x/LICENSE", 0o644), ("torus-1-linux-x/NOTICE", 0o644),
            ("torus-1-linux-x/README", 0o644), ("torus-1-linux-x/changelog", 0o644),
            ("torus-1-linux-x/torus", 0o755), ("torus-1-linux-x/torus.6", 0o644)])

    def test_zip_in_the_order_given_programs_executable(self):
        self.assertEqual(packing.zip_members("w", packing.WINDOWS_FILES), [
            ("w/", 0o755), ("w/torus.exe", 0o755), ("w/README.txt", 0o644), ("w/LICENSE.txt", 0o644),
            ("w/NOTICE.txt", 0o644)])

    def test_zip_time_not_before_1980(self):
        for epoch, stamp in ((0, (1980, 1, 1, 0, 0, 0)), (EPOCH, (2026, 12, 15, 17, 29, 32))):
            with self.subTest(epoch=epoch):
                self.assertEqual(packing.zip_time(epoch), stamp)

    def test_crlf(self):
        cases = [(b"", b""), (b"a\n", b"a\r\n"), (b"a\nb", b"a\r\nb\r"), (b"\n\n", b"\r\n\r\n")]
        for text, ended in cases:
            with self.subTest(text=text):
                self.assertEqual(packing.crlf(text), ended)


class Archives(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.parent = self.folder.name
        os.makedirs(os.path.join(self.parent, "t"), mode=0o700)
        for name in packing.STATIC_FILES:
            path = os.path.join(self.parent, "t", name)
            with open(path, "w") as file:
                file.write(name)
            os.chmod(path, 0o600)  # what a umask left: the archive sets its own
        self.members = packing.tar_members("t", packing.STATIC_FILES)

    def tearDown(self):
        self.folder.cleanup()

    def test_tar(self):
        archive = os.path.join(self.parent, "t.tar.gz")
        packing.pack_tar(self.parent, self.members, archive, EPOCH)
        with tarfile.open(archive) as packed:
            found = [(member.name + ("/" if member.isdir() else ""), member.mode, member.uid, member.gid,
                      member.uname, member.mtime) for member in packed.getmembers()]
        self.assertEqual(found, [(name, mode, 0, 0, "", EPOCH) for name, mode in self.members])
        with open(archive, "rb") as packed:
            header = packed.read(10)
        self.assertEqual(header[4:8], b"\0\0\0\0", "gzip wrote a time of its own")

    def test_zip(self):
        os.rename(os.path.join(self.parent, "t", "torus"), os.path.join(self.parent, "t", "torus.exe"))
        members = packing.zip_members("t", ("torus.exe", "README"))
        archive = os.path.join(self.parent, "t.zip")
        packing.pack_zip(self.parent, members, archive, EPOCH)
        with zipfile.ZipFile(archive) as packed:
            found = [(info.filename, stat.S_IMODE(info.external_attr >> 16), info.date_time, info.create_system)
                     for info in packed.infolist()]
            self.assertEqual(packed.read("t/README"), b"README")
        self.assertEqual(found, [(name, mode, packing.zip_time(EPOCH), 3) for name, mode in members])

    def test_same_files_same_bytes(self):
        made = []
        for attempt in range(2):
            archive = os.path.join(self.parent, f"{attempt}.tar.gz")
            packing.pack_tar(self.parent, self.members, archive, EPOCH)
            with open(archive, "rb") as packed:
                made.append(packed.read())
        self.assertEqual(made[0], made[1])


if __name__ == "__main__":
    unittest.main()
