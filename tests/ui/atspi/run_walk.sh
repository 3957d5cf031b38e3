#!/bin/sh
# The accessibility walk of every window: a private X server and D-Bus
# session (which starts the AT-SPI bus and registry on demand), the windows
# program with Qt's AT-SPI bridge on, and walk_tree.py as the screen reader.
#
#   run_walk.sh WINDOWS_PROGRAM
#
# Exit 77 (skipped) when a tool is missing: Xvfb, dbus-run-session,
# at-spi2-core or python3-pyatspi. The X display is the first free one of
# SKYFOLLOW_TEST_DISPLAYS (default 150 to 159), else one the X server picks.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "skipped: $1"; exit 77; }
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is missing (xvfb)"
command -v dbus-run-session >/dev/null 2>&1 || skip "dbus-run-session is missing (dbus-daemon)"
[ -e /usr/share/dbus-1/services/org.a11y.Bus.service ] || skip "the AT-SPI bus is missing (at-spi2-core)"
python=
for p in /usr/bin/python3 python3; do
  if "$p" -c "import pyatspi" >/dev/null 2>&1; then python=$p; break; fi
done
[ -n "$python" ] || skip "pyatspi is missing (python3-pyatspi)"

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

display=
for n in ${SKYFOLLOW_TEST_DISPLAYS:-150 151 152 153 154 155 156 157 158 159}; do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  i=0
  while [ $i -lt 50 ] && kill -0 "$xvfb" 2>/dev/null && [ ! -e "/tmp/.X11-unix/X$n" ]; do
    sleep 0.1
    i=$((i + 1))
  done
  if kill -0 "$xvfb" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
  xvfb=
done
if [ -z "$display" ]; then
  # None of the given displays is free: the X server picks one itself.
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  i=0
  while [ $i -lt 50 ] && [ ! -s "$work/display" ]; do sleep 0.1; i=$((i + 1)); done
  display=$(cat "$work/display" 2>/dev/null)
fi
[ -n "$display" ] || { echo "no X display"; cat "$work/xvfb.log"; exit 1; }

mkdir -m 700 "$work/run" "$work/folder"
cd "$work/folder" || exit 1
DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_RUNTIME_DIR="$work/run" \
  dbus-run-session -- "$python" "$here/walk_tree.py" "$program" 2>"$work/stderr.log"
status=$?
[ $status -eq 0 ] || cat "$work/stderr.log"
exit $status
