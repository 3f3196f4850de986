#!/usr/bin/env bash
# One keyring, two sessions: unlocked with its passphrase, then started with a
# wrong one. Usage: keyring_locked_test.sh <keyring_session.sh> <dv_db_tests>
set -euo pipefail
session="$1" tests="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export DALVOR_TEST_KEYRING_HOME="$home" DALVOR_TEST_DB="$home/dalvor.db"
run() {
  local out
  out="$(DALVOR_KEYRING_PASSPHRASE="$1" "$session" --test "$tests" --gtest_filter="$2" 2>&1)" || { echo "$out"; return 1; }
  echo "$out"
  grep -q "\[  PASSED  \] 1 test" <<<"$out"
}
run right KeyringIntegration.UnlockedSessionMakesTheKeyAndTheFile
before="$(sha256sum "$DALVOR_TEST_DB")"
run wrong KeyringIntegration.LockedSessionIsNotTakenForAFirstRun
[ "$before" = "$(sha256sum "$DALVOR_TEST_DB")" ] || { echo "the database file changed"; exit 1; }
