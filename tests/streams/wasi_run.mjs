// Runs a WebAssembly module under Node's WASI, as any WASI runtime would: its arguments
// after the module's path, standard output and error passed through, no file system.
// Usage: node [--experimental-wasi-unstable-preview1] wasi_run.mjs MODULE [ARGUMENT...]
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';

const [path, ...args] = process.argv.slice(2);
const wasi = new WASI({ version: 'preview1', args: [path, ...args], env: {}, returnOnExit: true });
const module = await WebAssembly.compile(await readFile(path));
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
