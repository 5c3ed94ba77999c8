"""The release's jobs: one GNU make jobserver shared by every step, so that at no moment more
compilers and emulated programs run than the processors the release may use.

The pool holds a token per processor. A step takes one before it starts and gives it back when
it ends; every make that a step runs (through cmake --build, which passes the pipe on) runs its
first job on the step's token and takes another from the pool for each job more."""
import os
import queue
import select
import subprocess
import sys
import threading
import traceback


def processors_allowed(environment):
    """How many processors the release may use: those this process may run on, or fewer where
    CMAKE_BUILD_PARALLEL_LEVEL asks for fewer."""
    count = len(os.sched_getaffinity(0))
    asked = environment.get("CMAKE_BUILD_PARALLEL_LEVEL", "")
    if asked.isdigit() and int(asked) > 0:
        count = min(count, int(asked))
    return count


class Failed(Exception):
    """A step's command failed; its message says which and how."""


class Pool:
    """The jobserver: a pipe holding a token per processor, passed to every command run."""

    def __init__(self, processors):
        self.processors = processors
        self.read_end, self.write_end = os.pipe()
        os.write(self.write_end, b"+" * processors)

    def makeflags(self):
        """MAKEFLAGS for the makes run under the pool."""
        return f" -j{self.processors} --jobserver-auth={self.read_end},{self.write_end}"

    def take(self):
        """Waits for a token. make sets the pipe not to block, so the wait is select's."""
        while True:
            select.select([self.read_end], [], [])
            try:
                if os.read(self.read_end, 1):
                    return
            except (BlockingIOError, InterruptedError):
                continue

    def give(self):
        """Returns a token."""
        os.write(self.write_end, b"+")


class Steps:
    """Steps of the release run at once, each in a thread with its own log, each holding a
    token of the pool while it runs; they start in the order asked for, as tokens free."""

    def __init__(self, pool, logs, environment, top):
        self.pool = pool
        self.logs = logs
        self.environment = environment
        self.top = top
        self.started = []
        self.threads = []
        self.waiting = queue.Queue()
        self.dispatcher = None

    def run(self, log, command, environment=None, **options):
        """Runs COMMAND in the source tree, its output appended to LOG; raises Failed where it
        fails."""
        log.write("+ " + " ".join(command) + "\n")
        log.flush()
        done = subprocess.run(command, cwd=options.pop("cwd", self.top), stdout=log, stderr=subprocess.STDOUT,
                              env=environment or self.environment,
                              pass_fds=(self.pool.read_end, self.pool.write_end), **options)
        if done.returncode:
            raise Failed(f"{command[0]} ended with status {done.returncode}")

    def start(self, name, work, *arguments):
        """Starts WORK(run, log, *ARGUMENTS) as the step NAME once a token is free, after the
        steps asked for before it; a step that ends well leaves a status file beside its log."""
        self.started.append(name)
        self.waiting.put((name, work, arguments))
        if self.dispatcher is None:
            self.dispatcher = threading.Thread(target=self.dispatch, name="dispatcher")
            self.dispatcher.start()

    def dispatch(self):
        """Gives each waiting step, in turn, a token and a thread; ends at None."""
        while True:
            waiting = self.waiting.get()
            if waiting is None:
                return
            self.pool.take()
            thread = threading.Thread(target=self.step, args=waiting, name=waiting[0])
            thread.start()
            self.threads.append(thread)

    def step(self, name, work, arguments):
        """Runs the step NAME on the token taken for it, and gives the token back."""
        try:
            with open(os.path.join(self.logs, name + ".log"), "w", encoding="utf-8",
                      errors="surrogateescape") as log:
                try:
                    work(lambda *command, **options: self.run(log, list(command), **options), log, *arguments)
                except Failed as failure:
                    log.write(f"{failure}\n")
                    return
                except Exception:  # a fault of the step's own code: its log says where
                    log.write(traceback.format_exc())
                    return
            open(os.path.join(self.logs, name + ".done"), "w").close()
        finally:
            self.pool.give()

    def finish(self, say):
        """Waits for every step started; True when each ended well, else False once the last
        lines of each failed step's log are shown."""
        if self.dispatcher is not None:
            self.waiting.put(None)
            self.dispatcher.join()
            self.dispatcher = None
        for thread in self.threads:
            thread.join()
        failed = False
        for name in self.started:
            if not os.path.exists(os.path.join(self.logs, name + ".done")):
                say(f"{name} failed:")
                with open(os.path.join(self.logs, name + ".log"), encoding="utf-8", errors="replace") as log:
                    sys.stdout.write("".join(log.readlines()[-40:]))
                sys.stdout.flush()
                failed = True
        self.started, self.threads = [], []
        return not failed
