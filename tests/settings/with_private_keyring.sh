#!/bin/sh
# Runs a command on a private D-Bus session with its own unlocked gnome-keyring, in a home folder
# of its own, so that tests never touch the user's keyring.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" VARNOLET_TEST_KEYRING=1
mkdir -m 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- sh -c '
  printf "test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  gnome-keyring-daemon --start --components=secrets >/dev/null
  "$@"' sh "$@"
