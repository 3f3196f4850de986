/*
 * Copies unescaped characters and gathers each run of percent escapes into bytes decoded together;
 * one bad escape or sequence fails the whole text.
 */
#include "core/geo/uri_component.h"

#include <QStringDecoder>

namespace dv {

namespace {

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

}  // namespace

std::optional<QString> decodeUriComponent(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'%') {
            out += text[i++];
            continue;
        }
        // A run of escapes is one byte string; it must be whole UTF-8 by itself.
        QByteArray bytes;
        // One character may take several escapes: "%D8%A7" is two bytes but a single Arabic
        // letter.
        while (i < text.size() && text[i] == u'%') {
            // A text ending in "%4" stops here, before the missing second digit is read.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes += static_cast<char>(hi * 16 + lo);
            i += 3;
        }
        // Stateless makes a sequence cut short at the end of the run an error instead of keeping
        // it for a later call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(bytes);
        if (utf8.hasError()) return std::nullopt;
        out += decoded;
    }
    return out;
}

}  // namespace dv
