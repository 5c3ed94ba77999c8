// Runs torus.wasm, the program as any WASI runtime runs it, on the page's own thread, and
// hands what it writes to the page. Its pause is a real wait that leaves the page free: the
// module is built with Binaryen's asyncify, so that at poll_oneoff it unwinds to here, a timer
// runs out, and it rewinds to where it stopped. Held, it stays in its pause until let go.
// page.js imports runProgram and holdProgram.

const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_NOENT = 44;
const ERRNO_NOSYS = 52;

// The program's descriptors: standard output and error, and /dev/tty, opened in the one
// directory there is, /dev; all of them lead to the page's terminal.
const STDOUT = 1;
const STDERR = 2;
const DEV = 3;
const TTY = 4;
const FILETYPE_CHARACTER_DEVICE = 2;
const FILETYPE_DIRECTORY = 3;
const EVENTTYPE_CLOCK = 0;
const EVENTTYPE_FD_WRITE = 2;
const SUBCLOCKFLAGS_ABSTIME = 1;
const ASYNCIFY_UNWINDING = 1;

class Exit {
  constructor(code) {
    this.code = code;
  }
}

let exports = null;
let asyncifyData = 0;  // the saved call stack's bounds, then the stack itself
let rewinding = false;
let wakeAfterMs = 0;
let host = null;  // where the program's output, its end and its failures go
let held = false;
let pausing = false;  // the program is in its pause, unwound
let wakeAt = 0;  // when its pause is over, by performance.now()
let wakeTimer = null;

const memory = () => exports.memory;
const view = () => new DataView(memory().buffer);

// A copy of the bytes of an iovec array, in order.
function gather(iovs, count) {
  const dv = view();
  let total = 0;
  for (let i = 0; i < count; i++) total += dv.getUint32(iovs + 8 * i + 4, true);
  const bytes = new Uint8Array(total);
  let offset = 0;
  for (let i = 0; i < count; i++) {
    const start = dv.getUint32(iovs + 8 * i, true);
    const length = dv.getUint32(iovs + 8 * i + 4, true);
    bytes.set(new Uint8Array(memory().buffer, start, length), offset);
    offset += length;
  }
  return bytes;
}

// The nanoseconds from now until a clock subscription's timeout.
function clockDelayNs(dv, subscription) {
  const clock = dv.getUint32(subscription + 16, true);
  const timeout = dv.getBigUint64(subscription + 24, true);
  if ((dv.getUint16(subscription + 40, true) & SUBCLOCKFLAGS_ABSTIME) === 0) return timeout;
  const nowMs = clock === 0 ? Date.now() : performance.now();
  const now = BigInt(Math.floor(nowMs * 1e6));
  return timeout > now ? timeout - now : 0n;
}

// Reports every subscription as come due: the clocks have run out, the outputs take bytes.
function reportEvents(dv, subscriptions, events, count, eventCountPtr) {
  for (let i = 0; i < count; i++) {
    const subscription = subscriptions + 48 * i;
    const event = events + 32 * i;
    const tag = dv.getUint8(subscription + 8);
    dv.setBigUint64(event, dv.getBigUint64(subscription, true), true);  // userdata
    dv.setUint16(event + 8, ERRNO_SUCCESS, true);
    dv.setUint8(event + 10, tag === 0 ? EVENTTYPE_CLOCK : EVENTTYPE_FD_WRITE);
    dv.setBigUint64(event + 16, 0n, true);
    dv.setUint16(event + 24, 0, true);
  }
  dv.setUint32(eventCountPtr, count, true);
}

const wasi = {
  fd_write(fd, iovs, iovCount, writtenPtr) {
    if (fd !== STDOUT && fd !== STDERR && fd !== TTY) return ERRNO_BADF;
    const bytes = gather(iovs, iovCount);
    view().setUint32(writtenPtr, bytes.length, true);
    if (fd === STDERR) {
      console.error(new TextDecoder().decode(bytes));
    } else {
      host.output(bytes);
    }
    return ERRNO_SUCCESS;
  },

  // Sleeps by unwinding out of the module; on the way back in, the wait is over.
  poll_oneoff(subscriptions, events, count, eventCountPtr) {
    const dv = view();
    if (rewinding) {
      exports.asyncify_stop_rewind();
      rewinding = false;
      reportEvents(dv, subscriptions, events, count, eventCountPtr);
      return ERRNO_SUCCESS;
    }
    let delayNs = null;
    for (let i = 0; i < count; i++) {
      const subscription = subscriptions + 48 * i;
      if (dv.getUint8(subscription + 8) !== 0) {  // an output: writable at once
        delayNs = 0n;
        break;
      }
      const delay = clockDelayNs(dv, subscription);
      if (delayNs === null || delay < delayNs) delayNs = delay;
    }
    if (delayNs === null || delayNs === 0n) {
      reportEvents(dv, subscriptions, events, count, eventCountPtr);
      return ERRNO_SUCCESS;
    }
    wakeAfterMs = Number(delayNs / 1000000n);
    exports.asyncify_start_unwind(asyncifyData);
    return ERRNO_SUCCESS;
  },

  fd_fdstat_get(fd, statPtr) {
    if (fd > TTY) return ERRNO_BADF;
    const dv = view();
    dv.setUint8(statPtr, fd === DEV ? FILETYPE_DIRECTORY : FILETYPE_CHARACTER_DEVICE);
    dv.setUint16(statPtr + 2, 0, true);
    dv.setBigUint64(statPtr + 8, 0xffffffffffffffffn, true);   // every right
    dv.setBigUint64(statPtr + 16, 0xffffffffffffffffn, true);  // and to pass them on
    return ERRNO_SUCCESS;
  },

  fd_prestat_get(fd, prestatPtr) {
    if (fd !== DEV) return ERRNO_BADF;
    const dv = view();
    dv.setUint8(prestatPtr, 0);  // a directory
    dv.setUint32(prestatPtr + 4, '/dev'.length, true);
    return ERRNO_SUCCESS;
  },

  fd_prestat_dir_name(fd, pathPtr, length) {
    if (fd !== DEV) return ERRNO_BADF;
    new Uint8Array(memory().buffer, pathPtr, length).set(new TextEncoder().encode('/dev').subarray(0, length));
    return ERRNO_SUCCESS;
  },

  path_open(dirFd, lookupFlags, pathPtr, pathLength, openFlags, rightsBase, rightsInheriting,
            fdFlags, fdPtr) {
    const path = new TextDecoder().decode(new Uint8Array(memory().buffer, pathPtr, pathLength));
    if (dirFd !== DEV || path !== 'tty') return ERRNO_NOENT;
    view().setUint32(fdPtr, TTY, true);
    return ERRNO_SUCCESS;
  },

  fd_close(fd) {
    return fd === TTY ? ERRNO_SUCCESS : ERRNO_BADF;
  },

  proc_exit(code) {
    throw new Exit(code);
  },
};

// Runs the program until it ends or pauses; a pause resumes it when its time is up, unless
// the program is held.
function run() {
  try {
    exports._start();
  } catch (error) {
    if (error instanceof Exit) {
      host.exit(error.code);
      return;
    }
    host.failure(error);
    return;
  }
  if (exports.asyncify_get_state() === ASYNCIFY_UNWINDING) {
    exports.asyncify_stop_unwind();
    pausing = true;
    wakeAt = performance.now() + wakeAfterMs;
    wakeWhenDue();
  } else {
    host.exit(0);
  }
}

// Sets the timer that ends the pause, if the program is in it and not held.
function wakeWhenDue() {
  if (!pausing || held || wakeTimer !== null) return;
  wakeTimer = setTimeout(() => {
    wakeTimer = null;
    pausing = false;
    exports.asyncify_start_rewind(asyncifyData);
    rewinding = true;
    run();
  }, Math.max(0, wakeAt - performance.now()));
}

// Holds the program in its pause (it is always there when the page can act), or lets it go
// on: a pause already longer than the program asked for then ends at once.
export function holdProgram(hold) {
  held = hold;
  if (held && wakeTimer !== null) {
    clearTimeout(wakeTimer);
    wakeTimer = null;
  }
  wakeWhenDue();
}

// What the module imports from WASI and this page does not offer fails as not implemented.
function importsFor(module) {
  const preview1 = {};
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    if (from === 'wasi_snapshot_preview1') preview1[name] = wasi[name] || (() => ERRNO_NOSYS);
  }
  return { wasi_snapshot_preview1: preview1 };
}

// Starts the module's bytes as a program, held from the start if asked; the host's output
// takes what it writes, its exit the status it ends with, its failure what stopped it.
export async function runProgram(bytes, programHost, startHeld) {
  host = programHost;
  held = startHeld;
  const module = await WebAssembly.compile(bytes);
  const instance = await WebAssembly.instantiate(module, importsFor(module));
  exports = instance.exports;
  // A page of memory of its own for the call stack saved at a pause: its bounds first.
  const page = 65536;
  asyncifyData = memory().grow(1) * page;
  const dv = view();
  dv.setUint32(asyncifyData, asyncifyData + 8, true);
  dv.setUint32(asyncifyData + 4, asyncifyData + page, true);
  run();
}
