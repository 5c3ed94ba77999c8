#!/usr/bin/env python3
"""Writes the web page, torus.html, as one file: the page's template with its placeholders
filled, its script (page.js with everything it imports: the WASI host and xterm.js) bundled
and minified by esbuild into one module, xterm.js's style minified by esbuild too, the
program's module in hexadecimal and the notices of everything the page holds.

Usage: bundle_page.py --esbuild ESBUILD --template torus.html --script page.js
                      --xterm NODE_MODULES/@xterm/xterm --license LICENSE [--notice NOTICE]
                      --module torus.wasm [--set NAME=VALUE ...] --output torus.html

--xterm names the xterm.js package that the script's import of @xterm/xterm means, wherever
npm ci put it: never a copy that happens to lie beside the script. --notice, where given,
names the libraries linked into the module and carries their notices. Each --set fills the
template's placeholder @NAME@ with VALUE.
"""

import argparse
import pathlib
import re
import subprocess
import sys

# Where each part goes in the template: each marker stands there once.
STYLE_MARKER = "/*@xterm.css@*/"
SCRIPT_MARKER = "/*@page.js@*/"
MODULE_MARKER = "@torus.wasm@"
NOTICES_MARKER = "<!--@notices@-->"
# A placeholder the build fills with --set: @NAME@, in capitals.
PLACEHOLDER = re.compile(r"@([A-Z][A-Z0-9_]*)@")


def fail(message):
    """Stops the build, saying why."""
    sys.exit(f"bundle_page.py: {message}")


def esbuild(command, source, *options):
    """What esbuild makes of SOURCE with OPTIONS, minified, as text; stops the build if it fails
    or warns."""
    # Licence comments (/*! ... */, @license) stay where they are, beside the notices.
    run = subprocess.run(
        [
            command,
            str(source),
            "--minify",
            "--legal-comments=inline",
            "--log-level=warning",
            *options,
        ],
        capture_output=True,
        text=True,
        encoding="utf-8",
    )
    if run.returncode != 0 or run.stderr:
        fail(f"esbuild on {source} failed (status {run.returncode}):\n{run.stderr}")
    return run.stdout


def script(command, page_script, xterm):
    """page.js and what it imports, one minified module; xterm.js taken from XTERM."""
    return esbuild(
        command,
        page_script,
        "--bundle",
        "--format=esm",
        "--platform=browser",
        f"--alias:@xterm/xterm={xterm.resolve()}",
    )


def notices(license_file, xterm, notice):
    """The licences the page owes: torus's, xterm.js's and, where given, its module's libraries'."""
    text = (
        f"torus, and this page:\n\n{license_file.read_text(encoding='utf-8')}\n"
        f"xterm.js, the terminal in this page:\n\n{(xterm / 'LICENSE').read_text(encoding='utf-8')}"
    )
    if notice:
        text += "\n" + notice.read_text(encoding="utf-8")
    return f'<script type="text/plain" id="notices">\n{text}</script>'


def fill_placeholders(template, values):
    """The template with each @NAME@ of VALUES filled; stops the build if one is left unfilled."""
    for name, value in values.items():
        if f"@{name}@" not in template:
            fail(f"the template has no placeholder @{name}@")
        template = template.replace(f"@{name}@", value)
    left = PLACEHOLDER.search(template)
    if left:
        fail(
            f"the template's placeholder {left.group(0)} is given no value "
            f"(--set {left.group(1)}=...)"
        )
    return template


def put_in(page, parts):
    """The page with each marker of PARTS replaced by its text, each marker found once, all in
    one pass: a part is never searched for another's marker."""
    for marker in parts:
        if page.count(marker) != 1:
            fail(f"the template has {page.count(marker)} places for {marker}, not one")
    markers = re.compile("|".join(re.escape(marker) for marker in parts))
    return markers.sub(lambda found: parts[found.group(0)], page)


def main():
    """Reads the arguments, makes the parts and writes the page."""
    arguments = argparse.ArgumentParser(description="Writes the web page, torus.html, as one file.")
    arguments.add_argument("--esbuild", required=True)
    arguments.add_argument("--template", required=True, type=pathlib.Path)
    arguments.add_argument("--script", required=True, type=pathlib.Path)
    arguments.add_argument("--xterm", required=True, type=pathlib.Path)
    arguments.add_argument("--license", required=True, type=pathlib.Path)
    arguments.add_argument("--notice", type=pathlib.Path)
    arguments.add_argument("--module", required=True, type=pathlib.Path)
    arguments.add_argument("--set", action="append", default=[], metavar="NAME=VALUE")
    arguments.add_argument("--output", required=True, type=pathlib.Path)
    options = arguments.parse_args()

    values = {}
    for setting in options.set:
        name, equals, value = setting.partition("=")
        if not equals or not PLACEHOLDER.fullmatch(f"@{name}@"):
            fail(f"--set {setting}: not NAME=VALUE with NAME in capitals")
        values[name] = value
    template = fill_placeholders(options.template.read_text(encoding="utf-8"), values)

    style = esbuild(options.esbuild, options.xterm / "css" / "xterm.css").strip()
    code = script(options.esbuild, options.script, options.xterm).strip()
    # Text that would end its element early, in any letter case.
    for name, text, ending in (
        ("xterm.js's style", style, "</style"),
        ("the script", code, "</script"),
    ):
        if ending in text.lower():
            fail(f"{name} holds {ending}, which would end its element early")
    carried = notices(options.license, options.xterm, options.notice)
    if "</script" in carried.lower()[: -len("</script>")]:
        fail("a notice holds </script, which would end the element that carries it")

    page = put_in(
        template,
        {
            STYLE_MARKER: style,
            SCRIPT_MARKER: code,
            MODULE_MARKER: options.module.read_bytes().hex(),
            NOTICES_MARKER: carried,
        },
    )
    options.output.parent.mkdir(parents=True, exist_ok=True)
    options.output.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
