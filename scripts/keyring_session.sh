#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with gnome-keyring's Secret
# Service unlocked.
#
#   keyring_session.sh --test <command> [args...]
#       For tests: a throw-away HOME and keyring with a fixed passphrase.
#   keyring_session.sh <command> [args...]
#       For a machine without a desktop session: the keyring in the user's own
#       home, unlocked by the passphrase in DALVOR_KEYRING_PASSPHRASE or, when
#       that is not set, one asked for on the terminal. The same passphrase
#       opens the same keyring next time; a new one creates it.
set -euo pipefail

for tool in dbus-run-session gnome-keyring-daemon; do
  command -v "$tool" >/dev/null 2>&1 || { echo "keyring_session: $tool is missing (apt-get install dbus gnome-keyring)" >&2; exit 1; }
done

if [ "${1:-}" = "--test" ]; then
  shift
  # DALVOR_TEST_KEYRING_HOME keeps one keyring across several sessions.
  if [ -n "${DALVOR_TEST_KEYRING_HOME:-}" ]; then
    HOME="$DALVOR_TEST_KEYRING_HOME"
  else
    HOME="$(mktemp -d)"
    trap 'rm -rf "$HOME"' EXIT
  fi
  export HOME
  export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_RUNTIME_DIR="$HOME/run"
  export DALVOR_KEYRING_TEST=1
  passphrase="${DALVOR_KEYRING_PASSPHRASE:-dalvor-test-keyring}"
else
  if [ -n "${DALVOR_KEYRING_PASSPHRASE+x}" ]; then
    passphrase="$DALVOR_KEYRING_PASSPHRASE"
  else
    # /dev/tty exists even without a terminal; only opening it tells.
    if ! { : </dev/tty; } 2>/dev/null; then
      echo "keyring_session: no terminal to ask for the keyring passphrase: set DALVOR_KEYRING_PASSPHRASE and start again" >&2
      exit 1
    fi
    read -r -s -p "Keyring passphrase (a new one creates the keyring): " passphrase </dev/tty
    echo >/dev/tty
  fi
  [ -n "$passphrase" ] || { echo "keyring_session: the passphrase is empty" >&2; exit 1; }
  # Lets Dalvor say that a key it cannot find most likely means a wrong passphrase.
  export DALVOR_KEYRING_SESSION=1
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  fi
fi
unset DALVOR_KEYRING_PASSPHRASE
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The passphrase travels through a pipe on fd 3, never on a command line.
dbus-run-session -- bash -c '
  gnome-keyring-daemon --unlock --components=secrets <&3 >/dev/null
  exec 3<&-
  exec "$@"' _ "$@" 3< <(printf "%s" "$passphrase")
