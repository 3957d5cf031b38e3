#!/usr/bin/env bash
# Installs the Debian packages SkyFollow needs to build, test and run, and only
# those that are missing, without asking questions.
#   scripts/deps.sh       everything (scripts/test)
#   scripts/deps.sh run   only what building and running the program needs (scripts/run)
set -euo pipefail

# Building for the first start needs a C++ compiler, not the whole of
# build-essential (make and dpkg-dev's Perl): CMake drives Ninja.
PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev libgl-dev
  qt6-tools-dev qt6-documentation-tools libqt6help6 libqt6sql6-sqlite
  libgtest-dev libgmock-dev libbenchmark-dev
  liberfa-dev libswe-dev swe-basic-data libgeographiclib-dev
  hamradio-files
  libfreexl-dev libminizip-dev libxlsxwriter-dev
  libhamlib-dev libhamlib-utils
  qt6-multimedia-dev libfftw3-dev libgsl-dev
  fonts-dejavu-core
)
# The virtual screen, the key presses and the screenshot of a start without a
# display (and of the window tests); a start on a desktop needs none of them.
if [ "${1:-}" != run ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  PACKAGES+=(xvfb xauth x11-utils imagemagick xdotool)
fi
if [ "${1:-}" != run ]; then
  # The fuzzers, the workbook writers of the tests, and the package's checks.
  PACKAGES+=(
    # A compiler cache for the rebuilds of development (a first build gains nothing from it).
    build-essential ccache
    clang libclang-rt-14-dev python3-openpyxl python3-xlwt
    dpkg-dev lintian desktop-file-utils appstream man-db
    # Real peers of the tests: a window manager, the screen-reader bus, the decoder program.
    openbox python3-pyatspi at-spi2-core dbus-daemon wsjtx
    # A sound server with a null sink for the receiver-noise tests.
    pulseaudio pulseaudio-utils
  )
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  # Some 400 packages on a fresh machine: dpkg skips the fsync after every
  # unpacked file (a crash during the install means installing again).
  $SUDO apt-get install -y --no-install-recommends -o Dpkg::Options::=--force-unsafe-io "${missing[@]}"
fi
