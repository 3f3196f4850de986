#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace dv {

// A list row's unit labels read "property — unit", several joined by " + ".
// The property names in them (the text before each " — ", trimmed), each once,
// sorted by code units: what the lists' property filters offer.
template <typename Rows, typename LabelsOf>
QStringList propertyNamesIn(const Rows& rows, LabelsOf labelsOf);

QStringList propertyNamesOfLabels(const QStringList& unitLabels);

template <typename Rows, typename LabelsOf>
QStringList propertyNamesIn(const Rows& rows, LabelsOf labelsOf) {
    QStringList labels;
    for (const auto& row : rows)
        if (const std::optional<QString>& l = labelsOf(row)) labels << *l;
    return propertyNamesOfLabels(labels);
}

}  // namespace dv
