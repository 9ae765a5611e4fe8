#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Varnolet needs. Safe to rerun.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-image-formats-plugins qtkeychain-qt6-dev
  qt6-translations-l10n
  dbus gnome-keyring libsecret-1-0
  libsqlite3-dev libcurl4-openssl-dev libjpeg62-turbo-dev
  tesseract-ocr tesseract-ocr-eng libtesseract-dev libleptonica-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # xrdb: the Wayland tests set the Xft.dpi a desktop gives its X programs, as its session does
  x11-xserver-utils
  libxcb1-dev libxcb-shm0-dev libxcb-composite0-dev libxcb-shape0-dev x11proto-dev xvfb xauth xdotool x11-utils
  # the compositor's copy on wlroots desktops: a Wayland connection, wayland-scanner and the
  # xdg-output protocol description
  libwayland-dev libwayland-bin wayland-protocols
  # a window manager, for the end-to-end test of lists and boxes on a managed desktop
  openbox
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation openssl
  dpkg-dev file lintian desktop-file-utils appstream
  # Wayland desktops for the end-to-end tests, started headless by the tests themselves; Qt's
  # Wayland back end as most desktops have it, which the tests must not depend on
  sway kwin-wayland xwayland qt6-wayland
  # GNOME's compositor and the PipeWire its screencast streams through
  mutter pipewire wireplumber libpipewire-0.3-dev
  # a real game for bench/renpy_demo_bench: the Ren'Py tutorial (it brings the engine, renpy)
  renpy-demo
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
