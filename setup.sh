#!/usr/bin/env bash
# Installs what a task needs from Debian's packages, if anything is missing.
# Sourced by run.sh (the build set), package.sh (the package set) and by
# test.sh (the test set) and bench.sh (the bench set).
set -euo pipefail

# Building and running the toy: compiler, CMake, Xlib with the extensions
# it uses (shared memory, RandR, Xinerama, Xcursor) and XCB's shared-memory requests
# on Xlib's connection, SDL2 (sound and text), a font and
# stb's picture decoder (a header).
KELMOTH_BUILD_PACKAGES=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
  libx11-dev libx11-xcb-dev libxcb-shm0-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
  libstb-dev
)

# Packaging it: dpkg-shlibdeps works out the package's dependencies.
KELMOTH_PACKAGE_PACKAGES=(
  "${KELMOTH_BUILD_PACKAGES[@]}"
  dpkg-dev
)

# Cross-building the Windows program and testing it under Wine: mingw-w64
# (the -posix compilers, with std::thread), Wine (64-bit alone: the program
# is 64-bit), the resource and icon tools that check the program file and
# GoogleTest's sources to build for Windows.
# Wine draws the caption with a font fontconfig finds (fonts-dejavu-core,
# which fontconfig itself depends on).
KELMOTH_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix wine wine64 icoutils libgtest-dev
)

# Building the web page (WebAssembly through Debian's emscripten, whose
# system libraries come built; its link step runs node) and testing it in
# headless Chromium driven by Selenium.
KELMOTH_WEB_PACKAGES=(
  emscripten nodejs
  chromium chromium-driver python3-selenium
)

# Testing it as well: the asset generator's JPEG library, GoogleTest, clang
# for the fuzzers and sanitizers, a virtual X display (and Xephyr, whose
# screen xrandr can resize), the window managers and the panels the desktop
# tests run under (xfwm4 and Xfce's panel each with a session bus of its
# own; i3 with its bar; weston, a Wayland compositor, with XWayland), the session-bus
# launcher (so a start without a bus is tested as users meet it), a sound
# server with its recorder, Python with its X bindings and numpy (which
# reads screenshots) for the end-to-end tests, the tools that check the Debian package (lintian, the desktop
# entry's and the software centres' validators, man), the Windows build and
# the web page.
KELMOTH_TEST_PACKAGES=(
  "${KELMOTH_PACKAGE_PACKAGES[@]}"
  libjpeg62-turbo-dev
  libgtest-dev libgmock-dev
  clang-14 libclang-rt-14-dev
  xvfb xserver-xephyr x11-xserver-utils openbox fluxbox xfwm4 tint2 xfce4-panel i3-wm weston xwayland
  dbus-daemon dbus-x11
  pulseaudio pulseaudio-utils python3 python3-xlib python3-numpy python3-pytest imagemagick
  binutils lintian appstream desktop-file-utils man-db
  "${KELMOTH_WINDOWS_PACKAGES[@]}"
  "${KELMOTH_WEB_PACKAGES[@]}"
)

# Measuring it as well: the build before the desktop work (444511b), which
# bench/frame_cost.py builds from the history, decoded its pictures with
# SDL_image.
KELMOTH_BENCH_PACKAGES=(
  "${KELMOTH_TEST_PACKAGES[@]}"
  libsdl2-image-dev
)

# Installs every package of the named list that is not installed yet.
#   kelmoth_install_missing KELMOTH_BUILD_PACKAGES
kelmoth_install_missing() {
  local -n wanted=$1
  local missing=()
  local package
  for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local run_as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      run_as_root=(sudo)
    else
      echo "setup: these Debian packages are missing: ${missing[*]}" >&2
      echo "setup: install them as root (apt-get install ${missing[*]}), or install sudo" >&2
      exit 1
    fi
  fi
  echo "setup: installing ${missing[*]}" >&2
  "${run_as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${run_as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds into the given folder with the given build type.
kelmoth_build() {
  local folder=$1 type=$2
  shift 2
  cmake -S "$KELMOTH_ROOT" -B "$folder" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$folder" -j"$(nproc)"
}

KELMOTH_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
