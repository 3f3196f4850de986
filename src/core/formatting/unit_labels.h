#pragma once

#include <QString>
#include <QStringList>

namespace dv {

// The property names in unit labels ("property — unit", several joined by
// " + "), each once and sorted by code units: the choices of a list's
// property filter. Empty labels add nothing.
QStringList propertyNamesIn(const QStringList& unitLabels);

}  // namespace dv
