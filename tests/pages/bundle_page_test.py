#!/usr/bin/env python3
"""The web page's bundler, web/bundle_page.py: its placeholders and markers, and a page made
by esbuild from a small script, a small host and a stand-in for xterm.js.

Usage: bundle_page_test.py BUNDLE_PAGE ESBUILD
"""

import importlib.util
import pathlib
import subprocess
import sys
import tempfile
import unittest

BUNDLE_PAGE, ESBUILD = sys.argv[1:3]
del sys.argv[1:3]
found = importlib.util.spec_from_file_location("bundle_page", BUNDLE_PAGE)
bundle_page = importlib.util.module_from_spec(found)
found.loader.exec_module(bundle_page)

TEMPLATE = """<title>torus @TORUS_VERSION@</title>
<style>/*@xterm.css@*/</style>
<script type="text/plain" id="module">@torus.wasm@</script>
<script type="module">/*@page.js@*/</script>
<!--@notices@-->
"""
SCRIPT = """import { Terminal } from '@xterm/xterm';
import { runProgram } from './host.js';
runProgram(new Terminal());
"""
HOST = "export function runProgram(terminal) { terminal.write('from the host'); }\n"


def xterm_package(folder, says):
    """A stand-in for xterm.js in FOLDER, its Terminal saying SAYS."""
    (folder / "lib").mkdir(parents=True)
    (folder / "css").mkdir()
    (folder / "package.json").write_text('{"name": "@xterm/xterm", "module": "lib/xterm.mjs"}\n')
    (folder / "lib" / "xterm.mjs").write_text(
        f"export class Terminal {{ write(text) {{ console.log('{says}', text); }} }}\n"
    )
    (folder / "css" / "xterm.css").write_text(".xterm {\n  cursor: text;\n}\n")
    (folder / "LICENSE").write_text(f"the licence of {says}\n")


class Placeholders(unittest.TestCase):
    def test_filled_or_refused(self):
        cases = [
            # template, values, what the page holds, or None where it is refused
            ("v@TORUS_VERSION@", {"TORUS_VERSION": "1.2.3"}, "v1.2.3"),
            ("v@TORUS_VERSION@", {}, None),
            ("v@TORUS_VERSION@ @OTHER@", {"TORUS_VERSION": "1"}, None),
            ("v1", {"TORUS_VERSION": "1"}, None),
            ("@torus.wasm@ and @supports", {}, "@torus.wasm@ and @supports"),
        ]
        for template, values, expected in cases:
            with self.subTest(template=template, values=values):
                if expected is None:
                    with self.assertRaises(SystemExit):
                        bundle_page.fill_placeholders(template, values)
                else:
                    self.assertEqual(bundle_page.fill_placeholders(template, values), expected)


class Markers(unittest.TestCase):
    def test_each_once_in_one_pass(self):
        cases = [
            ("[A] [B]", {"[A]": "a", "[B]": "b"}, "a b"),
            # a part that holds another's marker is put in as it is
            ("[A] [B]", {"[A]": "[B]", "[B]": "b"}, "[B] b"),
            ("[A]", {"[A]": "a", "[B]": "b"}, None),
            ("[A] [A] [B]", {"[A]": "a", "[B]": "b"}, None),
        ]
        for page, parts, expected in cases:
            with self.subTest(page=page, parts=parts):
                if expected is None:
                    with self.assertRaises(SystemExit):
                        bundle_page.put_in(page, parts)
                else:
                    self.assertEqual(bundle_page.put_in(page, parts), expected)


class Page(unittest.TestCase):
    def test_bundled_from_the_named_xterm_alone(self):
        with tempfile.TemporaryDirectory() as scratch:
            root = pathlib.Path(scratch)
            (root / "web").mkdir()
            (root / "web" / "torus.html").write_text(TEMPLATE)
            (root / "web" / "page.js").write_text(SCRIPT)
            (root / "web" / "host.js").write_text(HOST)
            # A copy beside the script, which a plain bundler would find first.
            xterm_package(root / "web" / "node_modules" / "@xterm" / "xterm", "the copy beside")
            xterm_package(root / "pinned" / "@xterm" / "xterm", "the pinned xterm")
            (root / "LICENSE").write_text("the licence of torus\n")
            (root / "torus.wasm").write_bytes(b"\0asm\1\0\0\0")
            made = subprocess.run(
                [
                    sys.executable,
                    BUNDLE_PAGE,
                    "--esbuild",
                    ESBUILD,
                    "--template",
                    root / "web" / "torus.html",
                    "--script",
                    root / "web" / "page.js",
                    "--xterm",
                    root / "pinned" / "@xterm" / "xterm",
                    "--license",
                    root / "LICENSE",
                    "--module",
                    root / "torus.wasm",
                    "--set",
                    "TORUS_VERSION=1.2.3",
                    "--output",
                    root / "out" / "torus.html",
                ],
                capture_output=True,
                text=True,
                check=False,
            )
            self.assertEqual(made.returncode, 0, made.stderr)
            page = (root / "out" / "torus.html").read_text()
        for held in (
            "<title>torus 1.2.3</title>",
            "the pinned xterm",
            "from the host",
            '<script type="text/plain" id="module">0061736d01000000</script>',
            "the licence of torus",
            "the licence of the pinned xterm",
            "cursor:text",
        ):
            with self.subTest(held=held):
                self.assertIn(held, page)
        for absent in ("the copy beside", "import ", "export ", "@xterm/xterm", "@page.js@"):
            with self.subTest(absent=absent):
                self.assertNotIn(absent, page)


if __name__ == "__main__":
    unittest.main()
