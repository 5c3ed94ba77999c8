// The page: a terminal of 80 columns by 24 rows, light-green text on black like the console
// the program asks for, showing what the program writes as it runs (wasi.js runs it). The
// terminal's characters are as large as its box, which the window sizes; a button and the
// space bar pause the program and let it go on.

const LIGHT_GREEN = '#55ff55';
const BLACK = '#000000';
const LARGEST_FONT_PX = 32;

const box = document.getElementById('screen');
const status = document.getElementById('status');
const pauseButton = document.getElementById('pause');

// Plain words for what stops the program from starting or running here.
function explain(error) {
  if (typeof WebAssembly !== 'object') {
    return 'torus cannot run in this browser: it needs WebAssembly, which is turned off here ' +
           '(some security settings do that) or missing from a browser this old. Chrome, Edge, ' +
           'Firefox and Safari of 2023 or later run it.';
  }
  const text = String(error && error.message || error);
  if (/Content.Security.Policy|\bCSP\b|unsafe-eval|wasm-eval/i.test(text)) {  // Firefox says "CSP"
    return 'torus cannot run from this server: the page is sent with a security policy that ' +
           'forbids WebAssembly. Download the file and open it from your disk instead.';
  }
  return `torus stopped: the browser reported "${text}". Reloading the page may help; ` +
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
// until it fits, since cells round to whole pixels.
function fitTerminal(terminal) {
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
  if (shown.width > width || shown.height > height) return true;
  const text = document.createRange();
  text.selectNodeContents(grid.querySelector('.xterm-rows > div'));
  // Half a pixel spared: text is laid out to device pixels, and Firefox lays a row out a
  // third of a pixel wider than its cells at three device pixels to a pixel.
  return text.getBoundingClientRect().width > shown.width + 0.5;
}

// Shows whether the program runs or is held, on the button and to assistive technology.
function showHeld(held) {
  pauseButton.textContent = held ? 'Play' : 'Pause';
  pauseButton.setAttribute('aria-pressed', String(held));
  box.classList.toggle('held', held);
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
  // Fitted again after any render that leaves the text wider than the terminal: the fits
  // above see rows with no text yet, and a render can come before the first text is drawn.
  terminal.onRender(() => {
    const grid = terminal.element.querySelector('.xterm-screen');
    if (grid && overflows(grid, box.clientWidth, box.clientHeight)) fitTerminal(terminal);
  });

  // The bell, seen: the frame around the screen lights up for a moment.
  terminal.onBell(() => {
    box.classList.add('bell');
    setTimeout(() => box.classList.remove('bell'), 120);
  });

  // Where the system asks for less motion, the first frame stays until the user lets it go on.
  let held = matchMedia('(prefers-reduced-motion: reduce)').matches;
  const toggle = () => {
    held = !held;
    showHeld(held);
    holdProgram(held);
  };
  pauseButton.addEventListener('click', toggle);
  document.addEventListener('keydown', (event) => {
    if (event.key !== ' ' || event.target instanceof HTMLButtonElement || event.repeat) return;
    event.preventDefault();
    toggle();
  });
  showHeld(held);
  pauseButton.disabled = false;

  runProgram(moduleBytes(), {
    output(bytes) {
      terminal.write(bytes);
      status.hidden = true;
    },
    exit(code) {
      showStatus(`torus has ended (exit status ${code}). Reload the page to start it again.`);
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

try {
  start();
} catch (error) {
  showStatus(explain(error));
}
