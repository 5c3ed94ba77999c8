"""How the release packs its files: the members of each archive, their order and modes, and the
archives written from them so that the same files give the same bytes."""
import io
import os
import subprocess
import time
import zipfile

FOLDER = 0o755
PROGRAM = 0o755
TEXT = 0o644

# What a static program's archive holds beside its folder, and each file's mode.
STATIC_FILES = {"torus": PROGRAM, "torus.6": TEXT, "README": TEXT, "NOTICE": TEXT,
                "LICENSE": TEXT, "changelog": TEXT}
# What the Windows zip holds beside its folder, in the order it lists them.
WINDOWS_FILES = ("torus.exe", "README.txt", "LICENSE.txt", "NOTICE.txt")
# The zip's time cannot be before 1980, where its dates begin.
ZIP_EPOCH = 315532800


def tar_members(folder, files):
    """The members of a tar of FOLDER holding FILES (name: mode): the folder first, then its
    files sorted by name byte by byte, each with its mode, as tar --sort=name lists them."""
    members = [(folder + "/", FOLDER)]
    members += [(f"{folder}/{name}", files[name]) for name in sorted(files, key=lambda n: n.encode())]
    return members


def zip_members(folder, files):
    """The members of a zip of FOLDER holding FILES in that order: the folder first; a
    program (.exe) executable, every other file not."""
    return [(folder + "/", FOLDER)] + [(f"{folder}/{name}", PROGRAM if name.endswith(".exe") else TEXT)
                                       for name in files]


def zip_time(epoch):
    """A zip member's date and time for SOURCE_DATE_EPOCH."""
    return time.gmtime(max(epoch, ZIP_EPOCH))[:6]


def pack_tar(parent, members, archive, epoch):
    """Packs MEMBERS (paths under PARENT with their modes, in the order given) as a gzipped tar
    at ARCHIVE: owned by root, dated EPOCH, with those modes."""
    for path, mode in members:
        os.chmod(os.path.join(parent, path), mode)
    listing = "".join(path.rstrip("/") + "\n" for path, _ in members)
    with open(archive, "wb") as packed:
        tar = subprocess.Popen(["tar", "--no-recursion", "--owner=0", "--group=0", "--numeric-owner",
                                f"--mtime=@{epoch}", "--format=gnu", "-C", parent, "-T", "-", "-cf", "-"],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        gzip = subprocess.Popen(["gzip", "-9n"], stdin=tar.stdout, stdout=packed)
        tar.stdout.close()
        tar.communicate(listing.encode())
        if gzip.wait() or tar.returncode:
            raise RuntimeError(f"tar or gzip could not pack {archive}")


def pack_zip(parent, members, archive, epoch):
    """Packs MEMBERS (paths under PARENT with their modes; a folder's path ends in /) as a zip
    at ARCHIVE in that order, each dated EPOCH and made on Unix, the files deflated at level 9."""
    stamp = zip_time(epoch)
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as packed:
        for path, mode in members:
            member = zipfile.ZipInfo(path, stamp)
            member.create_system = 3  # Unix, so that the modes count
            if path.endswith("/"):
                member.external_attr = ((0o040000 | mode) << 16) | 0x10  # MS-DOS's folder bit
                packed.writestr(member, b"")
                continue
            member.external_attr = (0o100000 | mode) << 16
            member.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(parent, path), "rb") as source:
                packed.writestr(member, source.read(), compresslevel=9)


def crlf(text):
    """TEXT (bytes) with Windows' line ends: a carriage return before each line feed, and after
    a last line that has no line feed."""
    lines = text.split(b"\n")
    ended = [line + b"\r" for line in lines[:-1]]
    if lines[-1]:
        ended.append(lines[-1] + b"\r")
    else:
        ended.append(b"")
    return b"\n".join(ended)
