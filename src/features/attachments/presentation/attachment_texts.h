#pragma once

#include "ui/components/dv_pill.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace dv {

// The badge of a document's expiry date: "Expired" (bad) once the date has
// passed; "Expires <date>" within 30 days (warn) or later (muted).
struct ExpiryBadge {
    QString label;
    DvPillTone tone;
    bool operator==(const ExpiryBadge&) const = default;
};
std::optional<ExpiryBadge> expiryBadge(const std::optional<QString>& expiryDate, QDate today);

// The eight category words of the editor, in the current language.
QStringList attachmentCategorySuggestions();

// Of those, the ones containing the trimmed text (case-sensitive); none for blank text.
QStringList matchingCategories(const QString& typed);

}  // namespace dv
