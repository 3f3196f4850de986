#pragma once

#include <QString>

#include <optional>

namespace dv {

// "idFormatWarning" unless the text (trimmed, digits folded) is empty or ten
// digits beginning with 1 or 2. A hint only; it never blocks saving.
std::optional<QString> ksaIdWarning(const QString& text);

// The Arabic title of a salutation code ("mr" is "السيد"); exact match.
std::optional<QString> salutationAr(const QString& code);

// "السيد محمد": the title of a known code, else the typed salutation trimmed,
// then a space and the name. A missing or blank salutation gives the name alone.
QString addressedNameAr(const std::optional<QString>& salutation, const QString& name);

}  // namespace dv
