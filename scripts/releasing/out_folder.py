"""The folder a release goes into (--out): absent, empty, or holding a release that this program
made, which a manifest it wrote there lists. Only the files a manifest lists are ever removed."""

import fnmatch
import os
import shutil

# The manifest's name names the release's version, and its first line says what it is.
MANIFEST_PATTERN = ".torus-*.manifest"
HEADER = (
    "scripts/release of torus made these files here, and removes them when it releases here again:"
)


def manifest_name(version):
    """The name of the manifest of VERSION's release."""
    return f".torus-{version}.manifest"


def manifest_text(names):
    """The manifest listing NAMES."""
    return HEADER + "\n" + "".join(name + "\n" for name in sorted(names))


def listed(text):
    """The names a manifest's TEXT lists, or None where it is not a manifest."""
    lines = text.split("\n")
    if lines[0] != HEADER or lines[-1] != "":
        return None
    names = lines[1:-1]
    if any(not name or "/" in name or name in (".", "..") for name in names):
        return None  # a name that is not a file of this folder: not a manifest of ours
    return names


def refusal(out, entries):
    """Why a release may not go into the folder OUT, whose ENTRIES map each name in it to
    (whether it is a plain file, its text where it is a manifest); None where it may. Names
    the first file, in the order of names, that no manifest lists."""
    made = set()
    manifests = [name for name in entries if fnmatch.fnmatchcase(name, MANIFEST_PATTERN)]
    for name in manifests:
        names = listed(entries[name][1] or "")
        if names is not None:
            made.add(name)
            made.update(names)
    for name in sorted(entries, key=lambda n: n.encode()):
        plain = entries[name][0]
        if name not in made or not plain:
            return (
                f"{out} holds {name}, which no release made here: scripts/release writes only into "
                f"a folder that is absent, empty, or holds a release it made; choose another --out"
            )
    return None


def entries_of(out):
    """What refusal() needs to know of the folder OUT: each entry's name, whether it is a plain
    file and, for a manifest, its text."""
    entries = {}
    for name in os.listdir(out):
        path = os.path.join(out, name)
        plain = os.path.isfile(path) and not os.path.islink(path)
        text = None
        if plain and fnmatch.fnmatchcase(name, MANIFEST_PATTERN):
            with open(path, encoding="utf-8", errors="replace") as manifest:
                text = manifest.read()
        entries[name] = (plain, text)
    return entries


def check(out):
    """Why a release may not go into OUT, or None: an absent folder may be made."""
    if not os.path.lexists(out):
        return None
    if not os.path.isdir(out) or os.path.islink(out):
        return f"{out} is not a folder: choose another --out"
    return refusal(out, entries_of(out))


def replace(out, made, version):
    """Puts the files of the folder MADE into OUT in place of the release there, removing only
    what its manifests list; writes the new release's manifest before the files arrive, so
    that a release cut short leaves nothing unlisted."""
    os.makedirs(out, exist_ok=True)
    entries = entries_of(out)
    for name, (_, text) in entries.items():
        if text is not None and listed(text) is not None:
            for old in listed(text):
                if old in entries and entries[old][0]:
                    os.remove(os.path.join(out, old))
            os.remove(os.path.join(out, name))
    names = sorted(os.listdir(made))
    with open(os.path.join(out, manifest_name(version)), "w", encoding="utf-8") as manifest:
        manifest.write(manifest_text(names))
    for name in names:
        shutil.move(os.path.join(made, name), os.path.join(out, name))


# The scratch folder's mark: a file the release writes in it first, and looks for before it
# removes the folder to start again.
SCRATCH_MARK = ".made-by-scripts-release"


def scratch_refusal(folder):
    """Why the release may not use FOLDER as its scratch folder, or None: it must be absent, or
    one the release made (it holds the mark)."""
    if not os.path.lexists(folder):
        return None
    if os.path.islink(folder) or not os.path.isfile(os.path.join(folder, SCRATCH_MARK)):
        return (
            f"{folder} was not made by scripts/release (a build of a preset named release?): "
            "it is left as it is; move it away to release"
        )
    return None


def make_scratch(folder):
    """Makes FOLDER afresh as the release's scratch folder, marked as its own."""
    if os.path.lexists(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    with open(os.path.join(folder, SCRATCH_MARK), "w", encoding="utf-8") as mark:
        mark.write("scripts/release made this folder and removes it when it releases again\n")
