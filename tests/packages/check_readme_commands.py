#!/usr/bin/env python3
"""Runs the Linux commands the README gives a user, read from the README itself, on the files
of a release in DIST: the check of a download, signed and unsigned, and with a file or the sums
changed; the first block of "Debian and Ubuntu" and of "Any Linux" (those of the x86-64 files,
where this machine is one); "Running it"; and the source as "The source", the Quick start's
first command and "From the source" build, install and package it, in that order. The web
page's and the WebAssembly module's commands are not run.

Each line runs as the shell reads it, from the folder its block's earlier `cd` lines lead to.
A line that runs the program, which never ends, counts once the README's picture of the first
frame is among what it wrote; it is then stopped. Every line has a limit on how long it may
hang, which ends all it started.

What cannot run here as written, and what runs instead:
- `sudo apt install` of a Debian package (minisign): needs root and the network; the program
  must be installed already. Of a file (./torus_*.deb): apt only simulates the install, and
  the package is unpacked with dpkg-deb where the lines after it find its program. `sudo apt
  remove`: nothing was installed.
- The project's public key: the release was signed with the run's key, KEY, put in its place.
- The source's name: the README names the released version's, the release its own version's.
- Other `sudo` lines: run as root, where this runs as root (the commands before and after them
  then as an unprivileged user, in a tree of that user's, as a user with sudo would), with
  /usr/local a scratch folder in a mount namespace of their own, or, where none can be made,
  with that folder's path written in /usr/local's place; left out where this is not root.

Usage: check_readme_commands.py --readme README.md --dist DIST --work WORK --processors N
                                [--public-key KEY]
"""

import argparse
import os
import pathlib
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time

# How long a line may go without ending or drawing the first frame before it counts as hung:
# long enough to build the program, and not a measure of speed.
HANG_LIMIT = 30 * 60
# The unprivileged user the commands run as where the test runs as root: nobody.
USER_ID = 65534
# The processor the README's "Debian and Ubuntu" and "Any Linux" commands name the files of.
PROCESSOR = "x86_64"
# The download check's cases: what is checked, whether SHA256SUMS.minisig is there, the file
# changed (None: none), and whether the sums' block and the signature's must then pass (None:
# not run).
DOWNLOAD_CASES = [
    ("a signed release", True, None, True, True),
    ("an unsigned snapshot", False, None, True, None),
    ("a file changed", False, "archive", False, None),
    ("a sum changed", True, "SHA256SUMS", False, False),
]
# A line that runs the program: `torus` as a command of its own, not a file named after it.
RUNS_PROGRAM = re.compile(r"(^|[ /])torus($| *\|)")
# A paragraph's or heading's name: "## Name", "### Name" or "**Name.** ...".
SECTION = re.compile(r"^(?:#{2,3} (.+)|\*\*(.+?)\.\*\*)")


def sections(readme):
    """The README's ```sh blocks by the heading or bold paragraph name they come under: a list
    of blocks, each a list of lines, for each name."""
    found = {}
    name = None
    block = None
    for line in readme.split("\n"):
        if block is not None:
            if line == "```":
                found.setdefault(name, []).append(block)
                block = None
            else:
                block.append(line)
            continue
        if line == "```sh":
            block = []
            continue
        heading = SECTION.match(line)
        if heading:
            name = heading.group(1) or heading.group(2)
    return found


def blocks(readme, name, count):
    """The COUNT first ```sh blocks of the section NAME; stops the test if it has fewer."""
    found = sections(readme).get(name, [])
    if len(found) < count:
        sys.exit(f"the README's {name!r} has {len(found)} sh blocks, not {count}")
    return found[:count]


def frame_lines(readme):
    """The README's picture of the first frame: the lines of its first ```text block."""
    lines = readme.split("\n")
    start = lines.index("```text") + 1
    return lines[start : lines.index("```", start)]


def shows_frame(output, frame):
    """Whether OUTPUT (bytes) holds the lines of FRAME one after another, each line as the
    picture shows it, but for the blanks after it."""
    lines = [line.rstrip(" ") for line in output.decode("latin-1").split("\n")]
    return any(lines[start : start + len(frame)] == frame for start in range(len(lines)))


class Runner:
    """Runs a block's lines in a folder, as a user, with root's lines as root where it can."""

    def __init__(self, work, frame, processors):
        self.work = work
        self.frame = frame
        self.root = os.geteuid() == 0
        self.as_user = []
        self.environment = dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL=str(processors))
        self.prefix = work / "usr-local"
        self.prefix.mkdir(parents=True, exist_ok=True)
        if self.root and self.reachable():
            home = work / "home"
            home.mkdir(exist_ok=True)
            self.as_user = [
                "setpriv",
                f"--reuid={USER_ID}",
                f"--regid={USER_ID}",
                "--clear-groups",
                "env",
                f"HOME={home}",
            ]
            os.chown(work, USER_ID, USER_ID)
            os.chown(home, USER_ID, USER_ID)
            print(f"the user's commands run as user {USER_ID}, the sudo commands as root")
        elif self.root:
            print(f"{work} is not reachable by user {USER_ID}: every command runs as root")
        else:
            print("not root: the README's sudo commands but apt's are left out")
        self.private_mounts = self.root and self.run_as_root("true", quiet=True) == 0

    def reachable(self):
        """Whether the unprivileged user may enter the work folder."""
        probe = subprocess.run(
            ["setpriv", f"--reuid={USER_ID}", f"--regid={USER_ID}", "--clear-groups"]
            + ["test", "-x", str(self.work)],
            timeout=HANG_LIMIT,
            check=False,
        )
        return probe.returncode == 0

    def run_as_root(self, line, folder=None, quiet=False):
        """Runs LINE as root with /usr/local the scratch prefix, in a mount namespace of its own;
        returns its status."""
        mount = f"mount --bind {shlex.quote(str(self.prefix))} /usr/local && exec bash -e -c "
        command = ["unshare", "--mount", "--propagation", "private", "sh", "-c", mount + '"$0"']
        done = subprocess.run(
            command + [line],
            cwd=folder,
            env=self.environment,
            capture_output=quiet,
            timeout=HANG_LIMIT,
            check=False,
        )
        return done.returncode

    def own(self, path):
        """Hands PATH, and all below it, to the user the commands run as."""
        if self.as_user:
            for folder, names, files in os.walk(path):
                for name in [folder, *(os.path.join(folder, name) for name in names + files)]:
                    os.lchown(name, USER_ID, USER_ID)

    def block(self, lines, folder, what, path=None):
        """Runs the LINES of a block from FOLDER; stops the test, naming WHAT, where one fails.
        PATH is put before the PATH the lines find programs in. Returns the folder the block
        ends in."""
        environment = dict(self.environment)
        if path:
            environment["PATH"] = f"{path}:{environment['PATH']}"
        for line in lines:
            moved = re.fullmatch(r"cd (\S+)", line)
            if moved:
                folder = folder / moved.group(1)
                print(f"{what}: $ {line}")
                continue
            failed = self.line(line, folder, environment)
            if failed:
                sys.exit(f"{what}: `{line}` {failed}")
        return folder

    def line(self, line, folder, environment):
        """Runs one LINE; what went wrong, or None."""
        print(f"  $ {line}", flush=True)
        installs = re.fullmatch(r"sudo apt install (.+)", line)
        if installs:
            return self.apt_install(installs.group(1), folder, environment)
        if re.fullmatch(r"sudo apt remove .+", line):
            print("    left out: nothing was installed")
            return None
        if line.startswith("sudo "):
            if not self.root:
                print("    left out: needs root")
                return None
            command = line.removeprefix("sudo ")
            if self.private_mounts:
                status = self.run_as_root(command, folder)
            else:
                command = command.replace("/usr/local", shlex.quote(str(self.prefix)))
                print(f"    no mount namespace here: run as `{command}`")
                status = subprocess.run(
                    ["bash", "-e", "-c", command],
                    cwd=folder,
                    env=environment,
                    timeout=HANG_LIMIT,
                    check=False,
                ).returncode
            return f"failed ({status})" if status else None
        return self.watch(line, folder, environment)

    def apt_install(self, what, folder, environment):
        """`sudo apt install WHAT`: of a file, simulated, and the package unpacked into the work
        folder's unpacked/, whose usr/bin the lines after it find; of Debian's packages, left out
        where their programs are installed."""
        if not what.startswith("./"):
            missing = [name for name in what.split() if not shutil.which(name)]
            if missing:
                return f"needs {', '.join(missing)} installed"
            print("    left out: needs root and the network; installed already")
            return None
        plan = subprocess.run(
            ["bash", "-c", f"apt-get install --simulate {what}"],
            cwd=folder,
            env=environment,
            capture_output=True,
            text=True,
            timeout=HANG_LIMIT,
            check=False,
        ).stdout
        if not re.search(r"^Inst torus |^torus is already the newest version", plan, re.M):
            return f"would not install:\n{plan}"
        packages = subprocess.run(
            ["bash", "-c", f"ls {what}"],
            cwd=folder,
            capture_output=True,
            text=True,
            timeout=HANG_LIMIT,
            check=False,
        ).stdout.split()
        for package in packages:
            root = self.work / "unpacked"
            subprocess.run(
                ["dpkg-deb", "--extract", folder / package, root], timeout=HANG_LIMIT, check=True
            )
            print(f"    simulated; unpacked into {root}")
        return None

    def watch(self, line, folder, environment):
        """Runs LINE as the user until it ends or, where it runs the program, draws the first
        frame; what went wrong, or None."""
        output = self.work / "output"
        runs_program = RUNS_PROGRAM.search(line)
        with open(output, "wb") as written:
            process = subprocess.Popen(
                [*self.as_user, "bash", "-e", "-c", line],
                cwd=folder,
                env=environment,
                stdout=written,
                stderr=subprocess.STDOUT,
                stdin=subprocess.DEVNULL,
                start_new_session=True,
            )
            started = time.monotonic()
            try:
                while process.poll() is None:
                    if runs_program and shows_frame(output.read_bytes(), self.frame):
                        print("    drew the first frame (and was stopped, if it had not ended)")
                        return None
                    if time.monotonic() - started > HANG_LIMIT:
                        return f"hung for {HANG_LIMIT} s:\n{tail(output)}"
                    time.sleep(0.2)
            finally:
                if process.poll() is None:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        if process.returncode != 0:
            return f"failed ({process.returncode}):\n{tail(output)}"
        if runs_program and not shows_frame(output.read_bytes(), self.frame):
            return f"ended without the first frame:\n{tail(output)}"
        return None


def tail(output):
    """The last lines of the file OUTPUT."""
    return "\n".join(output.read_text(encoding="latin-1").split("\n")[-30:])


def check_download(readme, dist, work, public_key):
    """The README's check of a download, both blocks as written but the key, on the x86-64
    archive: the sums always, the signature where the release has one; a changed file or sum
    must make the check that vouches for it fail."""
    checking = sections(readme).get("Checking a download", [])
    sums_block = next((block for block in checking if "sha256sum -c" in "\n".join(block)), None)
    signature_block = next((block for block in checking if "minisign -V" in "\n".join(block)), None)
    if not sums_block or not signature_block:
        sys.exit("the README's 'Checking a download' gives no sha256sum -c, or no minisign -V")
    signed = (dist / "SHA256SUMS.minisig").exists()
    if signed and not public_key:
        sys.exit("the release is signed, and no public key was given to check it with")
    if signed:
        key = public_key.read_text(encoding="utf-8").split("\n")[1]
        sums_block, signature_block = (
            [re.sub(r"-P \S+", f"-P {key}", line) for line in block]
            for block in (sums_block, signature_block)
        )
    archive = next(dist.glob(f"torus-*-linux-{PROCESSOR}.tar.gz"), None)
    if not archive:
        sys.exit(f"the release has no {PROCESSOR} archive to check the download of")
    for what, with_signature, changed, sums_pass, signature_passes in DOWNLOAD_CASES:
        if with_signature and not signed:
            print(f"the check of a download, {what}: the release is unsigned, left out")
            continue
        folder = work / "download"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        names = ["SHA256SUMS", archive.name] + (["SHA256SUMS.minisig"] if with_signature else [])
        for name in names:
            shutil.copy(dist / name, folder)
        if changed == "archive":
            data = bytearray((folder / archive.name).read_bytes())
            data[len(data) // 2] ^= 1
            (folder / archive.name).write_bytes(bytes(data))
        elif changed == "SHA256SUMS":
            sums = (folder / changed).read_text(encoding="utf-8")
            line = re.compile(rf"^[0-9a-f]{{64}}(?=  {re.escape(archive.name)}$)", re.M)
            (folder / changed).write_text(line.sub("0" * 64, sums), encoding="utf-8")
        checks = [("the sums", sums_block, sums_pass)]
        if with_signature:
            checks.append(("the signature", signature_block, signature_passes))
        for name, block, passes in checks:
            commands = []
            for line in block:
                installs = re.fullmatch(r"sudo apt install (.+)", line)
                if not installs:
                    commands.append(line)
                elif not all(shutil.which(name) for name in installs.group(1).split()):
                    sys.exit(f"`{line}`: left out, needs root and the network; install it first")
            done = subprocess.run(
                ["bash", "-e", "-c", "\n".join(commands)],
                cwd=folder,
                capture_output=True,
                text=True,
                timeout=HANG_LIMIT,
                check=False,
            )
            if (done.returncode == 0) != passes:
                sys.exit(
                    f"the check of a download, {what}: {name} "
                    f"{'failed' if passes else 'passed'} ({done.returncode}):\n"
                    f"{done.stdout}{done.stderr}"
                )
            print(f"the check of a download, {what}: {name} {'pass' if passes else 'fail'}")


def main():
    """Runs each document's commands on the release and stops the test at the first that
    fails."""
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--readme", required=True, type=pathlib.Path)
    arguments.add_argument("--dist", required=True, type=pathlib.Path)
    arguments.add_argument("--work", required=True, type=pathlib.Path)
    arguments.add_argument("--processors", required=True, type=int)
    arguments.add_argument("--public-key", type=pathlib.Path)
    options = arguments.parse_args()
    check(options.readme, options.dist, options.work, options.processors, options.public_key)


def check(readme_path, dist, work, processors, public_key=None):
    """Runs the README at README_PATH's commands on the release in DIST, in the scratch folder
    WORK."""
    readme = readme_path.read_text(encoding="utf-8")
    dist = dist.resolve()
    work = work.resolve()
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    check_download(readme, dist, work, public_key)

    here = subprocess.run(["uname", "-m"], capture_output=True, text=True, check=True).stdout
    if here.strip() != PROCESSOR:
        print(f"this machine is no {PROCESSOR}: the commands of its files are left out")
        return
    frame = frame_lines(readme)
    runner = Runner(work, frame, processors)
    files = work / "files"
    files.mkdir()
    for name in os.listdir(dist):
        shutil.copy(dist / name, files)
    runner.own(files)

    (debian,) = blocks(readme, "Debian and Ubuntu", 1)
    runner.block(debian, files, "Debian and Ubuntu", path=work / "unpacked" / "usr" / "bin")
    (static,) = blocks(readme, "Any Linux", 1)
    runner.block(static, files, "Any Linux")
    (running,) = blocks(readme, "Running it", 1)
    runner.block(running, files, "Running it", path=work / "unpacked" / "usr" / "bin")

    # The source, as the README unpacks it, under the name of this release's version.
    (unpack,) = blocks(readme, "The source", 1)
    named = re.search(r"torus-([0-9][^ /]*?)\.tar\.gz", "\n".join(unpack))
    version = (dist / "BUILDINFO").read_text(encoding="utf-8").split("\n")[0].split()[1]
    unpack = [line.replace(f"torus-{named.group(1)}", f"torus-{version}") for line in unpack]
    source = runner.block(unpack, files, "The source")
    quick_start = blocks(readme, "Quick start", 1)[0]
    runner.block(quick_start, source, "Quick start")
    for block in blocks(readme, "From the source", 1) + sections(readme)["From the source"][1:]:
        runner.block(block, source, "From the source")

    manifest = source / "build" / "program" / "install_manifest.txt"
    if runner.root:
        installed = manifest.read_text(encoding="utf-8").split()
        # Without a mount namespace the lines ran with the scratch prefix in /usr/local's place.
        program = "/usr/local" if runner.private_mounts else str(runner.prefix)
        program += "/bin/torus"
        if program not in installed:
            sys.exit(f"the install put no {program} in place: {installed}")
        left = [str(path) for path in runner.prefix.rglob("*") if not path.is_dir()]
        if left:
            sys.exit(f"uninstall left {left} in /usr/local")
    print("the README's commands: as written, on the release's files, each did what it says")


if __name__ == "__main__":
    main()
