#!/usr/bin/env bash
# Writes a blob with the application's code, then decrypts it with the
# independent Python reader from the database key alone.
# usage: decrypt_attachment_test.sh <dv_features_tests> <python3>
set -euo pipefail
tests="$1"
python="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
DV_ATTACHMENT_EXPORT_DIR="$out" QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter=AttachmentBlobExport.* >/dev/null
blob="$(find "$out" -maxdepth 1 -type f -regextype posix-extended -regex '.*/[0-9a-f]{64}')"
test -n "$blob"
DV_DB_KEY="$(cat "$out/db.key")" "$python" "$here/decrypt_attachment.py" "$blob" "$out/expected"
