#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class QFile;

namespace dv {

// Why the store could not read or write a content.
class AttachmentStoreError : public std::runtime_error {
public:
    // NoRoom: a write failed because the disk is full (an Io failure too).
    enum class Kind { BadAddress, NotFound, TooShort, Authentication, HashMismatch, Io, NoRoom };
    AttachmentStoreError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The master key of the store: the strict base64url decoding of the database
// key text, exactly 32 bytes; none for any other text.
std::optional<QByteArray> attachmentMasterKey(const QString& dbKeyText);
std::optional<QByteArray> attachmentMasterKey(QByteArrayView dbKeyText);

// Attached files, encrypted, one blob per distinct content, beside the database:
// `<root>/<hex[0..1]>/<hex>` holds a 24-byte nonce, the 16-byte tag and the
// XChaCha20-Poly1305 ciphertext of the plaintext whose SHA-256 is hex, under a
// key derived from the master key and hex (HKDF-SHA256, info "file:<hex>").
// Blocking calls that throw AttachmentStoreError: run them off the UI thread.
class AttachmentStore {
public:
    // The key is copied into guarded memory; the caller may wipe its own.
    // Blobs a run killed while writing them left half-written are removed.
    AttachmentStore(QString root, QByteArrayView masterKey);
    ~AttachmentStore();
    AttachmentStore(const AttachmentStore&) = delete;
    AttachmentStore& operator=(const AttachmentStore&) = delete;

    static constexpr int kKeyBytes = 32;
    static constexpr int kOverhead = 40;

    static QString sha256Hex(QByteArrayView bytes);

    const QString& root() const { return root_; }
    // Where the blob of an address lies under a store's root; the address is not checked.
    static QString blobPath(const QString& root, const QString& hex);
    // The blob path of an address; throws BadAddress unless it is one.
    QString fileFor(const QString& hex) const;

    // Stores a plaintext and gives its address; writes nothing when it is stored already.
    QString put(const QByteArray& bytes) const;
    // Reads, authenticates and checks the content of an address, in memory.
    QByteArray get(const QString& hex) const;
    // Whether the blob of an address exists and decrypts to its content; read
    // a piece at a time, so a blob of any size costs one piece of memory.
    bool isReadable(const QString& hex) const noexcept;
    // The content of a blob file's bytes stored under `masterKey` (another
    // installation's, say); throws like get().
    static QByteArray openBlob(const QByteArray& blob, const QString& hex, QByteArrayView masterKey);
    // Writes the plaintext to `<folder>/<hex>.<ext>` (0600, replaced) a piece
    // at a time and gives the path; a blob that does not check leaves no copy.
    QString decryptToTemp(const QString& hex, const QString& ext, const QString& folder) const;

    // The next bytes of a blob file: fills at most `max`, gives how many, 0
    // only at its end. Throws on failure.
    using BlobSource = std::function<qint64(char* data, qint64 max)>;
    // Stores the blob of `hex` that arrives from `source` as a blob file
    // written under `sourceKey` (the master key of the installation that wrote
    // it), one piece at a time: each piece is opened, hashed and sealed again
    // under this store's key into "<hex>.tmp", which is synced and renamed
    // into place (replacing a blob file of that name) only when the source's
    // tag and the content's address both check. Memory stays at one piece
    // whatever the size. A blob that does not check throws like get() and
    // leaves nothing; the source's own errors pass through the same way.
    void putBlob(const QString& hex, const BlobSource& source, QByteArrayView sourceKey) const;

    // Removes the "<hex>.tmp" files of writes that never finished; gives how many.
    int removeUnfinishedWrites() const;

private:
    static QByteArray fileKey(const unsigned char* masterKey, const QString& hex);
    // Decrypts a blob file read from `source`, handing each piece of plaintext
    // to `plain` (authentic only once this returns); throws like get().
    static void openStream(const BlobSource& source, const QString& hex, const unsigned char* masterKey,
                           const std::function<void(unsigned char* piece, qint64 size)>& plain);
    BlobSource fileSource(QFile& file, const QString& hex) const;

    QString root_;
    unsigned char* key_ = nullptr;  // kKeyBytes in sodium's guarded memory
};

}  // namespace dv
