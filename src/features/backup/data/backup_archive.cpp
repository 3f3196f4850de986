/*
 * Encrypts and opens backup archives with AES-256-GCM, under a key derived from the passphrase and
 * a random salt kept in the header. Version 1 is one encrypted stream with its tag in the header;
 * later versions are cut into chunks, each with its own tag, so they can be written and read piece
 * by piece. ArchiveWriter needs a closing finish() after its last write(). ArchiveReader takes
 * both layouts and releases bytes only after a tag check, which for version 1 means reading the
 * input twice.
 */
#include "features/backup/data/backup_archive.h"

#include "features/backup/data/backup_error.h"

#include <QBuffer>
#include <QIODevice>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace dv::backup_archive {
namespace {

const QByteArray kMagic("DVBK", 4);
const QByteArray kZipStart("PK\x03\x04", 4);

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherCtx newCtx() {
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw BackupError(QStringLiteral("cannot start the cipher"));
    return ctx;
}

// A shared array is detached by data() first, so wiping a reader's key leaves the caller's known
// key intact.
void wipe(QByteArray& b) {
    if (!b.isEmpty()) OPENSSL_cleanse(b.data(), static_cast<size_t>(b.size()));
}

// Wipes the key when the step ends, however it ends.
struct KeyGuard {
    QByteArray& key;
    ~KeyGuard() { wipe(key); }
};

QByteArray randomBytes(int n) {
    QByteArray out(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), n) != 1)
        throw BackupError(QStringLiteral("no random bytes available"));
    return out;
}

const unsigned char* u(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* u(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

// EVP takes int lengths: a long buffer goes through in slices.
constexpr qint64 kSlice = 1 << 30;

// GCM takes its nonce length between the choice of cipher and the setting of key and nonce, hence
// two init calls.
void gcmStart(EVP_CIPHER_CTX* ctx, bool encrypt, const QByteArray& key, const QByteArray& nonce) {
    const auto init = encrypt ? &EVP_EncryptInit_ex : &EVP_DecryptInit_ex;
    if (init(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        init(ctx, nullptr, nullptr, u(key), u(nonce)) != 1)
        throw BackupError(QStringLiteral("cannot start the cipher"));
}

// GCM must not use one nonce twice under one key, so the chunk index is XORed big-endian into the
// base's last eight bytes. Index 0 leaves the base as it is; 258 changes the last byte by 02 and
// the one before it by 01.
QByteArray chunkNonce(const QByteArray& base, quint64 index) {
    QByteArray nonce = base;
    for (int i = 0; i < 8; ++i) nonce[kNonceBytes - 1 - i] = char(nonce[kNonceBytes - 1 - i] ^ char((index >> (8 * i)) & 0xFF));
    return nonce;
}

// Authenticated with the chunk but not stored: the index in eight big-endian bytes, then the last
// flag. Chunk 258, if last, gives 00 00 00 00 00 00 01 02 01. A chunk moved elsewhere fails its
// tag, and so does a file cut after a whole chunk, whose end was sealed with flag 0.
QByteArray chunkAad(quint64 index, bool last) {
    QByteArray aad(9, '\0');
    for (int i = 0; i < 8; ++i) aad[7 - i] = char((index >> (8 * i)) & 0xFF);
    aad[8] = last ? 1 : 0;
    return aad;
}

quint32 le32(const QByteArray& b, int at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// A device may hand over less than asked, so this loops; a result shorter than n therefore means
// the end of the input.
QByteArray readUpTo(QIODevice& in, qint64 n) {
    QByteArray out(n, '\0');
    qint64 got = 0;
    while (got < n) {
        const qint64 r = in.read(out.data() + got, n - got);
        if (r < 0) throw std::runtime_error("cannot read the archive: " + in.errorString().toStdString());
        if (r == 0) break;
        got += r;
    }
    out.truncate(got);
    return out;
}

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

// ---- versions 2 and 3: chunks ----

ArchiveWriter::ArchiveWriter(const QString& passphrase, ByteSink out, int chunkBytes, int version)
    : out_(std::move(out)), chunkBytes_(std::clamp(chunkBytes, 1, kLargestChunkBytes)) {
    if (version < 2 || version > kVersion) throw std::invalid_argument("no chunked archive of that version");
    const QByteArray salt = randomBytes(kSaltBytes);
    nonce_ = randomBytes(kNonceBytes);
    key_ = deriveKey(passphrase, salt);
    // The header is written in clear, since the reader needs the salt to derive the key. The chunk
    // size closes it as four little-endian bytes.
    QByteArray header = kMagic;
    header += char(version);
    header += salt;
    header += nonce_;
    for (int i = 0; i < 4; ++i) header += char((chunkBytes_ >> (8 * i)) & 0xFF);
    out_(header.constData(), header.size());
    pending_.reserve(chunkBytes_);
    sealed_.resize(chunkBytes_ + kTagBytes);
}

ArchiveWriter::~ArchiveWriter() {
    wipe(key_);
    wipe(pending_);
}

// A full chunk waits until more data arrives, because only then is it known not to be the last.
// With chunks of 4 bytes, 10 bytes seal 4 and 4 and leave 2 for finish(); 8 bytes seal one chunk
// and leave the other 4.
void ArchiveWriter::write(const char* data, qint64 size) {
    while (size > 0) {
        if (pending_.size() == chunkBytes_) seal(false);  // more follows: this one is not the last
        const qint64 n = std::min<qint64>(size, chunkBytes_ - pending_.size());
        pending_.append(data, n);
        data += n;
        size -= n;
    }
}

// Seals what is pending, even nothing: an empty archive is one chunk holding just its tag.
void ArchiveWriter::finish() { seal(true); }

void ArchiveWriter::seal(bool last) {
    CipherCtx ctx = newCtx();
    gcmStart(ctx.get(), true, key_, chunkNonce(nonce_, index_));
    const QByteArray aad = chunkAad(index_, last);
    int len = 0;
    int total = 0;
    if (EVP_EncryptUpdate(ctx.get(), nullptr, &len, u(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), u(sealed_), &len, u(pending_), static_cast<int>(pending_.size())) != 1)
        throw BackupError(QStringLiteral("the encryption failed"));
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), u(sealed_) + total, &len) != 1) throw BackupError(QStringLiteral("the encryption failed"));
    total += len;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, u(sealed_) + total) != 1)
        throw BackupError(QStringLiteral("the encryption failed"));
    out_(sealed_.constData(), total + kTagBytes);
    wipe(pending_);
    pending_.clear();
    ++index_;
}

struct ArchiveReader::Gcm {
    CipherCtx ctx = newCtx();
};

ArchiveReader::ArchiveReader(QIODevice& in, const QString& passphrase, const QByteArray& knownKey) : in_(in) {
    const QByteArray head = readUpTo(in_, 5);
    if (head.size() < 5 || !head.startsWith(kMagic)) throw BackupError(backup_details::kNotAnArchive);
    version_ = static_cast<unsigned char>(head.at(4));
    if (version_ > kVersion) throw BackupError(backup_details::kNewerArchive);
    if (version_ == 0) version_ = 1;  // read like the first format
    const int rest = (version_ == 1 ? kHeaderBytes : kChunkedHeaderBytes) - 5;
    const QByteArray header = readUpTo(in_, rest);
    if (header.size() < rest) throw BackupError(backup_details::kNotAnArchive);
    salt_ = header.left(kSaltBytes);
    nonce_ = header.mid(kSaltBytes, kNonceBytes);
    if (version_ == 1) {
        tag_ = header.mid(kSaltBytes + kNonceBytes, kTagBytes);
    } else {
        chunkBytes_ = le32(header, kSaltBytes + kNonceBytes);
        // The size is read from the file and sets how much nextChunk() allocates, so it is bounded
        // before use.
        if (chunkBytes_ < 1 || chunkBytes_ > kLargestChunkBytes) throw BackupError(backup_details::kDamagedArchive);
    }
    // A known key skips the slow derivation, and the passphrase is then not looked at.
    key_ = knownKey.isEmpty() ? deriveKey(passphrase, salt_) : knownKey;
    if (version_ == 1) {
        verifyWhole();
        startWhole();
    }
}

ArchiveReader::~ArchiveReader() {
    wipe(key_);
    wipe(plain_);
}

void ArchiveReader::nextChunk() {
    wipe(plain_);
    QByteArray sealed = readUpTo(in_, chunkBytes_ + kTagBytes);
    // A final chunk may be full size, so a short read alone does not reveal it; the end of the
    // input does too. The flag goes into the associated data and has to match what the writer
    // sealed.
    const bool last = sealed.size() < chunkBytes_ + kTagBytes || in_.atEnd();
    if (sealed.size() < kTagBytes) throw BackupError(index_ == 0 ? backup_details::kNotAnArchive : backup_details::kDamagedArchive);
    const qint64 n = sealed.size() - kTagBytes;
    CipherCtx ctx = newCtx();
    gcmStart(ctx.get(), false, key_, chunkNonce(nonce_, index_));
    const QByteArray aad = chunkAad(index_, last);
    plain_.resize(n);
    int len = 0;
    if (EVP_DecryptUpdate(ctx.get(), nullptr, &len, u(aad), static_cast<int>(aad.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), u(plain_), &len, u(sealed), static_cast<int>(n)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, u(sealed) + n) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), u(plain_) + len, &len) != 1) {
        // GCM is a counter mode: the bytes decrypt whatever the tag says. The
        // first chunk begins with a ZIP's local header when the key is right:
        // then the passphrase is right and the file itself was changed.
        const bool rightKey = index_ > 0 || plain_.startsWith(kZipStart);
        wipe(plain_);
        plain_.clear();
        throw BackupError(rightKey ? backup_details::kDamagedArchive : backup_details::kWrongPassphrase);
    }
    plainAt_ = 0;
    ended_ = last;
    ++index_;
}

// ---- version 1: one stream, its tag at the front ----

void ArchiveReader::verifyWhole() {
    // The one tag covers the whole stream, so a first pass decrypts everything into scratch and
    // drops it before read() gives out a byte. The first four plaintext bytes are kept to tell a
    // damaged file from a wrong passphrase.
    Gcm gcm;
    gcmStart(gcm.ctx.get(), false, key_, nonce_);
    QByteArray scratch(kChunkBytes, '\0');
    QByteArray first;
    int len = 0;
    for (;;) {
        QByteArray cipher = readUpTo(in_, kChunkBytes);
        if (cipher.isEmpty()) break;
        if (EVP_DecryptUpdate(gcm.ctx.get(), u(scratch), &len, u(cipher), static_cast<int>(cipher.size())) != 1)
            throw BackupError(backup_details::kWrongPassphrase);
        if (first.isEmpty()) first = scratch.left(4);
    }
    const bool ok = EVP_CIPHER_CTX_ctrl(gcm.ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, const_cast<char*>(tag_.constData())) == 1 &&
                    EVP_DecryptFinal_ex(gcm.ctx.get(), u(scratch), &len) == 1;
    wipe(scratch);
    if (!ok) throw BackupError(first.startsWith(kZipStart) ? backup_details::kDamagedArchive : backup_details::kWrongPassphrase);
}

void ArchiveReader::startWhole() {
    // The first pass used up the input and its cipher state, so the second needs a rewind to just
    // behind the header and a fresh context. The device must therefore be seekable for version 1.
    if (!in_.seek(kHeaderBytes)) throw std::runtime_error("cannot read the archive again: " + in_.errorString().toStdString());
    whole_ = std::make_unique<Gcm>();
    gcmStart(whole_->ctx.get(), false, key_, nonce_);
}

qint64 ArchiveReader::read(char* data, qint64 max) {
    // Version 1 was verified by the constructor, so no final step follows here. GCM's output is as
    // long as its input, so an empty read ends the stream with 0.
    if (whole_) {
        const QByteArray cipher = readUpTo(in_, std::min<qint64>(max, kChunkBytes));
        int len = 0;
        if (!cipher.isEmpty() &&
            EVP_DecryptUpdate(whole_->ctx.get(), reinterpret_cast<unsigned char*>(data), &len, u(cipher), static_cast<int>(cipher.size())) != 1)
            throw BackupError(backup_details::kDamagedArchive);
        return len;
    }
    // A loop, since a chunk can hold no plaintext; the end is reported once the last chunk is used
    // up.
    while (plainAt_ >= plain_.size()) {
        if (ended_) return 0;
        nextChunk();
    }
    const qint64 n = std::min<qint64>(max, plain_.size() - plainAt_);
    std::memcpy(data, plain_.constData() + plainAt_, static_cast<size_t>(n));
    plainAt_ += n;
    return n;
}

// ---- whole archives in memory ----

QByteArray seal(const QByteArray& zip, const QString& passphrase) {
    const QByteArray salt = randomBytes(kSaltBytes);
    const QByteArray nonce = randomBytes(kNonceBytes);
    QByteArray key = deriveKey(passphrase, salt);
    KeyGuard wipeKey{key};

    QByteArray cipher(zip.size(), '\0');
    QByteArray tag(kTagBytes, '\0');
    CipherCtx ctx = newCtx();
    gcmStart(ctx.get(), true, key, nonce);
    int len = 0;
    qint64 total = 0;
    // An input of 2.5 GiB goes through as slices of 1, 1 and 0.5 GiB; the cipher state carries
    // over, so the result is one stream.
    for (qint64 at = 0; at < zip.size(); at += kSlice) {
        const int n = static_cast<int>(std::min<qint64>(kSlice, zip.size() - at));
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
    // This is the order the reader expects for version 1. The tag stands before the data, so the
    // file can be put together only after everything is encrypted.
    out += kMagic;
    out += char(1);
    out += salt;
    out += nonce;
    out += tag;
    out += cipher;
    return out;
}

QByteArray open(const QByteArray& file, const QString& passphrase) {
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    ArchiveReader reader(buffer, passphrase);
    QByteArray plain;
    QByteArray chunk(kChunkBytes, '\0');
    // The reader throws on a wrong passphrase or damage, so plain is returned only when complete.
    for (qint64 n; (n = reader.read(chunk.data(), chunk.size())) > 0;) plain.append(chunk.constData(), n);
    wipe(chunk);
    return plain;
}

}  // namespace dv::backup_archive
