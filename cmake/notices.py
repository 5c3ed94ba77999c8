#!/usr/bin/env python3
"""Says what a build's program links in, for the program as it was built, and writes the texts
an archive or the page owes for it. Run by the build (cmake/notices.cmake), so that whoever
packs the build packs them. Into the build folder OUT it writes:
  linked.json   the compiler the build used, its linker and each library linked in (its name,
                licence and Debian package), which the release reads for BUILDINFO and the
                bill of materials
  static:       README and NOTICE, for a static program's archive
  windows:      NOTICE.txt, in CR LF and UTF-8 with its byte-order mark, for the zip
  wasm:         NOTICE.txt, for the web page, where --xterm names the xterm.js it bundles
The texts are cmake/texts/*.txt filled in and wrapped at 80 columns; the notices of the zip
and the page quote the copyright files of what they hold and the licences those name, which a
reader on Windows or a phone does not have, their lines wider than 80 columns broken between
words.

    notices.py KIND --version V --compiler C --program PATH --out FOLDER
               [--processor P] [--xterm FOLDER] [--esbuild PATH]
"""

import argparse
import json
import os
import re
import subprocess
import textwrap

TEXTS = os.path.join(os.path.dirname(os.path.realpath(__file__)), "texts")
COLUMNS = 80
GCC = "GPL-3.0-or-later WITH GCC-exception-3.1"
LLVM = "Apache-2.0 WITH LLVM-exception"
GNU = [
    ("GNU C Library", "LGPL-2.1-or-later", "libc.a"),
    ("GNU C++ Library", GCC, "libstdc++.a"),
    ("GCC runtime library", GCC, "libgcc.a"),
]
# What each kind of program links in, the C library first: a name, its licence (an SPDX
# expression) and the library as its compiler finds it, or the compiler's flag that names it.
LINKED = {
    "static": GNU,
    "windows": [
        ("MinGW-w64 runtime and winpthreads", "ZPL-2.1 AND MIT AND BSD-3-Clause", "libmsvcrt.a")
    ]
    + GNU[1:],
    "wasm": [
        ("WASI C library", f"{LLVM} OR Apache-2.0 OR MIT", "libc.a"),
        ("LLVM libc++", LLVM, "libc++.a"),
        ("LLVM libc++abi", LLVM, "libc++abi.a"),
        ("LLVM compiler-rt builtins", LLVM, "-print-libgcc-file-name"),
    ],
}
# How each kind's texts are encoded: UTF-8, and for Windows with its byte-order mark, by which
# Notepad knows it (the copyright files quoted name people in letters beyond ASCII).
ENCODING = {"windows": "utf-8-sig"}
# The flags that make each kind's compiler name the libraries and linker of its target.
TARGET_FLAGS = {"wasm": ["--target=wasm32-wasi"]}
# Where a static program's kernel is not said, the oldest Linux glibc 2.36 runs on.
OLDEST_KERNEL = "3.2"
# What starts each copyright file quoted after a notice.
COPIED_HEADING = "\n==== "
# How far a tab moves the text on, as Notepad, a console and a browser show it.
TAB = 8
# Where Debian's copyright files say a licence's full text is.
COMMON_LICENCES = re.compile(r"/usr/share/common-licenses/([A-Za-z0-9.+-]*[A-Za-z0-9+])")


def output(command):
    """What COMMAND writes to standard output, its last line feeds taken off; "" where it
    cannot run."""
    try:
        done = subprocess.run(
            command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=600
        )
    except (OSError, subprocess.TimeoutExpired):
        return ""
    return done.stdout.rstrip("\n")


def version_of(program):
    """The first line PROGRAM says of its version."""
    return output([program, "--version"]).split("\n", 1)[0]


def packages_of(paths):
    """For each of PATHS, the Debian package that installed it (the name dpkg knows it by, its
    name, version, source package and source version), or None; dpkg is asked once, as it
    reads every package's list of files each time."""
    real = [os.path.realpath(path) for path in paths]
    owners = {}
    for line in output(["dpkg", "-S", *real]).splitlines():
        names, _, path = line.rpartition(": ")
        if names and not line.startswith("diversion "):
            owners.setdefault(path, names.split(", ")[0])
    fields = "${binary:Package}\t${Package}\t${Version}\t${source:Package}\t${source:Version}\n"
    said = output(["dpkg-query", "-W", f"-f={fields}", *sorted(set(owners.values()))])
    known = {line.split("\t")[0]: line.split("\t") for line in said.splitlines()}
    return [known.get(owners.get(path, ""), None) for path in real]


def described(package):
    """A package as the texts name it: name, version and source; or that none is known."""
    if package is None:
        return "unknown (not from a package)"
    _, name, version, source, source_version = package
    return f"{name} {version}, built from the source package {source} {source_version}"


def described_together(packages):
    """PACKAGES as the texts name them together: where all are built from one source package,
    each name and version, then that source once; otherwise each described."""
    sources = {tuple(package[3:]) for package in packages if package}
    if None in packages or len(sources) != 1:
        return " and ".join(map(described, packages))
    source, source_version = sources.pop()
    names = " and ".join(f"{package[1]} {package[2]}" for package in packages)
    return f"{names}, built from the source package {source} {source_version}"


def copyright_of(package):
    """The copyright file of PACKAGE, as Debian gives it."""
    try:
        with open(f"/usr/share/doc/{package[1]}/copyright", encoding="utf-8") as text:
            return text.read()
    except (OSError, TypeError):
        return "(no copyright file: not from a Debian package)\n"


def common_licence(name):
    """The text of the licence NAME in /usr/share/common-licenses, or None."""
    try:
        with open(f"/usr/share/common-licenses/{name}", encoding="utf-8") as text:
            return text.read()
    except OSError:
        return None


def wrap(text, columns=COLUMNS):
    """TEXT with each paragraph and each list item ("- " and the lines under it) filled to
    COLUMNS: a title, its underline and an indented block (a command, a table) stay as they
    are, and no word is broken, so that a name or a web address stays whole."""
    body = text.rstrip("\n")
    blocks = []
    for block in body.split("\n\n"):
        lines = block.split("\n")
        bullets = lines[0].startswith("- ")
        if (
            not block
            or (len(lines) > 1 and set(lines[1]) == {"="})
            or any(
                line.startswith(" ") and not (bullets and line.startswith("  ") and line[2] != " ")
                for line in lines
            )
        ):
            blocks.append(block)
            continue
        items, item = [], []
        for line in lines:
            if line.startswith("- ") and item:
                items.append(item)
                item = []
            item.append(line.strip())
        items.append(item)
        blocks.append(
            "\n".join(
                textwrap.fill(
                    " ".join(item),
                    columns,
                    subsequent_indent="  " if item[0].startswith("- ") else "",
                    break_long_words=False,
                    break_on_hyphens=False,
                )
                for item in items
            )
        )
    return "\n\n".join(blocks) + text[len(body) :]


def width(line):
    """How many columns LINE takes, its tabs moving on to the next stop of TAB."""
    return len(line.expandtabs(TAB))


def too_wide(text, columns=COLUMNS):
    """The lines of TEXT wider than COLUMNS (a line's end not counted) that could be narrower:
    all but a word wider than COLUMNS on a line of its own, which no line holds unbroken."""
    return [
        line
        for line in text.replace("\r\n", "\n").split("\n")
        if width(line) > columns and (" " in line.strip() or width(line.strip()) <= columns)
    ]


def narrowed(text, columns=COLUMNS):
    """TEXT, another's, with each line wider than COLUMNS broken between its words into lines
    that begin as it does (with a space where it begins with none, which continues a field of
    a Debian copyright file), or with less indent or none where a word fits no other way; every
    word as it was, and a word wider than COLUMNS on a line of its own."""
    lines = []
    for line in text.split("\n"):
        indent = line[: len(line) - len(line.lstrip())]
        rest = indent or " "
        while width(line) > columns:
            lead = len(line) - len(line.lstrip())
            ends = [at for at in range(lead + 1, len(line)) if line[at] == " " != line[at - 1]]
            if not ends:
                # One word alone, too wide with its indent: as much of the indent as fits.
                word = line[lead:]
                line = line[: max(0, min(lead, columns - width(word)))] + word
                break
            fitting = [at for at in ends if width(line[:at]) <= columns]
            cut = fitting[-1] if fitting else ends[0]
            lines.append(line[:cut])
            word = line[cut:].lstrip(" ")
            line = (rest if width(rest + word.split(" ", 1)[0]) <= columns else "") + word
        lines.append(line)
    return "\n".join(lines)


def processor_needs(release):
    """What the program released for the processor RELEASE needs of it, as
    texts/processor-needs.txt says."""
    with open(os.path.join(TEXTS, "processor-needs.txt"), encoding="utf-8") as listed:
        for line in listed:
            name, _, sentence = line.partition(" ")
            if name == release:
                return sentence.strip()
    raise SystemExit(f"{TEXTS}/processor-needs.txt says nothing of {release}")


def filled(name, **values):
    """The text cmake/texts/NAME.txt with VALUES in, wrapped."""
    with open(os.path.join(TEXTS, f"{name}.txt"), encoding="utf-8") as template:
        return wrap(template.read().format(**values))


def copyrights(packages, licences=common_licence):
    """The copyright files that follow a notice, then the licences they name by their place on
    a Debian system: for each (package's name, its copyright file's text), a heading and the
    text; for each licence, the text LICENCES gives (its name: its text, or None)."""
    quoted = "".join(f"{COPIED_HEADING}{name} ====\n\n{narrowed(text)}" for name, text in packages)
    named = sorted({name for _, text in packages for name in COMMON_LICENCES.findall(text)})
    alike = {}  # each text given, with the names it goes by (GPL is GPL-3 on Debian)
    for name in named:
        text = licences(name)
        if text is not None:
            alike.setdefault(text, []).append(name)
    for text, names in alike.items():
        places = " and ".join(f"/usr/share/common-licenses/{name}" for name in names)
        found = wrap(f"The licence the notices above find in {places}:\n")
        quoted += f"{COPIED_HEADING}{names[0]} ====\n\n{found}\n{narrowed(text)}"
    return quoted


def web_listing(libraries):
    """The LIBRARIES of the module ((file name, package) each), a line each, hanging."""
    return "".join(
        textwrap.fill(
            f"{library} {package}",
            COLUMNS,
            initial_indent="    ",
            subsequent_indent="      ",
            break_long_words=False,
            break_on_hyphens=False,
        )
        + "\n"
        for library, package in libraries
    )


def xterm_version(options):
    """The version of the xterm.js that --xterm names, or "" where it names none."""
    try:
        with open(os.path.join(options.xterm, "package.json"), encoding="utf-8") as package:
            return json.load(package)["version"]
    except (OSError, TypeError):
        return ""


def texts_of(options, packages, libraries):
    """Each text the build's KIND owes (file name: text, line end), given what is linked in,
    in LINKED's order: the LIBRARIES as the compiler found them and their PACKAGES."""
    values = {f"package{number}": described(package) for number, package in enumerate(packages)}
    values["version"] = options.version
    copied = [(package[1], copyright_of(package)) for package in packages[:2] if package]
    if options.kind == "static":
        kind = re.search(r"for GNU/Linux ([0-9.]+)", output(["file", "-b", options.program]))
        title = f"torus {options.version} for Linux on {options.processor}"
        readme = filled(
            "static-readme",
            title=title,
            underline="=" * len(title),
            kernel=kind.group(1) if kind else OLDEST_KERNEL,
            processor=options.processor,
            needs=processor_needs(options.processor),
            version=options.version,
        )
        return {"README": (readme, "\n"), "NOTICE": (filled("static-notice", **values), "\n")}
    if options.kind == "windows":
        values["gcc_packages"] = described_together(packages[1:])
        return {"NOTICE.txt": (filled("windows-notice", **values) + copyrights(copied), "\r\n")}
    values["xterm_version"] = xterm_version(options)
    if not values["xterm_version"]:
        return {}
    names = [os.path.basename(library) or "(not found)" for library in libraries]
    values["listed"] = web_listing(zip(names, map(described, packages)))
    return {"NOTICE.txt": (filled("web-notice", **values) + copyrights(copied), "\n")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=sorted(LINKED))
    for name in ("version", "compiler", "program", "out"):
        parser.add_argument(f"--{name}", required=True)
    for name in ("processor", "xterm", "esbuild"):
        parser.add_argument(f"--{name}")
    options = parser.parse_args()
    flags = TARGET_FLAGS.get(options.kind, [])
    libraries = [
        output(
            [
                options.compiler,
                *flags,
                library if library[0] == "-" else f"-print-file-name={library}",
            ]
        )
        for _, _, library in LINKED[options.kind]
    ]
    linker = output(
        [options.compiler, *flags, "-print-prog-name=" + ("wasm-ld" if flags else "ld")]
    )
    packages = packages_of([options.compiler, *libraries, options.esbuild or options.compiler])
    compiler, packages, esbuild = packages[0], packages[1:-1], packages[-1]
    made = texts_of(options, packages, libraries)
    buildinfo = [
        f"compiler: {version_of(options.compiler)} (package {described(compiler)})",
        f"linker: {version_of(linker)}",
        f"C library: {described(packages[0])}",
    ]
    if options.kind == "wasm":
        buildinfo.append(f"optimiser: {version_of('wasm-opt')}")
    if made and options.esbuild:
        buildinfo += [
            f"terminal: xterm.js {xterm_version(options)}, npm package @xterm/xterm",
            f"bundler: esbuild {version_of(options.esbuild)} (package {described(esbuild)})",
        ]
    linked = {
        "buildinfo": buildinfo,
        "libraries": [
            {
                "name": name,
                "licence": licence,
                "package": package[1:] if package else ["unknown"] * 4,
            }
            for (name, licence, _), package in zip(LINKED[options.kind], packages)
        ],
    }
    for name, (text, line_end) in made.items():
        encoding = ENCODING.get(options.kind, "utf-8")
        with open(
            os.path.join(options.out, name), "w", encoding=encoding, newline=line_end
        ) as file:
            file.write(text)
    with open(os.path.join(options.out, "linked.json"), "w", encoding="utf-8") as file:
        json.dump(linked, file, indent=1)


if __name__ == "__main__":
    main()
