"""Every test that the engineers' documents name exists in this build.

The documents are CONTRIBUTING.md, README.md and doc/*.md. A test's name is written there in
backticks: a GoogleTest test as Suite.Name (Prefix/Suite.Name for a table, with * standing for
any part, as in Seeds/RandomAngles.*), a CTest test as its snake_case name, or any name right
after the word "test". Each must match a test that `ctest -N` lists in the build. A snake_case
word that names no test but is a word of the code (a function, a variable, a target) is the
code's, not a test's, and is left alone. Names of families of tests that exist only where
something is missing, missing:TOOL and those written with a <placeholder>, are listed as not
checked.

Usage: check_test_names.py --ctest CTEST --build BUILD-DIR --source SOURCE-DIR
"""

import argparse
import fnmatch
import pathlib
import re
import subprocess
import sys

FENCE = re.compile(r"^(```|~~~)")
INLINE_CODE = re.compile(r"`([^`]+)`")
CALLED_A_TEST = re.compile(r"\btests? `([^`]+)`")
GOOGLETEST_NAME = re.compile(r"(?:\w+/)?[A-Z]\w*\.[A-Z*][\w*]*(?:/[\w*]+)?")
CTEST_NAME = re.compile(r"[a-z][a-z0-9]*(?:_[a-z0-9]+)+(?::\S+)?|[a-z]\w*:(?!:)\S+")
WORD = re.compile(r"\w+")
CODE_SUFFIXES = {".cpp", ".hpp", ".py", ".mjs", ".js", ".cmake", ".in", ".json", ".txt"}


def tracked_files(source: pathlib.Path) -> list[pathlib.Path]:
    """The files under version control, or every file outside build folders."""
    listed = subprocess.run(
        ["git", "-C", str(source), "ls-files", "-z"], capture_output=True, check=False, timeout=60
    )
    if listed.returncode == 0:
        return [source / name for name in listed.stdout.decode().split("\0") if name]
    return [
        path
        for path in source.rglob("*")
        if path.is_file() and not {"build", "node_modules", ".git"} & set(path.parts)
    ]


def documents(files: list[pathlib.Path], source: pathlib.Path) -> list[pathlib.Path]:
    """The engineers' documents among the files."""
    wanted = {"CONTRIBUTING.md", "README.md"}
    return sorted(
        path
        for path in files
        if path.relative_to(source).as_posix() in wanted
        or (path.parent == source / "doc" and path.suffix == ".md")
    )


def code_words(files: list[pathlib.Path], source: pathlib.Path) -> set[str]:
    """Every word of the code, the build's files and the scripts."""
    words: set[str] = set()
    for path in files:
        relative = path.relative_to(source)
        if relative.parts[0] == "doc" or path.suffix == ".md":
            continue
        if path.suffix in CODE_SUFFIXES or relative.parts[0] == "scripts":
            words.update(WORD.findall(path.read_text(errors="replace")))
    return words


def cited_names(path: pathlib.Path) -> list[tuple[int, str]]:
    """The words in backticks outside fenced code that look like tests' names, with their line."""
    cited = []
    fenced = False
    for number, line in enumerate(path.read_text().splitlines(), start=1):
        if FENCE.match(line.strip()):
            fenced = not fenced
            continue
        if fenced:
            continue
        called = set(CALLED_A_TEST.findall(line))
        for code in INLINE_CODE.findall(line):
            if code in called or GOOGLETEST_NAME.fullmatch(code) or CTEST_NAME.fullmatch(code):
                cited.append((number, code))
    return cited


def listed_tests(ctest: str, build: pathlib.Path) -> list[str]:
    """The names of the tests that ctest -N lists in the build, without GoogleTest's comments."""
    listing = subprocess.run(
        [ctest, "-N", "--test-dir", str(build)],
        capture_output=True,
        text=True,
        check=True,
        timeout=120,
    ).stdout
    names = []
    for line in listing.splitlines():
        match = re.match(r"\s*Test\s+#\d+: (.*)$", line)
        if match:
            names.append(match.group(1).split("  #")[0].strip())
    return names


def main() -> int:
    """Checks every test name the documents cite; prints what it checked and what it found."""
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ctest", required=True)
    parser.add_argument("--build", required=True, type=pathlib.Path)
    parser.add_argument("--source", required=True, type=pathlib.Path)
    arguments = parser.parse_args()
    source = arguments.source.resolve()

    tests = listed_tests(arguments.ctest, arguments.build)
    files = tracked_files(source)
    words = code_words(files, source)
    if not tests:
        print(f"FAIL: ctest -N lists no test in {arguments.build}")
        return 1

    checked = 0
    failures = []
    for document in documents(files, source):
        for number, name in cited_names(document):
            where = f"{document.relative_to(source)}:{number}"
            if name.startswith("missing:") or "<" in name:
                print(f"not checked: {where}: `{name}`, a family of tests that may be empty here")
                continue
            if any(fnmatch.fnmatchcase(test, name) for test in tests):
                checked += 1
                print(f"ok: {where}: `{name}`")
            elif not CTEST_NAME.fullmatch(name) or name not in words:
                checked += 1
                failures.append(f"FAIL: {where}: `{name}` names no test of this build")
    for failure in failures:
        print(failure)
    lacking = [test for test in tests if test.startswith("missing:")]
    if failures and lacking:
        print(
            f"this build lacks what {', '.join(lacking)} name: the tests that need it are not "
            "here, and a name above may be one of them"
        )
    print(
        f"{checked} test names cited, {len(failures)} naming no test "
        f"(of the {len(tests)} tests that ctest -N lists)"
    )
    if checked == 0:
        print("FAIL: the documents cite no test: the check would prove nothing")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
