#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>

namespace dv {

// A secret held for the run in memory that is locked against swapping, fenced
// by guard pages and wiped when freed (libsodium's guarded allocation). It is
// passed around by shared pointer so that no one keeps a copy of its text.
class SecretBytes {
public:
    // Copies `bytes` into guarded memory and wipes `bytes`.
    static std::shared_ptr<const SecretBytes> take(QByteArray& bytes);
    // For tests and tools: the UTF-8 of `text`.
    static std::shared_ptr<const SecretBytes> fromText(const QString& text);

    ~SecretBytes();
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    bool equals(const QByteArray& other) const;
    // A short-lived copy for an interface that takes a QByteArray; the caller
    // wipes it (wipe()) as soon as it has been used.
    QByteArray copy() const;

    // Overwrites the bytes of `bytes` with zeros when it owns them alone.
    static void wipe(QByteArray& bytes);

private:
    SecretBytes(const char* bytes, std::size_t size);

    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// The database key of the run: one guarded copy, shared.
using DbKey = std::shared_ptr<const SecretBytes>;

}  // namespace dv
