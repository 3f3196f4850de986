#pragma once

#include "l10n/bi_text.h"

#include <QString>

namespace dv {

// A path, a code or a date kept whole and left to right inside a line of either
// direction, so a leading "/" stays with its path. An embedding, not an isolate:
// Qt 6.4's label layout drops isolates.
inline QString leftToRightEmbedded(const QString& text) {
    return text.isEmpty() ? text : QChar(0x202A) + text + QChar(0x202C);
}

// A record number with more after it on a line (" · " and a date): in Arabic
// closed by a right-to-left mark, else the digits after it join its left-to-right
// run and a Hijri date's "هـ" is drawn beside the number, away from its date.
inline QString codeInLine(const QString& code) {
    return CurrentLanguage::isArabic() ? leftToRightEmbedded(code) + QChar(0x200F) : code;
}

}  // namespace dv
