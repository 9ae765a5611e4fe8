#!/usr/bin/env bash
# The Debian package, checked the way a user meets it.
# package_test.sh BUILD ROOT VERSION STEP, VERSION the project's, STEP one of:
#   build     make the package from the build tree BUILD and unpack it into ROOT
#   contents  the unpacked tree, the package's metadata and lintian
#   system    install it with apt, start the menu entry's command, purge it; only as root on a
#             throw-away machine (VARNOLET_SYSTEM_INSTALL_TEST=1, set by .ci/run), else skipped
#             with status 77
set -euo pipefail
build=$1 root=$2 version=$3 step=$4
deb() { ls "$build"/package/varnolet_*_*.deb; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# Every file the package installs, and nothing else (no test or build-time program).
expected_files() {
  cat <<'LIST'
usr/bin/varnolet
usr/bin/varnolet-tr
usr/libexec/varnolet/varnolet-demo-game
usr/libexec/varnolet/varnolet-ocr
usr/share/applications/org.varnolet.Varnolet.desktop
usr/share/doc/varnolet/changelog.gz
usr/share/doc/varnolet/copyright
usr/share/man/man1/varnolet-tr.1.gz
usr/share/man/man1/varnolet.1.gz
usr/share/metainfo/org.varnolet.Varnolet.metainfo.xml
usr/share/varnolet/bg.bmp
usr/share/varnolet/demo.tr
usr/share/varnolet/empty.tr
usr/share/varnolet/icon.ico
usr/share/varnolet/lang/language_en.txt
usr/share/varnolet/tesseract/lumcfg
LIST
  for size in 16 24 32 48 64 128 256; do
    echo "usr/share/icons/hicolor/${size}x${size}/apps/varnolet.png"
  done
  echo usr/share/icons/hicolor/scalable/apps/varnolet.svg
}

build_package() {
  rm -rf "$build"/package "$root"
  mkdir -p "$build"/package
  (cd "$build" && cpack --config CPackConfig.cmake > package/cpack.log 2>&1) ||
    { cat "$build"/package/cpack.log >&2; fail "cpack failed"; }
  dpkg-deb -x "$(deb)" "$root"
}

check_contents() {
  diff -u <(expected_files | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) ||
    fail "the package holds other files than expected (- missing, + unexpected)"
  local depends
  depends=$(dpkg-deb -f "$(deb)" Depends)
  for needed in tesseract-ocr-eng libqt6widgets6 libtesseract5 libsqlite3-0 libcurl4; do
    grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
  done
  [[ $(basename "$(deb)") == "varnolet_${version}_$(dpkg --print-architecture).deb" ]] ||
    fail "unexpected package name $(deb)"
  # The help needs no display.
  env -u DISPLAY -u WAYLAND_DISPLAY "$root"/usr/bin/varnolet --version | grep -qx "varnolet $version" ||
    fail "the installed varnolet does not print its version"
  "$root"/usr/bin/varnolet-tr info "$root"/usr/share/varnolet/demo.tr > /dev/null ||
    fail "the installed demo translation does not open"

  local desktop=$root/usr/share/applications/org.varnolet.Varnolet.desktop
  desktop-file-validate "$desktop"
  appstreamcli validate --no-net "$root"/usr/share/metainfo/org.varnolet.Varnolet.metainfo.xml
  grep -qx 'Icon=varnolet' "$desktop" || fail "the menu entry names another icon"
  # KWin lets the program whose full path an entry runs use the interfaces the entry names.
  grep -qx 'Exec=/usr/bin/varnolet' "$desktop" || fail "the menu entry does not run /usr/bin/varnolet"
  grep -qx 'X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2' "$desktop" ||
    fail "the menu entry does not ask KWin for screen copies"
  for command in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop" | sort -u); do
    [[ -x $root$command ]] || fail "the menu entry runs $command, which is not installed"
  done
  for mode in editor tuner; do
    grep -qx "Exec=/usr/bin/varnolet $mode" "$desktop" || fail "the menu entry has no $mode action"
  done
  for page in varnolet varnolet-tr; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" \
      2>&1 >/dev/null | grep . && fail "the manual page $page has warnings"
  done
  lintian --fail-on error "$(deb)"
}

# Installs the package into this system, checks that the menu entry's command starts the program
# and fills a user's folder, and that purging the package leaves that folder alone.
check_system_install() {
  if [[ $(id -u) -ne 0 || ${VARNOLET_SYSTEM_INSTALL_TEST:-} != 1 ]]; then
    echo "skipped: installs into the system only as root with VARNOLET_SYSTEM_INSTALL_TEST=1"
    exit 77
  fi
  local home
  home=$(mktemp -d)
  # Expanded now: the trap runs after this function's locals are gone.
  trap "rm -rf '$home'; dpkg -s varnolet > /dev/null 2>&1 && apt-get purge -y -qq varnolet || true" EXIT
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$(deb)"
  local command
  command=$(sed -n 's/^Exec=//p' /usr/share/applications/org.varnolet.Varnolet.desktop | head -1)
  cd "$home"
  HOME=$home XDG_DATA_HOME='' QT_QPA_PLATFORM=offscreen $command &
  local program=$! folder=$home/.local/share/varnolet
  for _ in $(seq 100); do [[ -f $folder/data/settings.txt ]] && break; sleep 0.2; done
  kill -TERM "$program"
  wait "$program" || fail "the program did not end cleanly"
  [[ -f $folder/tr/demo.tr && -f $folder/data/settings.txt ]] ||
    fail "the installed program did not fill $folder"
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq varnolet
  [[ ! -e /usr/bin/varnolet ]] || fail "the purge left /usr/bin/varnolet"
  [[ -f $folder/tr/demo.tr && -f $folder/data/settings.txt ]] || fail "the purge touched $folder"
}

case $step in
  build) build_package ;;
  contents) check_contents ;;
  system) check_system_install ;;
  *) fail "unknown step $step" ;;
esac
