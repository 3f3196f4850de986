#!/usr/bin/env python3
"""Opens .dvbk archives with nothing but the published layout and Python's
cryptography package, then checks what is inside.

usage: DV_BACKUP_PASSPHRASE=... decrypt_dvbk.py first.dvbk second.dvbk
"""
import json
import os
import re
import subprocess
import sys
import tempfile

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def decrypt(path, passphrase):
    data = open(path, "rb").read()
    if len(data) < 37 or data[0:4] != b"DVBK":
        fail(path + ": no DVBK header")
    if data[4] != 2:
        fail(path + ": version byte %d" % data[4])
    salt, nonce = data[5:21], data[21:33]
    chunk = int.from_bytes(data[33:37], "little")
    key = PBKDF2HMAC(algorithm=hashes.SHA256(), length=32, salt=salt, iterations=200000).derive(
        passphrase.encode("utf-8"))
    aead = AESGCM(key)
    body, at, index, plain = data[37:], 0, 0, bytearray()
    while True:
        # Each chunk is its ciphertext and tag, as AESGCM wants them.
        sealed = body[at:at + chunk + 16]
        at += len(sealed)
        last = at >= len(body)
        counter = index.to_bytes(8, "big")
        chunk_nonce = nonce[:4] + bytes(a ^ b for a, b in zip(nonce[4:], counter))
        plain += aead.decrypt(chunk_nonce, sealed, counter + (b"\x01" if last else b"\x00"))
        index += 1
        if last:
            break
    return salt, nonce, bytes(plain)


def plain_sqlcipher(encrypted, raw_key):
    """The plain SQLite file of an SQLCipher 4 database under a raw key:
    4096-byte pages, each AES-256-CBC with its IV in the 80 reserved bytes at
    its end (IV, then an HMAC); the first page's first 16 bytes are the salt."""
    page, reserve = 4096, 80
    out = bytearray()
    for p in range(len(encrypted) // page):
        data = encrypted[p * page:(p + 1) * page]
        start = 16 if p == 0 else 0
        iv = data[page - reserve:page - reserve + 16]
        decryptor = Cipher(algorithms.AES(raw_key), modes.CBC(iv)).decryptor()
        body = decryptor.update(data[start:page - reserve]) + decryptor.finalize()
        out += (b"SQLite format 3\x00" if p == 0 else b"") + body + bytes(reserve)
    return bytes(out)


def run(args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw).stdout


def main():
    passphrase = os.environ["DV_BACKUP_PASSPHRASE"]
    first, second = sys.argv[1], sys.argv[2]
    salt1, nonce1, zip1 = decrypt(first, passphrase)
    salt2, nonce2, _ = decrypt(second, passphrase)
    if salt1 == salt2 or nonce1 == nonce2:
        fail("salt or nonce repeated between two archives")

    with tempfile.TemporaryDirectory() as work:
        zip_path = os.path.join(work, "backup.zip")
        open(zip_path, "wb").write(zip1)
        names = run(["zipinfo", "-1", zip_path]).split()
        if names != ["manifest.json", "db.sqlite", "db.key"]:
            fail("entries are %r" % names)
        run(["unzip", "-q", zip_path, "-d", work])

        raw = open(os.path.join(work, "manifest.json"), "rb").read()
        manifest = json.loads(raw.decode("utf-8"))
        if list(manifest.keys()) != ["format", "schema_version", "created_at", "app_version"]:
            fail("manifest members %r" % list(manifest.keys()))
        if raw != json.dumps(manifest, separators=(",", ":"), ensure_ascii=False).encode("utf-8"):
            fail("manifest is not compact: %r" % raw)
        if manifest["format"] != 2 or manifest["schema_version"] != 11 or manifest["app_version"] != "0.1.1":
            fail("manifest values %r" % manifest)
        if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z", manifest["created_at"]):
            fail("created_at %r" % manifest["created_at"])

        # The database is SQLCipher under the raw key of "db.key" (x'<64 hex>').
        key_text = open(os.path.join(work, "db.key"), "rb").read().decode("ascii")
        if not re.fullmatch(r"x'[0-9a-f]{64}'", key_text):
            fail("db.key is %r" % key_text)
        encrypted = open(os.path.join(work, "db.sqlite"), "rb").read()
        if encrypted[:16] == b"SQLite format 3\x00":
            fail("db.sqlite is a plain SQLite file")
        db = os.path.join(work, "plain.sqlite")
        open(db, "wb").write(plain_sqlcipher(encrypted, bytes.fromhex(key_text[2:-1])))
        out = run(["sqlite3", db,
                   "SELECT count(*) FROM tenants;"
                   "SELECT full_name_ar FROM tenants;"
                   "SELECT count(*) FROM payments;"
                   "SELECT count(*) FROM search_index WHERE search_index MATCH 'النخيل';"
                   "PRAGMA user_version;"
                   # Written and checked through every index the copy keeps.
                   "UPDATE tenants SET full_name_ar = full_name_ar || '';"
                   "UPDATE contracts SET contract_no = contract_no || '';"
                   "UPDATE payments SET receipt_no = receipt_no || '';"
                   "UPDATE properties SET name = name || '';"
                   "UPDATE property_nodes SET name = name || '';"
                   "PRAGMA integrity_check;"]).split("\n")
        # The database is of the schema its manifest names.
        if out[:6] != ["1", "سارة العتيبي", "2", "1", str(manifest["schema_version"]), "ok"]:
            fail("sqlite3 read %r" % out)
    print("ok: both archives open; manifest, entries and database as expected")


if __name__ == "__main__":
    main()
