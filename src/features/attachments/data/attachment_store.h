#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <stdexcept>

namespace dv {

// Why the store could not read or write a content.
class AttachmentStoreError : public std::runtime_error {
public:
    enum class Kind { BadAddress, NotFound, TooShort, Authentication, HashMismatch, Io };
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
    // The blob path of an address; throws BadAddress unless it is one.
    QString fileFor(const QString& hex) const;

    // Stores a plaintext and gives its address; writes nothing when it is stored already.
    QString put(const QByteArray& bytes) const;
    // Reads, authenticates and checks the content of an address.
    QByteArray get(const QString& hex) const;
    // Whether the blob of an address exists and decrypts to its content.
    bool isReadable(const QString& hex) const noexcept;
    // The content of a blob file's bytes stored under `masterKey` (another
    // installation's, say); throws like get().
    static QByteArray openBlob(const QByteArray& blob, const QString& hex, QByteArrayView masterKey);
    // Writes the plaintext to `<folder>/<hex>.<ext>` (0600, replaced) and gives the path.
    QString decryptToTemp(const QString& hex, const QString& ext, const QString& folder) const;

    // Removes the "<hex>.tmp" files of writes that never finished; gives how many.
    int removeUnfinishedWrites() const;

private:
    static QByteArray fileKey(const unsigned char* masterKey, const QString& hex);

    QString root_;
    unsigned char* key_ = nullptr;  // kKeyBytes in sodium's guarded memory
};

}  // namespace dv
