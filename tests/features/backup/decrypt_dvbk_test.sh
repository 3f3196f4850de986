#!/usr/bin/env bash
# Writes two archives with the application's code, then opens them with the
# independent Python reader. usage: decrypt_dvbk_test.sh <dv_features_tests> <python3>
set -euo pipefail
tests="$1"
python="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
DV_BACKUP_EXPORT_DIR="$out" QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter=BackupArchiveExport.* >/dev/null
test -f "$out/first.dvbk" && test -f "$out/second.dvbk"
DV_BACKUP_PASSPHRASE="Pass-phrase 7731 سر" "$python" "$here/decrypt_dvbk.py" "$out/first.dvbk" "$out/second.dvbk"
