#pragma once

#include "l10n/app_localizations.h"

#include <QString>

namespace dv {

// The interface language of the run. The root view sets it when the language
// preference changes; everything that shows text reads it.
class CurrentLanguage {
public:
    static const AppLocalizations& catalogue();
    static bool isArabic() { return !catalogue().isEnglish(); }
    static QString localeName() { return catalogue().localeName(); }
    static void set(const QString& localeName);  // "ar" or "en"
};

// A screen's own plain text in both languages, picked by the current language.
inline QString bi(const QString& ar, const QString& en) {
    return CurrentLanguage::catalogue().isEnglish() ? en : ar;
}

// A filtered list's count line: "5 of 12" / "5 من 12".
inline QString shownOfTotal(qint64 shown, qint64 total) {
    return QString::number(shown) + bi(QStringLiteral(" من "), QStringLiteral(" of ")) + QString::number(total);
}

// A text that may begin in the other script (a number, a name, a date with its
// Hijri part) led by a mark of the interface's direction, so that it reads and
// aligns as the rest of the screen.
inline QString inUiDirection(const QString& text) {
    return (CurrentLanguage::isArabic() ? QChar(0x200F) : QChar(0x200E)) + text;
}

}  // namespace dv
