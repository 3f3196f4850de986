#pragma once

#include "core/db/table_api.h"
#include "core/domain/result.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace dv::property_write_rules {

// Shared by the operations of PropertiesRepository.
inline const QString kProperties = QStringLiteral("properties");
inline const QString kNodes = QStringLiteral("property_nodes");

inline ValidationFailure requiredName() {
    return ValidationFailure::of(QStringLiteral("name"), QStringLiteral("requiredField"));
}

// A failure found before any SQL, as the operation's finished future.
template <typename T>
QFuture<Result<T>> ready(AppFailure failure) {
    return QtFuture::makeReadyFuture(Result<T>(std::move(failure)));
}

// Trimmed text, NULL when none or blank.
inline Slot<QString> trimmedOrNull(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return Slot<QString>::null();
    return Slot<QString>::of(text->trimmed());
}

}  // namespace dv::property_write_rules
