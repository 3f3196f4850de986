#include "core/db/statement_row.h"

#include "core/db/tables/table_support.h"

#include <QStringDecoder>

#include <cstring>

namespace dv {
namespace {
// Blocks grow with the result so a single row costs a small one; past this
// size a kept record holds at most this much of a list it came with.
constexpr qsizetype kLargestBlock = 32 * 1024;

SqlValue genericValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return std::int64_t{sqlite3_value_int64(v)};
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}
}  // namespace

char16_t* decodeUtf8(char16_t* out, const unsigned char* in, qsizetype bytes) noexcept {
    const unsigned char* const end = in + bytes;
    while (in < end) {
        // Runs of ASCII eight bytes at a time.
        if (end - in >= 8) {
            std::uint64_t word;
            std::memcpy(&word, in, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                for (int i = 0; i < 8; ++i) out[i] = in[i];
                in += 8, out += 8;
                continue;
            }
        }
        const unsigned lead = *in;
        if (lead < 0x80) {
            *out++ = static_cast<char16_t>(lead);
            ++in;
            continue;
        }
        auto follow = [&](int i) { return in + i < end && (in[i] & 0xC0) == 0x80; };
        if (lead >= 0xC2 && lead <= 0xDF) {
            // Two bytes (Arabic letters): below U+0800, so never a surrogate or
            // a noncharacter, and one unit out.
            if (!follow(1)) return nullptr;
            *out++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (in[1] & 0x3F));
            in += 2;
            continue;
        }
        char32_t cp;
        if ((lead & 0xF0) == 0xE0) {
            if (!follow(1) || !follow(2)) return nullptr;
            cp = ((lead & 0x0F) << 12) | ((in[1] & 0x3F) << 6) | (in[2] & 0x3F);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return nullptr;
            in += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            if (!follow(1) || !follow(2) || !follow(3)) return nullptr;
            cp = ((lead & 0x07) << 18) | ((in[1] & 0x3F) << 12) | ((in[2] & 0x3F) << 6) | (in[3] & 0x3F);
            if (cp < 0x10000 || cp > 0x10FFFF) return nullptr;
            in += 4;
        } else {
            return nullptr;
        }
        if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return nullptr;  // noncharacters
        if (cp >= 0x10000) {
            *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(cp);
        }
    }
    return out;
}

QString decodeIllFormed(const char* utf8, qsizetype bytes) {
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decode(QByteArrayView(utf8, bytes));
}

void TextArena::grow(qsizetype atLeast) {
    seal();
    const qsizetype size = std::max(atLeast, blockSize_);
    blockSize_ = std::min(blockSize_ * 2, kLargestBlock);
    block_ = QString();
    block_.reserve(size);
    next_ = block_.data_ptr().data();
    left_ = block_.capacity();
    // Every text takes at least two places (one character and its terminator).
    takenAhead_ = static_cast<int>(left_ / 2);
    handedOut_ = 0;
    block_.data_ptr().d_ptr()->ref_.fetchAndAddRelaxed(takenAhead_);
}

void TextArena::seal() {
    if (takenAhead_ == 0) return;
    // Ordered: the texts written into the block happen before any holder frees it.
    block_.data_ptr().d_ptr()->ref_.fetchAndAddOrdered(handedOut_ - takenAhead_);
    takenAhead_ = handedOut_ = 0;
}

std::optional<double> StatementRow::optReal(int column) const {
    sqlite3_value* v = value(column);
    if (!v) return std::nullopt;
    if (sqlite3_value_type(v) == SQLITE_FLOAT) return sqlite3_value_double(v);
    return readReal(genericValue(v));
}

std::optional<QString> StatementRow::otherText(sqlite3_value* v) { return readText(genericValue(v)); }

std::optional<std::int64_t> StatementRow::otherInteger(sqlite3_value* v) { return readInteger(genericValue(v)); }

void StatementRow::nullInNotNull(int column) const {
    const QString& name = table_.columns()[column].name;
    const QString label = prefix_.isEmpty() ? name : prefix_ + QLatin1Char('.') + name;
    throw DbException(QStringLiteral("NULL in the NOT NULL column %1.%2 (label \"%3\")")
                          .arg(table_.actualTableName(), name, label));
}

}  // namespace dv
