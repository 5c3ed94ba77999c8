#!/usr/bin/env bash
# Records the program's first seconds on a terminal and draws them as the README's moving
# picture, doc/screencast.svg: asciinema runs the program on a pseudo-terminal of 80 columns
# by 24 lines and records every byte it writes with its time, and svg-term-cli plays that
# recording through its terminal emulator into an animated SVG, one picture per screen the
# terminal showed, each for as long as it showed it. Nothing is edited in between.
#
#   doc/screencast.sh [program]    the program defaults to build/program/torus
#
# Needs asciinema (Debian's package), and node with npm, which fetches svg-term-cli 2.1.1.
# The frames come a second apart, as the program writes them: recording FRAMES of them
# takes FRAMES seconds. The test screencast_frames holds the picture to the stream as the
# program is defined to write it.
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/program/torus}
frames=10
if [ ! -x "$program" ]; then
  echo "screencast.sh: no program at $program: cmake --workflow --preset program" >&2
  exit 1
fi
for tool in asciinema npx; do
  if ! command -v "$tool" >/dev/null; then
    echo "screencast.sh: needs $tool (sudo apt-get install asciinema npm)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One frame more than the picture shows: the last screen of a recording has no end, and
# svg-term-cli gives it none; the frame after it marks where the loop starts again. The
# interrupt comes half a second after that frame, in the middle of the pause.
asciinema rec --quiet --cols 80 --rows 24 \
  --command "timeout --signal INT $frames.5 $(realpath "$program")" "$work/torus.cast"

# xterm's own palette: the program asks for bright green (SGR 92) on black (SGR 40).
cat >"$work/xterm.xresources" <<'EOF'
*.background: #000000
*.foreground: #e5e5e5
*.colorBD: #e5e5e5
*.cursorColor: #e5e5e5
*.color0: #000000
*.color1: #cd0000
*.color2: #00cd00
*.color3: #cdcd00
*.color4: #0000ee
*.color5: #cd00cd
*.color6: #00cdcd
*.color7: #e5e5e5
*.color8: #7f7f7f
*.color9: #ff0000
*.color10: #00ff00
*.color11: #ffff00
*.color12: #5c5cff
*.color13: #ff00ff
*.color14: #00ffff
*.color15: #ffffff
EOF

# No cursor: it sits below the frame on a real terminal, and svg-term-cli would draw it
# wherever a read of the recording happened to end. No optimiser: it would fold the runs of
# spaces inside a line, and the picture with them.
npx --yes svg-term-cli@2.1.1 --in "$work/torus.cast" --out doc/screencast.svg \
  --term xresources --profile "$work/xterm.xresources" --no-cursor --no-optimize
echo "doc/screencast.svg: $(wc -c <doc/screencast.svg) bytes"
