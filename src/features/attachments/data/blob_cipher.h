#pragma once

#include <QByteArrayView>

#include <sodium.h>

#include <cstdint>

namespace dv {

// XChaCha20-Poly1305 (the IETF construction, no associated data) over a
// message that comes in pieces of any length: the same bytes and tag as
// libsodium's one-shot crypto_aead_xchacha20poly1305_ietf_*, so a blob sealed
// or opened here is one the one-shot calls (and other readers) agree on, while
// no piece needs the whole content in memory.
class BlobCipher {
public:
    enum class Mode { Seal, Open };
    static constexpr int kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;  // 24
    static constexpr int kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;       // 16

    BlobCipher(Mode mode, QByteArrayView fileKey, const unsigned char* nonce);
    ~BlobCipher();
    BlobCipher(const BlobCipher&) = delete;
    BlobCipher& operator=(const BlobCipher&) = delete;

    // Encrypts (Seal) or decrypts (Open) the next `size` bytes; `in` may be `out`.
    // Opened bytes are not yet authentic: keep them until finish() agrees.
    void update(const unsigned char* in, unsigned char* out, std::uint64_t size);
    // Seal: writes the tag. Open: whether the message matches `tag`.
    void finish(unsigned char* tag);
    bool matches(const unsigned char* tag);

private:
    void keystreamBlock();

    Mode mode_;
    unsigned char key_[crypto_core_hchacha20_OUTPUTBYTES];
    unsigned char nonce_[crypto_stream_chacha20_ietf_NONCEBYTES];
    unsigned char block_[64];
    int used_ = 64;  // bytes of block_ already spent
    std::uint32_t counter_ = 1;  // block 0 keys the MAC
    std::uint64_t length_ = 0;
    crypto_onetimeauth_poly1305_state mac_;
};

}  // namespace dv
