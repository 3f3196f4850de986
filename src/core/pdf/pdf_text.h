#pragma once

#include <QString>
#include <Qt>

namespace dv {

// Right to left for a locale name starting with "ar", else left to right.
Qt::LayoutDirection docDirection(const QString& localeName);

// Text prepared for the PDF writer: a leading "…" becomes "...", and a single space
// between two Arabic characters is doubled so the shaped words stay visibly apart.
QString bidiSafe(const QString& text);

// True when a character of the Arabic block (U+0600..U+06FF) comes before the first
// ASCII Latin letter; a text with neither is not Arabic-first.
bool isArabicFirst(const QString& text);

// The direction a piece of content reads in: Arabic-first text right to left, but in a
// left-to-right document a text that starts with a figure (a date with its Hijri part,
// an amount with "ر.س") reads left to right, Gregorian date and amount first.
Qt::LayoutDirection contentDirection(const QString& text, Qt::LayoutDirection document);

bool isArabicBlock(QChar c);

}  // namespace dv
