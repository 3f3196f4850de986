#pragma once

#include <QStringList>

#include <optional>

class QComboBox;

namespace dv {

// Refills a filter drop-down: "All" (no data) first, then each name as label
// and value, showing `chosen` (All when it is none or no longer offered).
// Sends no signals.
void fillNameChoices(QComboBox* box, const QStringList& names, const std::optional<QString>& chosen);

}  // namespace dv
