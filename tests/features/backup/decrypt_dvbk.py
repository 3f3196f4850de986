#!/usr/bin/env python3
"""Opens .dvbk archives with nothing but the published layout and Python's
cryptography package, then checks what is inside.

usage: DV_BACKUP_PASSPHRASE=... decrypt_dvbk.py first.dvbk second.dvbk
"""
import io
import json
import os
import re
import sqlite3
import sys
import tempfile
import zipfile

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


def read_back(path):
    """Reads, then writes through every index the copy keeps and checks it whole."""
    conn = sqlite3.connect(path)
    try:
        one = lambda sql: conn.execute(sql).fetchone()[0]
        out = [one("SELECT count(*) FROM tenants"), one("SELECT full_name_ar FROM tenants"),
               one("SELECT count(*) FROM payments"),
               one("SELECT count(*) FROM search_index WHERE search_index MATCH 'النخيل'"),
               one("PRAGMA user_version")]
        for sql in ("UPDATE tenants SET full_name_ar = full_name_ar || ''",
                    "UPDATE contracts SET contract_no = contract_no || ''",
                    "UPDATE payments SET receipt_no = receipt_no || ''",
                    "UPDATE properties SET name = name || ''",
                    "UPDATE property_nodes SET name = name || ''"):
            conn.execute(sql)
        conn.commit()
        out.append(one("PRAGMA integrity_check"))
        return out
    finally:
        conn.close()


def main():
    passphrase = os.environ["DV_BACKUP_PASSPHRASE"]
    first, second = sys.argv[1], sys.argv[2]
    salt1, nonce1, zip1 = decrypt(first, passphrase)
    salt2, nonce2, _ = decrypt(second, passphrase)
    if salt1 == salt2 or nonce1 == nonce2:
        fail("salt or nonce repeated between two archives")

    # Python's own zipfile and sqlite3: the reader needs no program the set-up does not install.
    with tempfile.TemporaryDirectory() as work, zipfile.ZipFile(io.BytesIO(zip1)) as archive:
        names = archive.namelist()
        if names != ["manifest.json", "db.sqlite", "db.key"]:
            fail("entries are %r" % names)

        raw = archive.read("manifest.json")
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
        key_text = archive.read("db.key").decode("ascii")
        if not re.fullmatch(r"x'[0-9a-f]{64}'", key_text):
            fail("db.key is %r" % key_text)
        encrypted = archive.read("db.sqlite")
        if encrypted[:16] == b"SQLite format 3\x00":
            fail("db.sqlite is a plain SQLite file")
        db = os.path.join(work, "plain.sqlite")
        open(db, "wb").write(plain_sqlcipher(encrypted, bytes.fromhex(key_text[2:-1])))
        out = read_back(db)
        # The database is of the schema its manifest names.
        if out != [1, "سارة العتيبي", 2, 1, manifest["schema_version"], "ok"]:
            fail("sqlite read %r" % out)
    print("ok: both archives open; manifest, entries and database as expected")


if __name__ == "__main__":
    main()
