#pragma once

#include <QByteArray>
#include <QString>

namespace dv {

// The .dvbk file: "DVBK", version byte 1, 16-byte salt, 12-byte nonce, 16-byte
// tag, then the AES-256-GCM ciphertext of the ZIP (no associated data). The
// key is PBKDF2-HMAC-SHA-256 of the passphrase's UTF-8 with 200,000 rounds.
// The layout is a file format: archives written by earlier versions must open.
namespace backup_archive {

inline constexpr int kVersion = 1;
inline constexpr int kIterations = 200000;
inline constexpr int kSaltBytes = 16;
inline constexpr int kNonceBytes = 12;
inline constexpr int kTagBytes = 16;
inline constexpr int kHeaderBytes = 4 + 1 + kSaltBytes + kNonceBytes + kTagBytes;  // 49

// The 32-byte key. Slow on purpose: callers run it off the UI thread.
QByteArray deriveKey(const QString& passphrase, const QByteArray& salt);

// The archive of `zip` under a fresh salt and nonce. Throws BackupError.
QByteArray seal(const QByteArray& zip, const QString& passphrase);

// The ZIP inside an archive. Throws BackupError with a detail of
// backup_details: not an archive or from a newer app (both before any key
// derivation), a wrong passphrase, or a damaged file the passphrase opens.
QByteArray open(const QByteArray& file, const QString& passphrase);

}  // namespace backup_archive
}  // namespace dv
