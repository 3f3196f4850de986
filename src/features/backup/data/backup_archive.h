#pragma once

#include "core/archive/zip_stream.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace dv {

// The .dvbk file. Both formats begin with "DVBK", a version byte and a 16-byte
// salt; the key is PBKDF2-HMAC-SHA-256 of the passphrase's UTF-8 with 200,000
// rounds, and the plaintext is a ZIP.
//
// Version 1 (read, and written only by `seal`): a 12-byte nonce, the 16-byte
// tag, then the AES-256-GCM ciphertext of the whole ZIP (no associated data).
// It authenticates only at its end, so a reader passes over it twice.
//
// Versions 2 and 3 (3 written by every backup): a 12-byte nonce and the chunk length
// (4 bytes, little-endian), then the ZIP in chunks of that length (the last
// may be shorter, even empty), each AES-256-GCM ciphertext followed by its
// tag. A chunk's nonce is the header's with its last 8 bytes XORed by the
// chunk's index (big-endian); its associated data is the index (8 bytes,
// big-endian) and 1 for the last chunk, else 0. Chunks moved, cut off or
// added fail their tags. Archives of any size stream through a fixed amount
// of memory. The two differ in the database entry inside (version 2: the
// copy under a key of its own, carried in "db.key"; version 3: the plain
// SQLite file), so a reader that knows only version 2 refuses a version 3
// archive as newer instead of taking its plain database for the first
// format's and holding it whole in memory.
// The layout is a file format: archives written by earlier versions must open.
namespace backup_archive {

inline constexpr int kVersion = 3;
inline constexpr int kIterations = 200000;
inline constexpr int kSaltBytes = 16;
inline constexpr int kNonceBytes = 12;
inline constexpr int kTagBytes = 16;
inline constexpr int kHeaderBytes = 4 + 1 + kSaltBytes + kNonceBytes + kTagBytes;  // 49, version 1
inline constexpr int kChunkedHeaderBytes = 4 + 1 + kSaltBytes + kNonceBytes + 4;    // 37, versions 2 and 3
inline constexpr int kChunkBytes = 1 << 20;
inline constexpr int kLargestChunkBytes = 64 << 20;

// The 32-byte key. Slow on purpose: callers run it off the UI thread.
QByteArray deriveKey(const QString& passphrase, const QByteArray& salt);

// Encrypts a stream into a chunked archive written to `out` as it goes
// (version 2 only for tests of older archives). Throws BackupError.
class ArchiveWriter {
public:
    ArchiveWriter(const QString& passphrase, ByteSink out, int chunkBytes = kChunkBytes, int version = kVersion);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    void write(const char* data, qint64 size);
    // Seals the last chunk; nothing may follow.
    void finish();

private:
    void seal(bool last);
    ByteSink out_;
    QByteArray key_;
    QByteArray nonce_;
    QByteArray pending_;
    QByteArray sealed_;
    int chunkBytes_;
    quint64 index_ = 0;
};

// The plaintext ZIP of an archive on a device, decrypted as it is read, only
// ever giving bytes that passed their tag. Throws BackupError with a detail of
// backup_details: not an archive or from a newer app (both before any key
// derivation), a wrong passphrase, or a damaged file the passphrase opens.
class ArchiveReader : public ByteSource {
public:
    // `knownKey`: the key an earlier reader of the same file derived, to skip
    // the derivation. A version 1 file is authenticated here, before any
    // byte is given; its device must be able to seek.
    ArchiveReader(QIODevice& in, const QString& passphrase, const QByteArray& knownKey = {});
    ~ArchiveReader() override;
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    qint64 read(char* data, qint64 max) override;
    int version() const { return version_; }
    const QByteArray& key() const { return key_; }

private:
    void nextChunk();
    void verifyWhole();
    void startWhole();

    QIODevice& in_;
    int version_ = 0;
    QByteArray salt_;
    QByteArray nonce_;
    QByteArray tag_;
    QByteArray key_;
    QByteArray plain_;
    qint64 plainAt_ = 0;
    qint64 chunkBytes_ = 0;
    quint64 index_ = 0;
    bool ended_ = false;
    struct Gcm;
    std::unique_ptr<Gcm> whole_;  // version 1's single stream
};

// A version 1 archive of `zip` under a fresh salt and nonce, as the first
// format wrote them (tests make such archives). Throws BackupError.
QByteArray seal(const QByteArray& zip, const QString& passphrase);

// The ZIP inside an archive of either version held in memory, for small
// ones. Throws like ArchiveReader.
QByteArray open(const QByteArray& file, const QString& passphrase);

}  // namespace backup_archive
}  // namespace dv
