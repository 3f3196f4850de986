#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it (inside a
# virtual display when there is none). Without a D-Bus session bus (a server
# or a console login) it starts inside a private session with gnome-keyring,
# unlocked by a passphrase asked for on the terminal or taken from
# DALVOR_KEYRING_PASSPHRASE; the keyring itself stays in your home.
#
# The application is built optimized and without the sanitizers, in a folder of
# its own (build-run/, or DALVOR_RUN_DIR), apart from the sanitized test build
# in build/; only its own target is built, so a second start rebuilds nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${DALVOR_RUN_DIR:-$ROOT/build-run}"
DALVOR_BUILD_DIR="$BUILD" DALVOR_SANITIZE=OFF DALVOR_BUILD_TESTS=OFF "$ROOT/scripts/setup.sh"
cmake --build "$BUILD" --target dalvor
APP=("$BUILD/src/dalvor" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  APP=(xvfb-run -a -s "-screen 0 1440x900x24" "${APP[@]}")
  # Nobody sees this display: Dalvor then reports a failed start on standard
  # error and exits instead of waiting on a dialog.
  export DALVOR_VIRTUAL_DISPLAY=1
  echo "run: no display found; Dalvor runs on an invisible virtual display (Xvfb)." >&2
  echo "run: it has no window you can close; stop it with Ctrl+C in this terminal." >&2
fi
has_session_bus() {
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && return 0
  [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -S "$XDG_RUNTIME_DIR/bus" ] && return 0
  return 1
}
if ! has_session_bus; then
  exec "$ROOT/scripts/keyring_session.sh" "${APP[@]}"
fi
exec "${APP[@]}"
