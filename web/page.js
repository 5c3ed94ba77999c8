// The page: a terminal of 80 columns by 24 rows, light-green text on black like the console
// the program asks for, showing what torus.wasm writes as it runs in a worker.
import { Terminal } from './xterm.module.js';

const LIGHT_GREEN = '#55ff55';
const BLACK = '#000000';

const terminal = new Terminal({
  cols: 80,
  rows: 24,
  convertEol: true,  // a line feed starts the next line, as a Unix terminal's output does
  disableStdin: true,
  cursorInactiveStyle: 'none',
  fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
  theme: { foreground: LIGHT_GREEN, background: BLACK, black: BLACK, brightGreen: LIGHT_GREEN },
});
const screen = document.getElementById('terminal');
const status = document.getElementById('status');
terminal.open(screen);

// The bell, seen: the frame around the screen lights up for a moment.
terminal.onBell(() => {
  screen.classList.add('bell');
  setTimeout(() => screen.classList.remove('bell'), 120);
});

const program = new Worker('worker.js');
program.onmessage = ({ data }) => {
  if (data.output) {
    terminal.write(data.output);
  } else if (data.stderr !== undefined) {
    console.error(data.stderr);
  } else if (data.error !== undefined) {
    status.textContent = `torus could not run: ${data.error}`;
    console.error(data.error);
  } else if (data.exit !== undefined) {
    status.textContent = `torus ended (exit status ${data.exit})`;
  }
};
program.onerror = (event) => {
  status.textContent = `torus could not run: ${event.message}`;
};
