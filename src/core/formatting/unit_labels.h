#pragma once

#include <QString>
#include <QStringList>

namespace dv {

// How the lists' queries write a lease's units: "property — unit", several
// joined by " + ". Read by propertyNamesIn and UnitsLabel alone.
inline const QString kUnitOfProperty = QStringLiteral(" — ");
inline const QString kUnitsJoined = QStringLiteral(" + ");

// The property names in unit labels ("property — unit", several joined by
// " + "), each once and sorted by code units: the choices of a list's
// property filter. Empty labels add nothing.
QStringList propertyNamesIn(const QStringList& unitLabels);

}  // namespace dv
