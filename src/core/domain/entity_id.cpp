/*
 * Builds UUID text that sorts by creation time: 16 random bytes are drawn first, then the time and
 * the version and variant bits are written over part of them, so that order of steps must stay.
 */
#include "core/domain/entity_id.h"

#include <QDateTime>

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace dv {

QString newEntityIdAt(std::int64_t unixMillis) {
    // libsodium's source never fails once initialised; sodium_init is idempotent.
    static const bool ready = sodium_init() >= 0;
    // The result of the one initialisation is kept, so after a failure every later call throws
    // too.
    if (!ready) throw std::runtime_error("libsodium failed to initialise");

    std::array<unsigned char, 16> b{};
    randombytes_buf(b.data(), b.size());
    const auto ms = static_cast<std::uint64_t>(unixMillis);
    // Most significant byte first, so text order follows time: 0x0123456789AB is stored as 01 23
    // 45 67 89 AB. Ids from the same millisecond have no set order among themselves.
    for (int i = 0; i < 6; ++i) b[i] = static_cast<unsigned char>(ms >> (40 - 8 * i));
    b[6] = static_cast<unsigned char>(0x70 | (b[6] & 0x0F));  // version 7
    // Keeps the low six random bits: 0xC5 becomes 0x85, so this group starts with 8, 9, a or b.
    b[8] = static_cast<unsigned char>(0x80 | (b[8] & 0x3F));  // variant 10

    static const char* hex = "0123456789abcdef";
    QString out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += QLatin1Char('-');
        out += QLatin1Char(hex[b[i] >> 4]);
        out += QLatin1Char(hex[b[i] & 0x0F]);
    }
    return out;
}

QString newEntityId() { return newEntityIdAt(QDateTime::currentMSecsSinceEpoch()); }

}  // namespace dv
