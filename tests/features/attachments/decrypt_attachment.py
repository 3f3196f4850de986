#!/usr/bin/env python3
"""Decrypts a Dalvor attachment blob from the database key alone.

usage: DV_DB_KEY=<key text> decrypt_attachment.py <blob> [<expected plaintext file>]

The blob's file name is the SHA-256 of its content. Its bytes are a 24-byte
XChaCha20 nonce, the 16-byte Poly1305 tag and the ciphertext; the key of the
file is HKDF-SHA256 of the base64url-decoded database key with an empty salt
and the info "file:<name>". Prints the plaintext's length and exits 0 when the
content decrypts and its digest matches its name (and the expected file, when given).
"""
import base64
import hashlib
import os
import sys

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.kdf.hkdf import HKDF
from nacl.bindings import crypto_aead_xchacha20poly1305_ietf_decrypt


def master_key(text: str) -> bytes:
    key = base64.b64decode(text.encode("ascii"), altchars=b"-_", validate=True)
    if len(key) != 32:
        raise ValueError("the database key does not decode to 32 bytes")
    return key


def decrypt(blob_path: str, key_text: str) -> bytes:
    name = os.path.basename(blob_path)
    with open(blob_path, "rb") as f:
        blob = f.read()
    if len(blob) < 40:
        raise ValueError("blob too short")
    nonce, tag, ciphertext = blob[:24], blob[24:40], blob[40:]
    file_key = HKDF(algorithm=hashes.SHA256(), length=32, salt=None,
                    info=b"file:" + name.encode("ascii")).derive(master_key(key_text))
    plain = crypto_aead_xchacha20poly1305_ietf_decrypt(ciphertext + tag, None, nonce, file_key)
    if hashlib.sha256(plain).hexdigest() != name:
        raise ValueError("content hash mismatch")
    return plain


def main() -> int:
    plain = decrypt(sys.argv[1], os.environ["DV_DB_KEY"])
    if len(sys.argv) > 2:
        with open(sys.argv[2], "rb") as f:
            if f.read() != plain:
                print("plaintext differs", file=sys.stderr)
                return 1
    print(f"decrypted {len(plain)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
