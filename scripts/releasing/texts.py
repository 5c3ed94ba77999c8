"""The texts the release writes into its archives: each static archive's README and NOTICE,
the Windows zip's NOTICE.txt and the web page's notice, wrapped at 80 columns once the version
and the packages are in. Pure: the caller gives the packages."""

import re
import textwrap

COLUMNS = 80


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


def too_wide(text, columns=COLUMNS):
    """The lines of TEXT wider than COLUMNS characters (a line's end not counted), but those of
    the copyright files quoted after it as Debian gives them (see copyrights), whose lines are
    their authors' (Debian 13's MinGW-w64 copyright names files wider than 80 columns)."""
    own = text.replace("\r\n", "\n").split(COPIED_HEADING, 1)[0]
    return [line for line in own.split("\n") if len(line) > columns]


def static_readme(version, processor, kernel):
    """The README of the static archive for PROCESSOR (its release name), whose program needs
    that Linux KERNEL or later."""
    title = f"torus {version} for Linux on {processor}"
    readme = f"""{title}
{"=" * len(title)}

torus draws a solid torus turning about two axes as 80 by 22 characters of text,
shaded by how it faces the light, one frame a second, until you stop it (Ctrl+C).

    ./torus

The program is linked statically: it runs on any Linux of kernel {kernel} or later
on {processor}, with nothing installed and nothing else needed. It needs a terminal
of at least 80 columns and 24 lines that interprets ECMA-48 control sequences
(any terminal emulator, or the Linux console). It sets the terminal's colours to
light green on black and leaves them so when it ends ("tput sgr0" or "reset"
resets them); it writes no files.

Beside it:
  torus.6     its manual page: man ./torus.6 (man comes with the package man-db)
  changelog   what each release brought
  LICENSE     its licence (MIT)
  NOTICE      the libraries linked into it, their licences and sources

To install it for every user, copy torus to /usr/local/bin and torus.6 to
/usr/local/share/man/man6. Its source is torus-{version}.tar.gz, published beside
this archive.
"""
    return wrap(readme)


def static_notice(version, libc, libstdcxx, libgcc):
    """What a static program links in (LIBC, LIBSTDCXX and LIBGCC: their packages) and where the
    sources are."""
    return wrap(
        f"""torus {version} is linked statically, so that it runs on any Linux of its processor with
nothing installed. Beside its own code (the MIT licence, LICENSE) it holds parts of:

- the GNU C Library, under the GNU Lesser General Public License 2.1 or later, from the
  Debian package {libc};
- the GNU C++ library, under the GNU General Public License 3 with the GCC Runtime Library
  Exception, from the Debian package {libstdcxx};
- GCC's runtime library, under the same licence and exception, from the Debian package
  {libgcc}.

The sources of those Debian packages, at those versions, are at
https://snapshot.debian.org/ and https://sources.debian.org/ (apt-get source PACKAGE=VERSION
fetches them). torus's own source, to link it again with another C library, is
torus-{version}.tar.gz beside this archive.
"""
    )


# What starts each copyright file quoted after a notice.
COPIED_HEADING = "\n==== "


# Where Debian's copyright files say a licence's full text is.
COMMON_LICENCES = re.compile(r"/usr/share/common-licenses/([A-Za-z0-9.+-]*[A-Za-z0-9+])")


def copyrights(packages, licences):
    """The copyright files that follow a notice, then the licences they name by their place on
    a Debian system, which a reader on Windows or a phone does not have: for each (package's
    name, its copyright file's text), a heading and the text; for each licence, the text that
    LICENCES (its name: its text, or None where this system has none) gives."""
    quoted = "".join(f"{COPIED_HEADING}{name} ====\n\n{text}" for name, text in packages)
    named = sorted({name for _, text in packages for name in COMMON_LICENCES.findall(text)})
    alike = {}  # each text given, with the names it goes by (GPL is GPL-3 on Debian)
    for name in named:
        text = licences(name)
        if text is not None:
            alike.setdefault(text, []).append(name)
    for text, names in alike.items():
        places = " and ".join(f"/usr/share/common-licenses/{name}" for name in names)
        heading = f"{names[0]}, the licence the notices above find in {places}"
        quoted += f"{COPIED_HEADING}{heading} ====\n\n{text}"
    return quoted


def windows_notice(version, runtime, libstdcxx, libgcc, copied, licences=lambda name: None):
    """What the Windows program links in: the MinGW-w64 runtime and winpthreads (RUNTIME, its
    package), GCC's C++ and runtime libraries, and the COPIED copyright files."""
    own = f"""torus {version} for Windows is linked statically, so that torus.exe needs no other
files. Beside its own code (the MIT licence, LICENSE.txt) it holds parts of:

- the MinGW-w64 runtime and its winpthreads library, under the Zope Public
  License 2.1 and the MIT and BSD licences, with parts in the public domain,
  from the Debian package {runtime};
- the GNU C++ library and GCC's runtime library, under the GNU General Public
  License 3 with the GCC Runtime Library Exception, from the Debian packages
  {libstdcxx} and
  {libgcc}.

The sources of those Debian packages, at those versions, are at
https://snapshot.debian.org/ and https://sources.debian.org/. Their full
copyright and licence notices follow, as Debian gives them, and the licences they name.
"""
    return wrap(own) + copyrights(copied, licences)


def web_notice(version, xterm_version, libraries, copied, licences=lambda name: None):
    """What the web page holds beside torus's code and xterm.js: the LIBRARIES linked into its
    module ((file name, package) each) and the COPIED copyright files."""
    listed = "".join(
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
    own = f"""The torus {version} web page holds, beside torus's own code and
xterm.js {xterm_version} (the npm package @xterm/xterm, as web/package-lock.json in torus's
source pins it), each under the MIT licence given above:

- in torus.wasm, parts of the WASI C library (Apache 2.0 with the LLVM exception, or
  Apache 2.0, or MIT), of LLVM's C++ libraries libc++ and libc++abi and of its
  compiler-rt (Apache 2.0 with the LLVM exception), from these Debian packages:

{listed}
The sources of those Debian packages, at those versions, are at
https://snapshot.debian.org/ and https://sources.debian.org/. Their full copyright and
licence notices follow, as Debian gives them, and the licences they name.
"""
    return wrap(own) + copyrights(copied, licences)
