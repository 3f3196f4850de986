#include "features/backup/data/backup_archive.h"

#include "features/backup/data/backup_error.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

namespace dv::backup_archive {
namespace {

const QByteArray kMagic("DVBK", 4);

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherCtx newCtx() {
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw BackupError(QStringLiteral("cannot start the cipher"));
    return ctx;
}

// Wipes the key when the step ends, however it ends.
struct KeyGuard {
    QByteArray& key;
    ~KeyGuard() { OPENSSL_cleanse(key.data(), static_cast<size_t>(key.size())); }
};

QByteArray randomBytes(int n) {
    QByteArray out(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), n) != 1)
        throw BackupError(QStringLiteral("no random bytes available"));
    return out;
}

const unsigned char* u(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* u(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

}  // namespace

QByteArray deriveKey(const QString& passphrase, const QByteArray& salt) {
    QByteArray password = passphrase.toUtf8();
    KeyGuard wipePassword{password};
    QByteArray key(32, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()), u(salt), static_cast<int>(salt.size()),
                          kIterations, EVP_sha256(), static_cast<int>(key.size()), u(key)) != 1)
        throw BackupError(QStringLiteral("the key derivation failed"));
    return key;
}

QByteArray seal(const QByteArray& zip, const QString& passphrase) {
    const QByteArray salt = randomBytes(kSaltBytes);
    const QByteArray nonce = randomBytes(kNonceBytes);
    QByteArray key = deriveKey(passphrase, salt);
    KeyGuard wipe{key};

    QByteArray cipher(zip.size(), '\0');
    QByteArray tag(kTagBytes, '\0');
    CipherCtx ctx = newCtx();
    int len = 0;
    int total = 0;
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, u(key), u(nonce)) != 1)
        throw BackupError(QStringLiteral("cannot start the cipher"));
    // EVP takes int lengths: feed the plaintext in slices.
    constexpr qsizetype kSlice = 1 << 30;
    for (qsizetype at = 0; at < zip.size(); at += kSlice) {
        const int n = static_cast<int>(std::min(kSlice, zip.size() - at));
        if (EVP_EncryptUpdate(ctx.get(), u(cipher) + total, &len, u(zip) + at, n) != 1)
            throw BackupError(QStringLiteral("the encryption failed"));
        total += len;
    }
    if (EVP_EncryptFinal_ex(ctx.get(), u(cipher) + total, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, u(tag)) != 1)
        throw BackupError(QStringLiteral("the encryption failed"));
    total += len;
    cipher.truncate(total);

    QByteArray out;
    out.reserve(kHeaderBytes + cipher.size());
    out += kMagic;
    out += char(kVersion);
    out += salt;
    out += nonce;
    out += tag;
    out += cipher;
    return out;
}

QByteArray open(const QByteArray& file, const QString& passphrase) {
    if (file.size() < kHeaderBytes || !file.startsWith(kMagic)) throw BackupError(backup_details::kNotAnArchive);
    if (static_cast<unsigned char>(file.at(4)) > kVersion) throw BackupError(backup_details::kNewerArchive);
    const QByteArray salt = file.mid(5, kSaltBytes);
    const QByteArray nonce = file.mid(5 + kSaltBytes, kNonceBytes);
    QByteArray tag = file.mid(5 + kSaltBytes + kNonceBytes, kTagBytes);
    const QByteArray cipher = file.mid(kHeaderBytes);

    QByteArray key = deriveKey(passphrase, salt);
    KeyGuard wipe{key};
    const BackupError wrong(backup_details::kWrongPassphrase);

    QByteArray plain(cipher.size(), '\0');
    CipherCtx ctx = newCtx();
    int len = 0;
    int total = 0;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, u(key), u(nonce)) != 1)
        throw BackupError(QStringLiteral("cannot start the cipher"));
    constexpr qsizetype kSlice = 1 << 30;
    for (qsizetype at = 0; at < cipher.size(); at += kSlice) {
        const int n = static_cast<int>(std::min(kSlice, cipher.size() - at));
        if (EVP_DecryptUpdate(ctx.get(), u(plain) + total, &len, u(cipher) + at, n) != 1) throw wrong;
        total += len;
    }
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, u(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), u(plain) + total, &len) != 1) {
        // GCM is a counter mode: the first bytes decrypt whatever the tag says. A
        // ZIP begins with its local header's signature, so when the key gives
        // that, the passphrase is right and the file itself was changed.
        const bool rightKey = total >= 4 && plain.startsWith(QByteArrayLiteral("PK\x03\x04"));
        OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
        if (rightKey) throw BackupError(backup_details::kDamagedArchive);
        throw wrong;
    }
    total += len;
    plain.truncate(total);
    return plain;
}

}  // namespace dv::backup_archive
