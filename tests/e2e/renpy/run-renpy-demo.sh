#!/usr/bin/env bash
# Starts the Ren'Py tutorial (Debian's renpy-demo) on an X display, from a private copy of the
# engine and the game, so a bench can play it without touching the installed package.
#
#   run-renpy-demo.sh DISPLAY FOLDER [--window] [--cps N] [--afm N] [--log FILE]
#
# FOLDER is made if missing and receives the copy (engine/, game saves in saves/); the game runs
# in the foreground (exec), so the caller's process id is the game's. Full screen by default
# (1920x1080 on a 1920x1080 screen: the game draws at 1280x720 and is scaled by 1.5); --window
# opens a 1280x720 window instead. --cps sets the text speed (0: shown at once, the default),
# --afm the auto-forward time (1-30, 0: off, the default), --log where the shown lines are
# logged (see bench_hooks.rpy).
#
# Debian's engine (8.0.3) stops at start under Python 3.11, which validates the line ranges of
# compiled syntax trees: Ren'Py's own fix_missing_locations fills in a missing line but not a
# missing end line, and the standard one then sets the end line to 1, before the start. The copy
# fills in the end line and column too, as later Ren'Py versions do.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
installed=/usr/share/games/renpy
[ $# -ge 2 ] || { echo "usage: $0 DISPLAY FOLDER [--window] [--cps N] [--afm N] [--log FILE]" >&2; exit 2; }
display="$1"
folder="$2"
shift 2
fullscreen=1 cps=0 afm=0 log=""
while [ $# -gt 0 ]; do
  case "$1" in
    --window) fullscreen=0 ;;
    --cps) cps="$2"; shift ;;
    --afm) afm="$2"; shift ;;
    --log) log="$2"; shift ;;
    *) echo "$0: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[ -d "$installed/renpy" ] && [ -d "$installed/demo/game" ] ||
  { echo "$0: renpy-demo is not installed ($installed)" >&2; exit 3; }

mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
engine="$folder/engine"
if [ ! -f "$engine/.patched" ]; then
  rm -rf "$engine"
  mkdir -p "$engine"
  # -L: the package links its fonts to /usr/share/fonts by relative paths.
  cp -rL "$installed/renpy.py" "$installed/renpy" "$installed/common" "$installed/demo" "$engine/"
  /usr/bin/python3 - "$engine" <<'PYTHON'
import sys
engine = sys.argv[1]

def patch(path, old, new):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if text.count(old) != 1:
        sys.exit("run-renpy-demo.sh: %s is not the expected Ren'Py 8.0.3 file" % path)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new))

# Python 3.11: every node needs an end line at or after its line.
patch(engine + "/renpy/python.py",
      "    for child in ast.iter_child_nodes(node):\n        fix_missing_locations(child, lineno, col_offset)",
      "    if 'end_lineno' in node._attributes and getattr(node, 'end_lineno', None) is None:\n"
      "        node.end_lineno = lineno\n"
      "    if 'end_col_offset' in node._attributes and getattr(node, 'end_col_offset', None) is None:\n"
      "        node.end_col_offset = col_offset\n"
      "    for child in ast.iter_child_nodes(node):\n        fix_missing_locations(child, lineno, col_offset)")
# The copy is its own engine, not the installed one.
patch(engine + "/renpy.py",
      'renpy_base = "/usr/share/games/renpy"',
      "renpy_base = os.path.dirname(os.path.realpath(__file__))")
PYTHON
  touch "$engine/.patched"
fi
cp "$here/bench_hooks.rpy" "$engine/demo/game/zz_varnolet_bench_hooks.rpy"
mkdir -p "$folder/saves"
export DISPLAY="$display"
export SDL_AUDIODRIVER=dummy
export VARNOLET_RENPY_FULLSCREEN="$fullscreen" VARNOLET_RENPY_CPS="$cps" VARNOLET_RENPY_AFM="$afm"
export VARNOLET_RENPY_LOG="$log"
# The engine's own interpreter: its compiled modules are built for Debian's Python.
exec /usr/bin/python3 "$engine/renpy.py" "$engine/demo" --savedir "$folder/saves"
