/*
 * Stores attachment contents as encrypted files named by the SHA-256 of their plain text. A blob
 * is a nonce, a tag and then the ciphertext, sealed with a key derived from the master key and
 * that hash. put() and get() work on whole buffers, while decryptToTemp(), isReadable() and
 * putBlob() stream through openStream() in pieces. Writers fill a private file, sync it and, for
 * blobs, rename it into place, so an interrupted write leaves only a .tmp file, which the next
 * store on the same root removes. Failures are thrown as AttachmentStoreError with a kind the
 * caller can act on.
 */
#include "features/attachments/data/attachment_store.h"

#include "core/security/secret_bytes.h"

#include "core/db/database_file.h"
#include "core/os/private_files.h"
#include "features/attachments/data/blob_cipher.h"
#include "features/attachments/domain/attachment_rules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace dv {
namespace {

using Kind = AttachmentStoreError::Kind;

[[noreturn]] void fail(Kind kind, const QString& what) { throw AttachmentStoreError(kind, what.toStdString()); }

// A write that failed for want of room is told apart: the caller says so.
bool noRoomNow() { return errno == ENOSPC || errno == EDQUOT; }
// Qt reports a full disk as ResourceError, so that is asked as well as errno, which a later call
// may have changed.
[[noreturn]] void writeFailed(const QFile& f, const QString& what) {
    fail(f.error() == QFileDevice::ResourceError || noRoomNow() ? Kind::NoRoom : Kind::Io, what);
}

// A piece of a blob streamed through memory.
constexpr qint64 kPiece = 1 << 20;

// A new private file (an earlier one of the name removed), open for writing.
void createPrivately(QFile& f, const QString& path) {
    QFile::remove(path);
    const int fd = openPrivateFile(path, true);
    if (fd < 0) fail(noRoomNow() ? Kind::NoRoom : Kind::Io, QStringLiteral("cannot create ") + path);
    // Once open() succeeds, QFile owns the descriptor and closes it; when it fails, the descriptor
    // is still ours to close.
    if (!f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
#ifdef Q_OS_UNIX
        ::close(fd);
#endif
        fail(Kind::Io, QStringLiteral("cannot open ") + path);
    }
}

// A short write counts as a failure. QFile buffers, so a full disk may show only later, at the
// flush in syncAndClose().
void writeOrFail(QFile& f, const char* data, qint64 size) {
    if (f.write(data, size) != size) writeFailed(f, QStringLiteral("cannot write ") + f.fileName());
}

// Flushes and syncs the file, then closes it; removes it when that fails.
void syncAndClose(QFile& f, const QString& path) {
    const bool written = f.flush();
#ifdef Q_OS_UNIX
    // fsync() covers only what the system has received, so Qt's own buffer must be flushed before
    // it.
    const bool synced = written && ::fsync(f.handle()) == 0;
#else
    const bool synced = written;
#endif
    // Decided before close() and remove(), which can change both errno and the file's error.
    const bool noRoom = !synced && (f.error() == QFileDevice::ResourceError || noRoomNow());
    f.close();
    if (!synced) {
        QFile::remove(path);
        fail(noRoom ? Kind::NoRoom : Kind::Io, QStringLiteral("cannot write ") + path);
    }
}

// Writes the whole buffer to a new private file, synced before it is closed.
void writePrivately(const QString& path, const QByteArray& bytes) {
    QFile f;
    createPrivately(f, path);
    try {
        writeOrFail(f, bytes.constData(), bytes.size());
    } catch (...) {
        f.close();
        QFile::remove(path);
        throw;
    }
    // Outside the try block because syncAndClose() removes the file itself when it fails.
    syncAndClose(f, path);
}

// Fills `data` with exactly `size` bytes; fewer only at the source's end.
qint64 readUpTo(const AttachmentStore::BlobSource& source, char* data, qint64 size) {
    // A source may give less than it was asked for. With size 40, answers of 25 and 15 return 40,
    // while 25 and then 0 return 25, which tells the caller that the data ended early.
    qint64 got = 0;
    for (qint64 n; got < size && (n = source(data + got, size - got)) > 0;) got += n;
    return got;
}

}  // namespace

std::optional<QByteArray> attachmentMasterKey(const QString& dbKeyText) {
    // Latin-1 turns other characters into "?", which the strict decoder refuses.
    QByteArray text = dbKeyText.toLatin1();
    auto key = attachmentMasterKey(QByteArrayView(text));
    SecretBytes::wipe(text);
    return key;
}

// Returns nothing unless the text decodes without error to exactly the key length. Unpadded, 32
// bytes take 43 base64url characters. The abort option matters: without it the decoder skips
// foreign characters and a damaged text could still yield bytes.
std::optional<QByteArray> attachmentMasterKey(QByteArrayView dbKeyText) {
    const auto decoded = QByteArray::fromBase64Encoding(
        dbKeyText.toByteArray(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != AttachmentStore::kKeyBytes) return std::nullopt;
    return decoded.decoded;
}

AttachmentStore::AttachmentStore(QString root, QByteArrayView masterKey) : root_(std::move(root)) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    // Checked before the copy below, which reads kKeyBytes whatever the view's length.
    if (masterKey.size() != kKeyBytes) throw std::invalid_argument("the attachment key must be 32 bytes");
    key_ = static_cast<unsigned char*>(sodium_malloc(kKeyBytes));
    if (!key_) throw std::bad_alloc();
    std::memcpy(key_, masterKey.data(), kKeyBytes);
    sodium_mprotect_readonly(key_);
    // This object has written nothing yet, so no .tmp file found now belongs to a put() of its
    // own.
    removeUnfinishedWrites();
}

// Looks only into folders with two-character names, the ones blobPath() uses. A root that does not
// exist yet gives an empty list and a result of 0.
int AttachmentStore::removeUnfinishedWrites() const {
    int removed = 0;
    const QDir root(root_);
    for (const QString& shard : root.entryList({QStringLiteral("??")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir dir(root.filePath(shard));
        for (const QString& name : dir.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden))
            if (QFile::remove(dir.filePath(name))) ++removed;
    }
    return removed;
}

AttachmentStore::~AttachmentStore() { sodium_free(key_); }

QString AttachmentStore::sha256Hex(QByteArrayView bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The first two hex digits name a subfolder, which spreads the blobs over at most 256 of them: a
// hash starting with ab12 lies in root/ab under its full name.
QString AttachmentStore::blobPath(const QString& root, const QString& hex) {
    return root + QLatin1Char('/') + hex.left(2) + QLatin1Char('/') + hex;
}

// The address is checked before it becomes part of a path, so text that is not a hash never
// reaches the file system from here.
QString AttachmentStore::fileFor(const QString& hex) const {
    if (!isContentAddress(hex)) fail(Kind::BadAddress, QStringLiteral("not a content address"));
    return blobPath(root_, hex);
}

// Derives the key of one blob. The same master key and hash give the same key again, so no key is
// stored with the blob, and each content has a key of its own. The "file:" label is part of the
// derivation: with another label, blobs already stored would no longer open.
QByteArray AttachmentStore::fileKey(const unsigned char* masterKey, const QString& hex) {
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), &EVP_KDF_free);
    if (!kdf) fail(Kind::Io, QStringLiteral("HKDF is not available"));
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(EVP_KDF_CTX_new(kdf.get()), &EVP_KDF_CTX_free);
    QByteArray info = QByteArrayLiteral("file:") + hex.toLatin1();
    // A writable array, because OpenSSL's parameter constructor takes a plain char pointer.
    char digest[] = "SHA256";
    // No salt: HKDF then uses a zero-length salt, the same as 32 zero bytes.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<unsigned char*>(masterKey), kKeyBytes),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), static_cast<size_t>(info.size())),
        OSSL_PARAM_construct_end()};
    QByteArray out(kKeyBytes, Qt::Uninitialized);
    // A null context is caught here too, before the derivation would use it.
    if (!ctx || EVP_KDF_derive(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), kKeyBytes, params) != 1)
        fail(Kind::Io, QStringLiteral("HKDF failed"));
    return out;
}

// Encrypts a whole buffer in memory and returns its address. The same content has the same
// address, so putting it twice keeps one file.
QString AttachmentStore::put(const QByteArray& bytes) const {
    const QString hex = sha256Hex(bytes);
    const QString file = fileFor(hex);
    // Presence is enough here: the existing file is neither read nor decrypted.
    if (QFileInfo::exists(file)) return hex;
    const QString folder = QFileInfo(file).path();
    // Asked before the folder is made; afterwards nothing would tell whether the root has a new
    // entry to sync.
    const bool newFolder = !QFileInfo::exists(folder);
    if (!makePrivateFolder(root_) || !makePrivateFolder(folder)) fail(Kind::Io, QStringLiteral("cannot make the blob folder"));

    QByteArray key = fileKey(key_, hex);
    QByteArray blob(kOverhead + bytes.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(blob.data());
    // A fresh random nonce for each blob, stored in its first 24 bytes because opening needs it
    // again.
    randombytes_buf(out, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long tagLen = 0;
    // The detached form lets the tag stand before the ciphertext: the nonce at 0, the tag at 24,
    // the ciphertext from kOverhead on. openStream() relies on this order, as it reads both before
    // the content.
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
        out + kOverhead, out + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &tagLen,
        reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long long>(bytes.size()),
        nullptr, 0, nullptr, out, reinterpret_cast<const unsigned char*>(key.constData()));
    // Zeroed before the file work, so an exception from there leaves no derived key behind.
    sodium_memzero(key.data(), static_cast<size_t>(key.size()));

    const QString tmp = file + QStringLiteral(".tmp");
    writePrivately(tmp, blob);
    // QFile::rename() refuses to replace an existing file, so one that has appeared since the
    // check above must go first.
    QFile::remove(file);
    if (!QFile::rename(tmp, file)) {
        QFile::remove(tmp);
        fail(Kind::Io, QStringLiteral("cannot rename the blob"));
    }
    // The row naming this blob commits after put() returns: the rename (and a new folder's
    // entry) must be on the disk first, or a power cut leaves a row whose file is gone.
    syncFolder(folder);
    if (newFolder) syncFolder(root_);
    return hex;
}

// Holds the blob and its plain text in memory at once; decryptToTemp() needs only one piece at a
// time.
QByteArray AttachmentStore::get(const QString& hex) const {
    QFile f(fileFor(hex));
    if (!f.exists()) fail(Kind::NotFound, QStringLiteral("no blob for ") + hex);
    if (!f.open(QIODevice::ReadOnly)) fail(Kind::Io, QStringLiteral("cannot read the blob of ") + hex);
    return openBlob(f.readAll(), hex, QByteArrayView(reinterpret_cast<const char*>(key_), kKeyBytes));
}

// Decrypts and hashes the whole blob without handing the plain text to anyone, so the cost grows
// with its size. False covers every failure alike: a bad address, a missing file, a wrong key or
// damaged content.
bool AttachmentStore::isReadable(const QString& hex) const noexcept {
    try {
        QFile blob(fileFor(hex));
        openStream(fileSource(blob, hex), hex, key_, {});
        return true;
    } catch (...) {
        return false;
    }
}

// Needs no store object, only a blob and its master key, so it starts libsodium and checks the key
// length itself.
QByteArray AttachmentStore::openBlob(const QByteArray& blob, const QString& hex, QByteArrayView masterKey) {
    if (!isContentAddress(hex)) fail(Kind::BadAddress, QStringLiteral("not a content address"));
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    if (masterKey.size() != kKeyBytes) throw std::invalid_argument("the attachment key must be 32 bytes");
    // A blob of exactly kOverhead bytes passes: it is the sealed form of an empty content.
    if (blob.size() < kOverhead) fail(Kind::TooShort, QStringLiteral("blob too short for ") + hex);

    QByteArray key = fileKey(reinterpret_cast<const unsigned char*>(masterKey.data()), hex);
    QByteArray plain(blob.size() - kOverhead, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(blob.constData());
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
        reinterpret_cast<unsigned char*>(plain.data()), nullptr, in + kOverhead,
        static_cast<unsigned long long>(plain.size()), in + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, nullptr, 0,
        in, reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), static_cast<size_t>(key.size()));
    // A non-zero result means that the tag does not fit: the key, the address or the bytes differ
    // from those at sealing.
    if (rc != 0) fail(Kind::Authentication, QStringLiteral("attachment authentication failed for ") + hex);
    // The tag shows that the blob was sealed with this key; the hash shows that the content is the
    // one its name promises.
    if (sha256Hex(plain) != hex) fail(Kind::HashMismatch, QStringLiteral("attachment content hash mismatch for ") + hex);
    return plain;
}

// The plain text reaches the file piece by piece before the tag and hash can be checked. The path
// is therefore returned only after openStream() has ended without throwing and the file is synced.
QString AttachmentStore::decryptToTemp(const QString& hex, const QString& ext, const QString& folder) const {
    // The extension becomes part of a file name, so it is checked before the path is built.
    if (!isSafeExtension(ext)) fail(Kind::BadAddress, QStringLiteral("not a stored extension"));
    QFile blob(fileFor(hex));
    // Opened before the output is created, so a missing blob leaves no empty file behind.
    const BlobSource source = fileSource(blob, hex);
    const QString path = QDir(folder).filePath(hex + QLatin1Char('.') + ext);
    QFile out;
    createPrivately(out, path);
    try {
        openStream(source, hex, key_, [&out](unsigned char* piece, qint64 size) {
            writeOrFail(out, reinterpret_cast<const char*>(piece), size);
        });
    } catch (...) {
        out.close();
        QFile::remove(path);  // no copy of a content that did not check
        throw;
    }
    syncAndClose(out, path);
    return path;
}

AttachmentStore::BlobSource AttachmentStore::fileSource(QFile& file, const QString& hex) const {
    if (!file.exists()) fail(Kind::NotFound, QStringLiteral("no blob for ") + hex);
    if (!file.open(QIODevice::ReadOnly)) fail(Kind::Io, QStringLiteral("cannot read the blob of ") + hex);
    // The function keeps a reference to the file, which must outlive it; the address is copied.
    return [&file, hex](char* data, qint64 max) {
        const qint64 n = file.read(data, max);
        // A read error must throw: readUpTo() would take a negative count for the end, and the
        // failure would pass for a damaged blob.
        if (n < 0) fail(Kind::Io, QStringLiteral("cannot read the blob of ") + hex);
        return n;
    };
}

// Decrypts a blob from a source that stands at its start and passes each piece to `plain`, if
// there is one. The pieces are unverified when they arrive, since the tag and hash can be compared
// only after the last one. Only a normal return vouches for them; on an exception the receiver
// must discard what it got.
void AttachmentStore::openStream(const BlobSource& source, const QString& hex, const unsigned char* masterKey,
                                 const std::function<void(unsigned char*, qint64)>& plain) {
    if (!isContentAddress(hex)) fail(Kind::BadAddress, QStringLiteral("not a content address"));
    unsigned char header[kOverhead];
    if (readUpTo(source, reinterpret_cast<char*>(header), kOverhead) < kOverhead)
        fail(Kind::TooShort, QStringLiteral("blob too short for ") + hex);
    QByteArray key = fileKey(masterKey, hex);
    BlobCipher cipher(BlobCipher::Mode::Open, key, header);
    sodium_memzero(key.data(), static_cast<size_t>(key.size()));
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QByteArray piece(kPiece, Qt::Uninitialized);
    auto* bytes = reinterpret_cast<unsigned char*>(piece.data());
    // The buffer holds plain text once a piece is decrypted in place, so it is wiped on the normal
    // way out and on an exception.
    const auto wipe = [&piece] { sodium_memzero(piece.data(), static_cast<size_t>(piece.size())); };
    try {
        // Every piece but the last is full: 2.5 MiB of content arrive as 1 MiB, 1 MiB and 512 KiB,
        // and the next read of 0 ends the loop.
        for (qint64 n; (n = readUpTo(source, piece.data(), piece.size())) > 0;) {
            cipher.update(bytes, bytes, static_cast<std::uint64_t>(n));
            // Hashed before `plain` runs, because the receiver may change the buffer: putBlob()
            // encrypts the piece in place.
            digest.addData(QByteArrayView(piece.constData(), n));
            if (plain) plain(bytes, n);
        }
    } catch (...) {
        wipe();
        throw;
    }
    wipe();
    if (!cipher.matches(header + BlobCipher::kNonceBytes))
        fail(Kind::Authentication, QStringLiteral("attachment authentication failed for ") + hex);
    if (QString::fromLatin1(digest.result().toHex()) != hex)
        fail(Kind::HashMismatch, QStringLiteral("attachment content hash mismatch for ") + hex);
}

// Takes a blob sealed under another master key and seals it again under this store's key, one
// piece in memory at a time. Each piece is decrypted, hashed, encrypted with a new nonce and
// written. Unlike put(), it does not stop when the file exists but replaces it.
void AttachmentStore::putBlob(const QString& hex, const BlobSource& source, QByteArrayView sourceKey) const {
    if (sourceKey.size() != kKeyBytes) throw std::invalid_argument("the attachment key must be 32 bytes");
    const QString file = fileFor(hex);
    const QString folder = QFileInfo(file).path();
    const bool newFolder = !QFileInfo::exists(folder);
    if (!makePrivateFolder(root_) || !makePrivateFolder(folder))
        fail(noRoomNow() ? Kind::NoRoom : Kind::Io, QStringLiteral("cannot make the blob folder"));

    // The tag is known only at the end: its place is written last.
    unsigned char header[kOverhead] = {};
    randombytes_buf(header, BlobCipher::kNonceBytes);
    QByteArray key = fileKey(key_, hex);
    BlobCipher seal(BlobCipher::Mode::Seal, key, header);
    sodium_memzero(key.data(), static_cast<size_t>(key.size()));

    const QString tmp = file + QStringLiteral(".tmp");
    QFile out;
    createPrivately(out, tmp);
    try {
        // Holds the place of the header, with zeros for the tag, so that the ciphertext starts at
        // kOverhead.
        writeOrFail(out, reinterpret_cast<const char*>(header), kOverhead);
        openStream(source, hex, reinterpret_cast<const unsigned char*>(sourceKey.data()),
                   [&](unsigned char* piece, qint64 size) {
                       seal.update(piece, piece, static_cast<std::uint64_t>(size));
                       writeOrFail(out, reinterpret_cast<const char*>(piece), size);
                   });
        // Reached only when openStream() has accepted the source's tag and hash, so a damaged
        // source never gets a valid new tag.
        seal.finish(header + BlobCipher::kNonceBytes);
        // Goes back to just behind the nonce, where only the tag's bytes are overwritten.
        if (!out.seek(BlobCipher::kNonceBytes)) writeFailed(out, QStringLiteral("cannot write ") + tmp);
        writeOrFail(out, reinterpret_cast<const char*>(header + BlobCipher::kNonceBytes), BlobCipher::kTagBytes);
    } catch (...) {
        out.close();
        QFile::remove(tmp);  // a blob that did not check never lands
        throw;
    }
    // The content must be on the disk before the rename, or a power cut could leave the final name
    // on an incomplete blob.
    syncAndClose(out, tmp);
    std::error_code ec;  // replaces a blob of the name in one step
    std::filesystem::rename(QFile::encodeName(tmp).toStdString(), QFile::encodeName(file).toStdString(), ec);
    if (ec) {
        QFile::remove(tmp);
        fail(Kind::Io, QStringLiteral("cannot rename the blob"));
    }
    syncFolder(folder);
    if (newFolder) syncFolder(root_);
}

}  // namespace dv
