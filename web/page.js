// The page: a terminal of 80 columns by 24 rows, light-green text on black like the console
// the program asks for, showing what the program writes as it runs (wasi.js runs it). The
// terminal's characters are as large as its box, which the window sizes; a button and the
// space bar pause the program and let it go on. A second button shows the licences of what
// the page is made of, within the page.

import { Terminal } from '@xterm/xterm';
import { holdProgram, runProgram } from './wasi.js';

const LIGHT_GREEN = '#55ff55';
const BLACK = '#000000';
const LARGEST_FONT_PX = 32;

const box = document.getElementById('screen');
const status = document.getElementById('status');
const pauseButton = document.getElementById('pause');
const licences = document.getElementById('licences');

// Plain words for what stops the program from starting or running here.
function explain(error) {
  if (typeof WebAssembly !== 'object') {
    return 'torus cannot run in this browser: it needs WebAssembly, a part of the browser that ' +
           'is turned off here (some security settings do that) or missing from a browser this ' +
           'old. Chrome, Edge, Firefox and Safari of 2023 or later run it.';
  }
  const text = String(error && error.message || error);
  if (/Content.Security.Policy|\bCSP\b|unsafe-eval|wasm-eval/i.test(text)) {  // Firefox says "CSP"
    return 'torus cannot run from this website: it sends the page with a rule that forbids ' +
           'WebAssembly, which torus needs. Save the page to your disk and open it from there ' +
           'instead.';
  }
  return `torus stopped, and the browser says why: "${text}". Reloading the page may help; ` +
         'if not, another browser may run it.';
}

function showStatus(text) {
  status.textContent = text;
  status.hidden = false;
}

// The module's bytes, carried in the page as hexadecimal.
function moduleBytes() {
  const hex = document.getElementById('module').textContent.replace(/\s+/g, '');
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
  return bytes;
}

// The largest font whose 80 by 24 cells fit in the box: measured, scaled, then stepped down
// until it fits, since cells round to whole pixels. Renders are then watched until one has
// text that fits: a fit made before the first text is drawn saw rows with nothing to measure.
function fitTerminal(terminal) {
  watchRenders(terminal);
  const grid = terminal.element.querySelector('.xterm-screen');
  const width = box.clientWidth;
  const height = box.clientHeight;
  if (!grid || width === 0 || height === 0) return;
  let size = terminal.options.fontSize;
  for (let step = 0; step < 3; step++) {
    const shown = grid.getBoundingClientRect();
    const scaled = Math.min(LARGEST_FONT_PX, size * Math.min(width / shown.width, height / shown.height));
    const next = Math.max(4, Math.floor(scaled * 4) / 4);
    if (next === size) break;
    size = next;
    terminal.options.fontSize = size;
  }
  while (overflows(grid, width, height) && size > 4) {
    size -= 0.25;
    terminal.options.fontSize = size;
  }
}

// Whether the terminal is larger than the box, or the text of a row wider than the terminal
// (its characters, at some sizes, take a fraction of a pixel more than their cells).
function overflows(grid, width, height) {
  const shown = grid.getBoundingClientRect();
  // Half a pixel spared: text is laid out to device pixels, and Firefox lays a row out a
  // third of a pixel wider than its cells at three device pixels to a pixel.
  return shown.width > width || shown.height > height || rowWidth(grid) > shown.width + 0.5;
}

// The width of the text of the terminal's first row: all 80 columns once the program has
// cleared the screen (it erases before its first frame), only the cursor before that.
function rowWidth(grid) {
  const text = document.createRange();
  text.selectNodeContents(grid.querySelector('.xterm-rows > div'));
  return text.getBoundingClientRect().width;
}

// Fits the terminal again after each render that leaves its text wider than it, until a
// render shows a whole row of text that fits; then renders cost no more layout reads.
let renderWatch = null;
function watchRenders(terminal) {
  if (renderWatch) return;
  renderWatch = terminal.onRender(() => {
    const grid = terminal.element.querySelector('.xterm-screen');
    if (!grid) return;
    if (overflows(grid, box.clientWidth, box.clientHeight)) {
      fitTerminal(terminal);
    } else if (rowWidth(grid) >= 0.9 * grid.getBoundingClientRect().width) {
      renderWatch.dispose();
      renderWatch = null;
    }
  });
}

// Shows whether the program runs or is held, on the button and to assistive technology.
function showHeld(held) {
  pauseButton.textContent = held ? 'Play' : 'Pause';
  pauseButton.setAttribute('aria-pressed', String(held));
}

function start() {
  if (typeof WebAssembly !== 'object') {
    showStatus(explain(null));
    return;
  }
  const terminal = new Terminal({
    cols: 80,
    rows: 24,
    scrollback: 0,
    fontSize: 12,
    convertEol: true,  // a line feed starts the next line, as a Unix terminal's output does
    disableStdin: true,
    cursorInactiveStyle: 'none',
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
    theme: { foreground: LIGHT_GREEN, background: BLACK, black: BLACK, brightGreen: LIGHT_GREEN },
  });
  terminal.open(document.getElementById('terminal'));
  // The picture is described once by the box; the terminal's own text is not read out.
  terminal.element.setAttribute('aria-hidden', 'true');
  terminal.textarea.tabIndex = -1;
  fitTerminal(terminal);
  new ResizeObserver(() => fitTerminal(terminal)).observe(box);
  document.fonts.ready.then(() => fitTerminal(terminal));
  // The bell the program rings after each pause is not shown: a flash of the box would
  // paint the page twice more every second, for nothing the picture needs.

  // Where the system asks for less motion, the first frame stays until the user lets it go on.
  let held = matchMedia('(prefers-reduced-motion: reduce)').matches;
  const toggle = () => {
    held = !held;
    showHeld(held);
    holdProgram(held);
  };
  pauseButton.addEventListener('click', toggle);
  document.addEventListener('keydown', (event) => {
    if (event.key !== ' ' || event.target instanceof HTMLButtonElement || event.repeat ||
        licences.open) return;
    event.preventDefault();
    toggle();
  });
  showHeld(held);
  pauseButton.disabled = false;

  runProgram(moduleBytes(), {
    output(bytes) {
      terminal.write(bytes);
      if (!status.hidden) status.hidden = true;
    },
    exit(code) {
      showStatus(`torus has stopped, which it never does by itself (it ended with code ${code}). ` +
                 'Reload the page to start it again.');
      pauseButton.disabled = true;
    },
    failure(error) {
      showStatus(explain(error));
      pauseButton.disabled = true;
    },
  }, held).catch((error) => {
    showStatus(explain(error));
    pauseButton.disabled = true;
  });
}

// The licences, copied from where the page carries them into a dialog that the button opens;
// the dialog closes with its button or the Escape key.
function offerLicences() {
  const opener = document.getElementById('licences-open');
  opener.addEventListener('click', () => {
    const text = document.getElementById('licences-text');
    if (!text.textContent) text.textContent = document.getElementById('notices').textContent.trim();
    licences.showModal();
  });
  opener.disabled = false;
}

offerLicences();
try {
  start();
} catch (error) {
  showStatus(explain(error));
}
