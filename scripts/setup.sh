#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 and configures the
# build folder. Safe to run again: it installs only what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libqt6opengl6-dev libgl-dev libxkbcommon-dev
  libicu-dev libssl-dev libsodium-dev libzip-dev zlib1g-dev qtkeychain-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils dbus dbus-x11 gnome-keyring libsecret-1-0 libsecret-tools
  fonts-dejavu-core python3 python3-cryptography python3-nacl
)

# One query for all of them: a repeated start pays milliseconds, not one process per package.
installed() {
  dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null | awk '$NF == "installed" && $(NF-1) == "ok" { sub(/:.*/, "", $1); print $1 }' || true
}
missing=()
have=" $(installed "${PACKAGES[@]}" | tr '\n' ' ') "
for p in "${PACKAGES[@]}"; do
  [[ "$have" == *" $p "* ]] || missing+=("$p")
done
# npm comes with some Node.js builds; Debian's own npm conflicts with those.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
      echo "setup: not root and no sudo; please install: ${missing[*]}" >&2; exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  # An earlier install stopped half-way (Ctrl-C, a time-out) leaves dpkg
  # half-configured, and apt then refuses everything until it is finished.
  if [ -n "$(ls -A /var/lib/dpkg/updates 2>/dev/null)" ] || [ -n "$(dpkg --audit 2>/dev/null)" ]; then
    echo "setup: finishing an interrupted package installation (dpkg --configure -a)"
    $SUDO dpkg --configure -a
  fi
  # apt's own progress lines show while it works (this can take minutes).
  $SUDO apt-get update || echo "setup: apt-get update failed; trying the cached package lists" >&2
  if ! $SUDO apt-get install -y --no-install-recommends -o Dpkg::Progress-Fancy=0 "${missing[@]}"; then
    still=()
    have=" $(installed "${missing[@]}" | tr '\n' ' ') "
    for p in "${missing[@]}"; do
      [ "$p" = npm ] && { command -v npm >/dev/null 2>&1 || still+=(npm); continue; }
      [[ "$have" == *" $p "* ]] || still+=("$p")
    done
    echo "setup: could not install: ${still[*]}" >&2
    exit 1
  fi
fi

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${DALVOR_BUILD_DIR:-$ROOT/build}"
# The test folder (build/) serves the tests and the screenshots. It is built
# with AddressSanitizer and UndefinedBehaviorSanitizer (halt on error) so that
# every test run is also a memory check. scripts/run.sh configures a folder of
# its own with DALVOR_SANITIZE=OFF and DALVOR_BUILD_TESTS=OFF: the application
# alone, optimized, without the sanitizers.
SANITIZE="${DALVOR_SANITIZE:-ON}"
TESTS="${DALVOR_BUILD_TESTS:-ON}"
if [ ! -f "$BUILD/build.ninja" ] || ! grep -qx "DALVOR_SANITIZE:BOOL=$SANITIZE" "$BUILD/CMakeCache.txt" 2>/dev/null ||
   ! grep -qx "DALVOR_BUILD_TESTS:BOOL=$TESTS" "$BUILD/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDALVOR_SANITIZE="$SANITIZE" -DDALVOR_BUILD_TESTS="$TESTS"
fi
