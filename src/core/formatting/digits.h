#pragma once

#include <QString>

namespace dv {

// Arabic-Indic (U+0660..U+0669) and Extended Arabic-Indic (U+06F0..U+06F9)
// digits become the ASCII digits of the same value; everything else is kept.
QString foldDigits(const QString& text);

// The text with every character that is not an ASCII digit removed.
QString asciiDigitsOnly(const QString& text);

}  // namespace dv
