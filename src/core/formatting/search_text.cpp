/*
 * Builds search keys by folding the whole text first, then copying it character by character while
 * dropping or replacing certain Arabic characters.
 */
#include "core/formatting/search_text.h"

#include "core/formatting/digits.h"

namespace dv {

QString normalizeForSearch(const QString& text) {
    const QString lowered = foldDigits(text).toLower();
    QString key;
    key.reserve(lowered.size());
    for (QChar c : lowered) {
        const char16_t u = c.unicode();
        // These marks leave no trace, so a word gives one key with or without them.
        if ((u >= 0x064B && u <= 0x0652) || u == 0x0640 || u == 0x0670) continue;
        if (u == 0x0622 || u == 0x0623 || u == 0x0625) key += QChar(0x0627);
        else if (u == 0x0629) key += QChar(0x0647);
        else if (u == 0x0649) key += QChar(0x064A);
        else key += c;
    }
    return key;
}

}  // namespace dv
