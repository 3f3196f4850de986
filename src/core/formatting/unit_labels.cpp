/*
 * Splits joined unit labels back into property names, with an ordered set that removes duplicates
 * and sorts in one step.
 */
#include "core/formatting/unit_labels.h"

#include <set>

namespace dv {

QStringList propertyNamesIn(const QStringList& unitLabels) {
    std::set<QString> names;
    for (const QString& label : unitLabels)
        for (const QString& piece : label.split(kUnitsJoined))
            if (const QString name = piece.split(kUnitOfProperty).first().trimmed(); !name.isEmpty()) names.insert(name);
    return {names.begin(), names.end()};
}

}  // namespace dv
