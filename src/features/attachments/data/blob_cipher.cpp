/*
 * Encrypts or decrypts one message piece by piece with XChaCha20-Poly1305, so memory does not grow
 * with its size. The constructor sets up the keys, update carries keystream position and MAC state
 * from piece to piece, and finish or matches ends the message, once. When opening, update gives
 * out plaintext before the tag is checked, so callers must not rely on it until matches returns
 * true.
 */
#include "features/attachments/data/blob_cipher.h"

#include <cstring>
#include <stdexcept>

namespace dv {
namespace {

const unsigned char kPad[16] = {};

// Shifts make the byte order independent of the machine, as the MAC input requires.
void storeLe64(unsigned char* out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

BlobCipher::BlobCipher(Mode mode, QByteArrayView fileKey, const unsigned char* nonce) : mode_(mode) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    if (fileKey.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES) throw std::invalid_argument("a file key is 32 bytes");
    // XChaCha20: a subkey from the key and the nonce's first 16 bytes, then
    // ChaCha20 under the nonce's last 8 bytes behind four zero bytes.
    crypto_core_hchacha20(key_, nonce, reinterpret_cast<const unsigned char*>(fileKey.data()), nullptr);
    std::memset(nonce_, 0, 4);
    std::memcpy(nonce_ + 4, nonce + crypto_core_hchacha20_INPUTBYTES, 8);
    // Keystream block 0 is spent on the MAC key, so message data must start at block 1.
    unsigned char macKey[64] = {};
    crypto_stream_chacha20_ietf(macKey, sizeof macKey, nonce_, key_);
    crypto_onetimeauth_poly1305_init(&mac_, macKey);
    sodium_memzero(macKey, sizeof macKey);
}

BlobCipher::~BlobCipher() {
    sodium_memzero(key_, sizeof key_);
    sodium_memzero(block_, sizeof block_);
    sodium_memzero(&mac_, sizeof mac_);
}

// Encrypting zeros leaves the bare keystream, kept so the next piece can use what this one leaves.
void BlobCipher::keystreamBlock() {
    std::memset(block_, 0, sizeof block_);
    crypto_stream_chacha20_ietf_xor_ic(block_, block_, sizeof block_, nonce_, counter_++, key_);
    used_ = 0;
}

void BlobCipher::update(const unsigned char* in, unsigned char* out, std::uint64_t size) {
    // The 32-bit block counter ends a message at 256 GiB.
    if (length_ + size > (std::uint64_t(1) << 32) * 64 - 64) throw std::length_error("a blob longer than its cipher allows");
    // The MAC covers ciphertext, so it reads the input here, before decryption in place could
    // overwrite it.
    if (mode_ == Mode::Open) crypto_onetimeauth_poly1305_update(&mac_, in, size);
    std::uint64_t i = 0;
    for (; i < size && used_ < 64; ++i) out[i] = in[i] ^ block_[used_++];
    // Whole blocks straight from the stream, the counter moved past them.
    const std::uint64_t whole = (size - i) / 64 * 64;
    // With no keystream left over, a 100-byte piece takes 64 bytes here and 36 from a fresh block;
    // the next 100 take the remaining 28, then 64, then 8.
    if (whole > 0) {
        crypto_stream_chacha20_ietf_xor_ic(out + i, in + i, whole, nonce_, counter_, key_);
        counter_ += static_cast<std::uint32_t>(whole / 64);
        i += whole;
    }
    if (i < size) {
        keystreamBlock();
        for (; i < size; ++i) out[i] = in[i] ^ block_[used_++];
    }
    if (mode_ == Mode::Seal) crypto_onetimeauth_poly1305_update(&mac_, out, size);
    length_ += size;
}

void BlobCipher::finish(unsigned char* tag) {
    unsigned char lengths[16];
    // Zeros fill the last 16-byte group: 100 bytes get 12, and 96 get none thanks to the outer
    // remainder.
    crypto_onetimeauth_poly1305_update(&mac_, kPad, (16 - length_ % 16) % 16);
    storeLe64(lengths, 0);  // no associated data
    storeLe64(lengths + 8, length_);
    crypto_onetimeauth_poly1305_update(&mac_, lengths, sizeof lengths);
    crypto_onetimeauth_poly1305_final(&mac_, tag);
}

bool BlobCipher::matches(const unsigned char* tag) {
    unsigned char computed[kTagBytes];
    finish(computed);
    // Compares in constant time, so timing does not show how many bytes agreed.
    const bool same = crypto_verify_16(computed, tag) == 0;
    sodium_memzero(computed, sizeof computed);
    return same;
}

}  // namespace dv
