/*
 * Keeps a secret in one libsodium allocation that is filled once, made read-only, and freed by the
 * destructor. take() and fromText() both go through the private constructor, then wipe the byte
 * array it copied from.
 */
#include "core/security/secret_bytes.h"

#include <sodium.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace dv {

SecretBytes::SecretBytes(const char* bytes, std::size_t size) : size_(size) {
    // Repeated calls are fine: libsodium returns 1 when it is already started, and only a negative
    // result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    // One byte at least: sodium_malloc(0) may return null.
    data_ = static_cast<char*>(sodium_malloc(size == 0 ? 1 : size));
    if (!data_) throw std::bad_alloc();
    if (size > 0) std::memcpy(data_, bytes, size);
    sodium_mprotect_readonly(data_);
}

SecretBytes::~SecretBytes() { sodium_free(data_); }  // wipes, unlocks, frees

std::shared_ptr<const SecretBytes> SecretBytes::take(QByteArray& bytes) {
    std::shared_ptr<const SecretBytes> secret(new SecretBytes(bytes.constData(), std::size_t(bytes.size())));
    wipe(bytes);
    return secret;
}

std::shared_ptr<const SecretBytes> SecretBytes::fromText(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    return take(utf8);
}

// The lengths must match first, since sodium_memcmp reads size_ bytes from both sides.
bool SecretBytes::equals(const QByteArray& other) const {
    return std::size_t(other.size()) == size_ && (size_ == 0 || sodium_memcmp(data_, other.constData(), size_) == 0);
}

QByteArray SecretBytes::copy() const { return QByteArray(data_, qsizetype(size_)); }

void SecretBytes::wipe(QByteArray& bytes) {
    // data() on a shared array would detach and zero a fresh copy, so a shared one is only let go.
    if (!bytes.isDetached()) {
        bytes.clear();
        return;
    }
    sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    bytes.clear();
}

}  // namespace dv
