#!/usr/bin/env bash
# The Debian package, as a user gets it: built from this build folder with
# scripts/package, unpacked into a throw-away root (dpkg -x), then
#  - every program in usr/bin has its man page, and man reads them;
#  - the desktop entry and the AppStream metadata validate;
#  - an installed tool runs from the unpacked root with the system's libraries;
#  - the installed program starts headless from an empty home folder, works
#    in a data folder of its own there, filled with the shipped station
#    table, arrow pictures and manual, and writes nothing into the package;
#  - lintian finds no error.
# Runs only when SKYFOLLOW_PACKAGE_TEST=1 (scripts/test sets it for the
# Release build); otherwise it reports itself skipped (exit 77).
#
# Usage: test_package.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src="$1" build="$2"
if [ "${SKYFOLLOW_PACKAGE_TEST:-0}" != 1 ]; then
  echo "package test skipped: set SKYFOLLOW_PACKAGE_TEST=1 (scripts/test does)"
  exit 77
fi
for tool in dpkg-deb lintian desktop-file-validate man cpack; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
scratch="$(mktemp -d)"
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

deb="$(SKYFOLLOW_BUILD_DIR="$build" "$src/scripts/package" 2>"$scratch/package.log" | tail -n 1)"
if [ ! -f "$deb" ]; then
  cat "$scratch/package.log"
  echo "FAIL: scripts/package made no package"
  exit 1
fi
echo "package: $deb ($(stat -c %s "$deb") bytes)"
case "$(basename "$deb")" in
  skyfollow_*_amd64.deb) ;;
  *) fail "package file name $(basename "$deb")" ;;
esac

root="$scratch/root"
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x"; exit 1; }
usr="$root/usr"
touch "$scratch/unpacked"

# ---- files where a desktop and man look for them
expect_file() { [ -f "$usr/$1" ] || fail "usr/$1 is missing"; }
expect_file share/skyfollow/DADORIDOR.ini
expect_file "share/skyfollow/LUNAX SkyFollow.qhc"
expect_file "share/skyfollow/LUNAX SkyFollow.qch"
for bmp in "$src"/data/*.bmp; do expect_file "share/skyfollow/$(basename "$bmp")"; done
expect_file share/applications/org.lunax.SkyFollow.desktop
expect_file share/metainfo/org.lunax.SkyFollow.metainfo.xml
expect_file share/icons/hicolor/scalable/apps/skyfollow.svg
for size in 16 32 48 64 128 256; do expect_file "share/icons/hicolor/${size}x${size}/apps/skyfollow.png"; done
expect_file share/doc/skyfollow/copyright
cmp -s "$src/data/DADORIDOR.ini" "$usr/share/skyfollow/DADORIDOR.ini" || fail "the shipped station table differs from data/"
# Every tool the build makes is installed.
for tool in "$build"/tools/skyfollow-*; do
  [ -x "$tool" ] && [ -f "$tool" ] && { [ -x "$usr/bin/$(basename "$tool")" ] || fail "$(basename "$tool") is not in usr/bin"; }
done
for prog in "$usr"/bin/*; do
  name="$(basename "$prog")"
  page="$usr/share/man/man1/$name.1.gz"
  if [ ! -f "$page" ]; then
    fail "no man page for $name"
    continue
  fi
  text="$(MANWIDTH=80 man -l "$page" 2>"$scratch/man.err")"
  grep -q "$name" <<<"$text" || fail "man -l $page does not name $name"
  [ -s "$scratch/man.err" ] && fail "man -l $page: $(cat "$scratch/man.err")"
done
desktop-file-validate "$usr/share/applications/org.lunax.SkyFollow.desktop" || fail "desktop-file-validate"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$usr/share/metainfo/org.lunax.SkyFollow.metainfo.xml" || fail "appstreamcli validate"
fi

# ---- an installed tool, with the system's libraries only
missing="$(ldd "$usr/bin/skyfollow" "$usr/bin/skyfollow-ephem" | grep 'not found')"
[ -z "$missing" ] || fail "libraries not found: $missing"
json="$(echo "2025,3,14,6,0,0,100,52.0,4.5,0,0,10368" | "$usr/bin/skyfollow-ephem")"
grep -q '^{.*}$' <<<"$json" || fail "skyfollow-ephem gave: $json"
"$usr/bin/skyfollow-ephem" --help | grep -q "usage: skyfollow-ephem" || fail "skyfollow-ephem --help"

# ---- the installed program from an empty home folder, as the menu starts it
home="$scratch/home"
mkdir -p "$home"
data="$home/.local/share/SkyFollow"
(
  cd "$home" &&
    exec env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$usr/bin/skyfollow"
) >"$scratch/skyfollow.log" 2>&1 &
app_pid=$!
for _ in $(seq 100); do
  grep -q "working folder:" "$scratch/skyfollow.log" && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
sleep 3  # the window is up and the first cycles run
if kill -0 "$app_pid" 2>/dev/null; then
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null
else
  wait "$app_pid"
  fail "the installed program ended by itself (status $?)"
fi
app_pid=""
echo "--- the installed program's log"
cat "$scratch/skyfollow.log"
grep -q "working folder: $data\$" "$scratch/skyfollow.log" || fail "no log line naming the working folder $data"
cmp -s "$usr/share/skyfollow/DADORIDOR.ini" "$data/DADORIDOR.ini" || fail "the station table was not copied into $data"
cmp -s "$usr/share/skyfollow/LUNAX SkyFollow.qhc" "$data/LUNAX SkyFollow.qhc" || fail "the manual was not copied into $data"
for bmp in "$usr"/share/skyfollow/*.bmp; do
  [ -f "$data/$(basename "$bmp")" ] || fail "$(basename "$bmp") was not copied into $data"
done
[ -w "$data/DADORIDOR.ini" ] || fail "the copied station table is not writable"
changed="$(find "$root" -newer "$scratch/unpacked")"
[ -z "$changed" ] || fail "written into the installed tree: $changed"
# Nothing but the data folder was made in the home folder's top.
extra="$(cd "$home" && find . -mindepth 1 -maxdepth 1 ! -name .local ! -name .config ! -name .cache)"
[ -z "$extra" ] || fail "files in the home folder itself: $extra"

# ---- lintian: errors fail, warnings are listed
lintian --info "$deb" >"$scratch/lintian.log" 2>&1
echo "--- lintian"
cat "$scratch/lintian.log"
grep -q '^E:' "$scratch/lintian.log" && fail "lintian reports errors"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checks passed"
