#!/usr/bin/env python3
"""Opens .dvbk archives with nothing but the published layout and Python's
cryptography package, then checks what is inside: the database entry is a
plain SQLite file that Python's own sqlite3 reads.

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
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def decrypt(path, passphrase):
    data = open(path, "rb").read()
    if len(data) < 37 or data[0:4] != b"DVBK":
        fail(path + ": no DVBK header")
    if data[4] != 3:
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
        if names != ["manifest.json", "db.sqlite"]:
            fail("entries are %r" % names)

        raw = archive.read("manifest.json")
        manifest = json.loads(raw.decode("utf-8"))
        if list(manifest.keys()) != ["format", "schema_version", "created_at", "app_version"]:
            fail("manifest members %r" % list(manifest.keys()))
        if raw != json.dumps(manifest, separators=(",", ":"), ensure_ascii=False).encode("utf-8"):
            fail("manifest is not compact: %r" % raw)
        if manifest["format"] != 3 or manifest["schema_version"] != 12 or manifest["app_version"] != "0.1.1":
            fail("manifest values %r" % manifest)
        if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z", manifest["created_at"]):
            fail("created_at %r" % manifest["created_at"])

        # The database is the plain SQLite file, stored compressed.
        info = archive.getinfo("db.sqlite")
        plain = archive.read("db.sqlite")
        if plain[:16] != b"SQLite format 3\x00":
            fail("db.sqlite is no plain SQLite file: %r" % plain[:16])
        if info.compress_type != zipfile.ZIP_DEFLATED or info.compress_size * 2 > info.file_size:
            fail("db.sqlite is not compressed: %d of %d bytes" % (info.compress_size, info.file_size))
        # Pages keep the room the cipher used at their end, empty.
        page = int.from_bytes(plain[16:18], "big") or 1
        page = 65536 if page == 1 else page
        reserve = plain[20]
        if page * int.from_bytes(plain[28:32], "big") != len(plain) or plain[18:20] != b"\x01\x01":
            fail("db.sqlite header: page size %d, %d bytes, modes %r" % (page, len(plain), plain[18:20]))
        if any(plain[at - reserve:at] != bytes(reserve) for at in range(page, len(plain) + 1, page)):
            fail("db.sqlite keeps bytes in the pages' reserved room")
        db = os.path.join(work, "plain.sqlite")
        open(db, "wb").write(plain)
        out = read_back(db)
        # The database is of the schema its manifest names.
        if out != [1, "سارة العتيبي", 2, 1, manifest["schema_version"], "ok"]:
            fail("sqlite read %r" % out)
    print("ok: both archives open; manifest, entries and database as expected")


if __name__ == "__main__":
    main()
