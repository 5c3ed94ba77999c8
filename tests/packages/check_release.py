#!/usr/bin/env python3
"""Makes the release of SOURCE's committed HEAD from a clean clone in WORK, as a maintainer
would, with scripts/release, which proves every file it makes by running it: the release
itself where HEAD is the commit that released its version, else a snapshot, whose version
every file name and BUILDINFO must carry. SHA256SUMS is signed with a key made for the run,
and a changed file or a changed sum must then fail the check. Then the README's commands run
on the release's files, as check_readme_commands.py says. A planted xterm.js in
web/node_modules must not reach the release.

With --twice, reprotest makes it again, unproven, from a second clone, under every variation
that should change nothing and that it can make, and compares the two releases: the same
commit must give the same bytes. A file that differs is named, with diffoscope's account of
it where diffoscope is installed.

The release runs as many jobs as the processors given (--processors, which CTest is told the
test takes), and each release within its share of the test's own time limit (--time-limit, the
one CTest holds it to), less what the test keeps for itself. What it left out (its
left-out.json) fails the test where an entry names no package (a failed npm ci, a proof not
run) and, with --all-tests, where this system's release has the package that brings it.

Its WebAssembly module must hold the SIMD kernel of the module the tests ran (--tested-module),
each instruction as often: a flag of the release's own that replaced the toolchain's would
leave the module's frames right and its kernel scalar.

Usage: check_release.py --source SOURCE --work WORK --processors N --time-limit SECONDS
                        [--all-tests] [--twice] [--tested-module MODULE]
"""

import argparse
import filecmp
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import time

import check_readme_commands

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from releasing import limits, naming  # noqa: E402

# What the planted xterm.js says, in code that a minifier keeps: were it bundled into the
# page, these words would be in it.
PLANTED_WORDS = "a change planted in web/node_modules"
PLANTED_XTERM = (
    "export class Terminal {\n  constructor() {\n"
    f"    throw new Error('{PLANTED_WORDS}');\n  }}\n}}\n"
)
# What finds the vector kernels in a program's code.
KERNELS_CHECK = (
    pathlib.Path(__file__).resolve().parent.parent / "builds" / "check_program_kernels.py"
)
# The files of a release that do not name its version.
UNVERSIONED = {"BUILDINFO", "SHA256SUMS", "SHA256SUMS.minisig"}
# Each change to a signed release, the file changed, and which checks must then fail.
SIGNATURE_CASES = [
    ("nothing", None, []),
    ("a file", "BUILDINFO", ["sha256sum"]),
    ("a sum", "SHA256SUMS", ["minisign", "sha256sum"]),
]
# The second release's variations that reprotest makes (those the release must withstand and
# reprotest can vary here). Not among them, and why:
# - user_group: reprotest changes the account only through sudo to other accounts that this
#   machine would need to have; the user is varied by name (USER, LOGNAME) instead, below.
# - num_cpus: reprotest pins the build to processors chosen by number from 0 to nproc - 1
#   (one of them where this is not varied), which may lie outside those this test was given;
#   the build puts itself back on the test's own processors, and the number of jobs is varied
#   by hand instead: one job in all (CMAKE_BUILD_PARALLEL_LEVEL, which caps the release's
#   jobserver), where the first release runs one a processor.
# - kernel, aslr, domain_host, exec_path: not varied before; the release reads none of them.
# - home: reprotest gives the second build a home that does not exist, and without the variation
#   its source tree; the second release is given a home of its own instead (SECOND_HOME, set
#   on its command line, after reprotest's), which holds git's settings that would change line
#   ends.
VARIATIONS = ["build_path", "environment", "locales", "timezone", "umask"]
# Environment variables the second release gets: another user's name, one job in all, and
# another compiler, generator and flags, which the release's steps must not see. reprotest reads
# each value as a regular expression, and gives the variable a string it matches.
VARIED_ENVIRONMENT = (
    "USER=someone-else;LOGNAME=someone-else;CMAKE_BUILD_PARALLEL_LEVEL=1;"
    r"CXX=clang\+\+;CMAKE_GENERATOR=Ninja;CFLAGS=-O0;CXXFLAGS=-O0"
)
# The second release's home, file by file: git told to write CR LF line ends, by its
# configuration and by the attributes file it reads from a home.
SECOND_HOME = {
    ".gitconfig": "[core]\n\tautocrlf = true\n",
    ".config/git/attributes": "* text eol=crlf\n",
}
# What the test keeps of its time limit for itself: its checks, and the ending of a release
# that outlived its own limit.
KEPT = 300
# A year and a month on.
LATER = "+398days"
# Locales that sort and format otherwise than the C locale, the first installed one used.
OTHER_LOCALES = ["et_EE.UTF-8", "fr_FR.UTF-8", "fr_CH.UTF-8"]


def share(deadline, releases):
    """The seconds each of RELEASES releases still to make may take, before DEADLINE
    (time.monotonic's)."""
    return max(1, int((deadline - time.monotonic()) / releases))


def run(*command, limit=600, **options):
    """What COMMAND writes, standard error included; stops the test, with it, if it fails or
    outlives LIMIT seconds, which ends all it started."""
    try:
        done = limits.run(
            command, limit, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **options
        )
    except subprocess.TimeoutExpired:
        sys.exit(f"{shlex.join(map(str, command))} outlived its limit of {limit} seconds")
    if done.returncode != 0:
        sys.exit(f"{shlex.join(map(str, command))} failed ({done.returncode}):\n{done.stdout}")
    return done.stdout


def release_lacks(package):
    """Whether apt knows this system's release's packages and has none named PACKAGE; False
    where it cannot tell (no apt, or no package lists)."""
    if not shutil.which("apt-cache"):
        return False
    sources = subprocess.run(["apt-cache", "policy"], capture_output=True, text=True, check=False)
    if " Packages\n" not in sources.stdout:
        return False
    policy = subprocess.run(
        ["apt-cache", "policy", package], capture_output=True, text=True, check=False
    )
    return not re.search(r"Candidate: [^(]", policy.stdout)


def release_kind(source, commit):
    """The options the release is made with and the version it must carry, as a regular
    expression: the version itself where COMMIT wrote the changelog's top entry with a
    distribution, else a snapshot of it."""
    changelog = run("git", "-C", source, "show", f"{commit}:doc/changelog")
    changelog_commit = run(
        "git", "-C", source, "log", "-1", "--format=%H", commit, "--", "doc/changelog"
    ).strip()
    version, distribution = naming.changelog_top(changelog)
    if not version or not distribution:
        sys.exit(f"doc/changelog of {commit} starts with no entry: {changelog[:80]!r}")
    if distribution == "UNRELEASED" or changelog_commit != commit:
        return ["--partial", "--snapshot"], rf"{re.escape(version)}[~+]git[0-9]+\.{commit[:7]}"
    return ["--partial"], re.escape(version)


def clone(source, commit, folder):
    """A clean clone of SOURCE at COMMIT in FOLDER."""
    shutil.rmtree(folder, ignore_errors=True)
    run("git", "clone", "--quiet", "--no-hardlinks", source, folder)
    run("git", "-C", folder, "checkout", "--quiet", commit)


def check_names(dist, version):
    """BUILDINFO names the version VERSION (a regular expression) first, and every other file
    but the sums names it too; returns the version."""
    built = (dist / "BUILDINFO").read_text(encoding="utf-8").split("\n", 1)[0]
    if not re.fullmatch(f"torus {version}", built):
        sys.exit(f'BUILDINFO names "{built}", not torus {version}')
    built_version = built.removeprefix("torus ")
    for name in sorted(os.listdir(dist)):
        if built_version not in name and name not in UNVERSIONED:
            sys.exit(f"{name} does not name the version {built_version}")
    return built_version


def check_page(dist):
    """The web page's xterm.js is the one the lock pins, not the one planted."""
    for page in dist.glob("torus-*.html"):
        text = page.read_text(encoding="utf-8")
        if PLANTED_WORDS in text or "Terminal" not in text:
            sys.exit(f"{page.name}: its xterm.js is not the one web/package-lock.json pins")


def check_module(dist, tested):
    """The released WebAssembly module holds the very SIMD kernel of TESTED, the module that the
    tests ran: each of its instructions as often."""
    for module in dist.glob("torus-*-wasm32-wasi.wasm"):
        checker = [sys.executable, KERNELS_CHECK, "--kind", "wasm32", "--disassembler", "wasm-dis"]
        print(run(*checker, "--same-as", tested, module), end="")


def check_signature(dist, work, minisign):
    """The signature vouches for the sums, and the sums for the files: each change is caught."""
    signed = work / "signed"
    for what, changed, failing in SIGNATURE_CASES:
        shutil.rmtree(signed, ignore_errors=True)
        signed.mkdir()
        for name in ("SHA256SUMS", "SHA256SUMS.minisig", "BUILDINFO"):
            shutil.copy(dist / name, signed)
        if changed:
            text = (signed / changed).read_text(encoding="utf-8")
            (signed / changed).write_text(re.sub("[0-9a-f]", "0", text), encoding="utf-8")
        checks = {
            "minisign": [
                minisign,
                "-V",
                "-p",
                str(work / "key.pub"),
                "-m",
                str(signed / "SHA256SUMS"),
            ],
            "sha256sum": ["sha256sum", "-c", "--ignore-missing", "--quiet", "SHA256SUMS"],
        }
        failed = [
            name
            for name, command in checks.items()
            if subprocess.run(command, cwd=signed, capture_output=True, check=False).returncode != 0
        ]
        if failed != failing:
            sys.exit(f"with {what} changed, the check failed in {failed}, not {failing}")
    print("SHA256SUMS.minisig verifies SHA256SUMS, and a changed file or sum is caught")


def check_left_out(listed, all_tests):
    """What the release left out, as the release's LISTED file (JSON) gives it: nothing that
    names no package (a failed npm ci, a proof not run), and, when every test must run, nothing
    for want of a package this system's release has."""
    entries = json.loads(listed.read_text(encoding="utf-8"))
    for entry in entries:
        said = f"{entry['what']}: {entry['why']}"
        if not entry["package"]:
            sys.exit(f"the release left out {said}")
        if all_tests and not release_lacks(entry["package"]):
            sys.exit(
                f"the release left out {said}, for want of the package {entry['package']}, which "
                "this system's release has (scripts/setup release installs it)"
            )
    print(
        f"the release left out {len(entries)} things, each for want of a package this system lacks"
    )


def fuse_mounts(work):
    """Whether disorderfs can mount here (it needs FUSE); says why not where it cannot."""
    if not shutil.which("disorderfs") or not shutil.which("fusermount"):
        print("disorderfs not found (package disorderfs): the file order is not varied")
        return False
    below, above = work / "fuse-probe" / "below", work / "fuse-probe" / "above"
    below.mkdir(parents=True)
    above.mkdir()
    mounted = subprocess.run(
        ["disorderfs", "-q", "--shuffle-dirents=yes", str(below), str(above)],
        capture_output=True,
        text=True,
        check=False,
    )
    if mounted.returncode != 0:
        print(
            f"disorderfs could not mount ({mounted.stderr.strip()}): the file order is not varied"
        )
        return False
    run("fusermount", "-u", str(above))
    shutil.rmtree(work / "fuse-probe")
    return True


def installed_locale():
    """The first of OTHER_LOCALES this system has, or None."""
    have = run("locale", "-a").split()
    normal = {name.lower().replace("utf-8", "utf8") for name in have}
    for name in OTHER_LOCALES:
        if name.lower().replace("utf-8", "utf8") in normal:
            return name
    return None


def make_again(source, commit, work, options, first, deadline):
    """Makes the release again with reprotest, unproven, under every variation it can make
    here, into a second clone, and compares it with FIRST, laid out as reprotest's control:
    FIRST/source-root/dist. Stops the test, naming what differs, if it is not the same."""
    second = work / "second"
    clone(source, commit, second)
    home = work / "second-home"
    for name, text in SECOND_HOME.items():
        (home / name).parent.mkdir(parents=True, exist_ok=True)
        (home / name).write_text(text, encoding="utf-8")
    variations = list(VARIATIONS)
    varied = ["the build path", "time zone", "umask", "user name", "number of jobs"]
    varied.append("home, with git's settings for CR LF line ends in it")
    vary = [f"--vary=environment.variables+={VARIED_ENVIRONMENT}"]
    if shutil.which("faketime"):
        variations.append("time")
        vary.append(f"--vary=time.faketimes+={LATER}")
        varied.append("time")
    else:
        print("faketime not found (package faketime): the time is not varied")
    locale = installed_locale()
    if locale:
        vary.append(f"--vary=locales.locale={locale}")
        varied.append(f"locale ({locale})")
    else:
        print(
            f"none of the locales {', '.join(OTHER_LOCALES)} is installed: reprotest's own is "
            "used, and the programs fall back to the C locale"
        )
        varied.append("locale")
    if fuse_mounts(work):
        variations.append("fileordering")
        varied.append("file order")
    diff = [] if shutil.which("diffoscope") else ["--no-diffoscope"]
    store = work / "compared"
    shutil.rmtree(store, ignore_errors=True)
    # reprotest's scratch folders lie in the test's own folder; npm keeps its cache where it
    # was, outside the home that the variation takes away.
    scratch = work / "scratch"
    scratch.mkdir(exist_ok=True)
    environment = {
        name: value for name, value in os.environ.items() if name != "CMAKE_BUILD_PARALLEL_LEVEL"
    }
    environment.update(
        TMPDIR=str(scratch),
        npm_config_cache=os.environ.get("npm_config_cache", str(pathlib.Path.home() / ".npm")),
    )
    processors = ",".join(str(number) for number in sorted(os.sched_getaffinity(0)))
    limit = share(deadline, 1)
    build = shlex.join(
        ["env", f"HOME={home}", "taskset", "-c", processors, "scripts/release", *options]
        + ["--no-proof", "--out", "dist", "--time-limit", str(limit)]
    )
    command = [
        "reprotest",
        "--verbosity",
        "1",
        "--store-dir",
        str(store),
        "--control-build",
        str(first),
        "--variations=-all," + ",".join(variations),
        *vary,
        *diff,
        "-c",
        build,
        str(second),
        "dist",
    ]
    print(
        f"the second release, under {', '.join(varied)} varied:\n{shlex.join(command)}", flush=True
    )
    try:
        compared = limits.run(command, limit + KEPT // 2, env=environment)
    except subprocess.TimeoutExpired:
        sys.exit(f"the second release, under reprotest, outlived its limit of {limit} seconds")
    if compared.returncode == 0:
        count = sum(1 for _ in (first / "source-root" / "dist").iterdir())
        print(
            f"two releases of {commit}, made under {', '.join(varied)} varied: the same {count} "
            "files, byte for byte"
        )
        return
    again = store / "experiment-1" / "source-root" / "dist"
    if not again.is_dir():
        sys.exit(
            f"the second release, under {', '.join(varied)} varied, failed (reprotest: "
            f"{compared.returncode})"
        )
    comparison = filecmp.dircmp(first / "source-root" / "dist", again)
    _, differing, unreadable = filecmp.cmpfiles(
        comparison.left, comparison.right, comparison.common_files, shallow=False
    )
    sys.exit(
        f"two releases of {commit}, made under {', '.join(varied)} varied, differ in: "
        f"{differing + unreadable}; only in the first: {comparison.left_only}; "
        f"only in the second: {comparison.right_only}"
    )


def main():
    """Makes the release, proves what the release itself does not, and makes it again."""
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--source", required=True)
    arguments.add_argument("--work", required=True, type=pathlib.Path)
    arguments.add_argument("--all-tests", action="store_true")
    arguments.add_argument("--twice", action="store_true")
    arguments.add_argument("--processors", type=int, required=True)
    arguments.add_argument("--time-limit", type=int, required=True)
    arguments.add_argument("--tested-module", help="the WebAssembly module the tests ran")
    options = arguments.parse_args()
    work = options.work.resolve()
    deadline = time.monotonic() + options.time_limit - KEPT

    head = subprocess.run(
        ["git", "-C", options.source, "rev-parse", "HEAD"],
        capture_output=True,
        text=True,
        check=False,
    )
    if head.returncode != 0:
        print(
            f"SKIPPED: {options.source} is not a git checkout, and a release is made from a commit"
        )
        return
    commit = head.stdout.strip()
    release_options, version = release_kind(options.source, commit)

    # A mount left in the folder by a run cut short goes first.
    for line in pathlib.Path("/proc/self/mounts").read_text(encoding="utf-8").splitlines():
        point = line.split()[1]
        if point.startswith(f"{work}/"):
            subprocess.run(["fusermount", "-u", "-q", point], capture_output=True, check=False)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)

    # A key made for the run signs both releases.
    minisign = shutil.which("minisign")
    if minisign:
        run(minisign, "-G", "-W", "-p", str(work / "key.pub"), "-s", str(work / "key.sec"))
        release_options += ["--sign", str(work / "key.sec")]
    elif options.all_tests and not release_lacks("minisign"):
        sys.exit("minisign not found: the release's signature not tested (package minisign)")
    else:
        print("minisign not found (package minisign): the release is not signed")

    print(f"the release of {commit}", flush=True)
    first_clone = work / "first" / "torus"
    clone(options.source, commit, first_clone)
    xterm = first_clone / "web" / "node_modules" / "@xterm" / "xterm"
    (xterm / "lib").mkdir(parents=True, exist_ok=True)
    (xterm / "lib" / "xterm.mjs").write_text(PLANTED_XTERM, encoding="utf-8")
    (xterm / "package.json").write_text(
        '{\n  "version": "0.0.0",\n  "module": "lib/xterm.mjs"\n}\n', encoding="utf-8"
    )
    # Laid out as reprotest's control build, for the comparison.
    control = work / "first-release"
    dist = control / "source-root" / "dist"
    environment = dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL=str(options.processors))
    limit = share(deadline, 2 if options.twice else 1)
    said = run(
        *(first_clone / "scripts" / "release", *release_options, "--out", str(dist)),
        *("--time-limit", str(limit)),
        limit=limit + KEPT // 2,
        env=environment,
    )
    print(said)

    check_names(dist, version)
    check_page(dist)
    if options.tested_module:
        check_module(dist, options.tested_module)
    if minisign:
        check_signature(dist, work, minisign)
    check_left_out(first_clone / "build" / "release" / "left-out.json", options.all_tests)
    check_readme_commands.check(
        first_clone / "README.md",
        dist,
        work / "readme-commands",
        options.processors,
        work / "key.pub" if minisign else None,
    )

    if options.twice:
        make_again(options.source, commit, work, release_options, control, deadline)


if __name__ == "__main__":
    main()
